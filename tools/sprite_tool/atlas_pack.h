// tools/sprite_tool/atlas_pack.h -- rectangles packed tightly onto one atlas through stb's
// rectangle packer.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/sprite_tool/sheet.h"

namespace sprite_tool {

struct PackedAtlas {
    int64_t width = 1;
    int64_t height = 1;
    std::vector<Cell> places;  // one a size, in the order given
};

// Places rectangles of `sizes` (w and h of each Cell; 0 x 0 ones at 0, 0) `padding` pixels
// apart on the smallest atlas found; fails when none fits the largest PNG the tool writes.
PackedAtlas pack_rectangles(const std::vector<Cell>& sizes, int padding, bool power_of_two);

// The smallest power of two not below `n` (n >= 1).
int64_t round_up_power_of_two(int64_t n);

}  // namespace sprite_tool
