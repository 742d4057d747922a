// hw/role_colours.h -- the interface's own colours, one pair a role: what a window shows where
// the interface drew while the interface colours are on, and what the sprite tool draws the hit
// box with.
#pragma once

#include <cstdint>

#include "hw/roles.h"

namespace hw {

struct Rgb8 {
    uint8_t r, g, b;
    bool operator==(const Rgb8&) const = default;
};

// The colours of one role: `light` where the picture around is dark, `dark` where it is light.
// Text shows `light` characters on `dark` paper.
struct RoleColours {
    Rgb8 light;
    Rgb8 dark;
};
const RoleColours& role_colours(Role role);

}  // namespace hw
