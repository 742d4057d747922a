// sprite/key_colour.cpp -- a palette entry traded with entry 0 in the picture, the palette and the
// frames.
#include "sprite/key_colour.h"

#include <algorithm>
#include <utility>

#include "sprite/frame_table.h"

namespace sprite {

namespace {

template <typename Pixels>
void swap_indices(Pixels& pixels, uint8_t key) {
    for (uint8_t& p : pixels) {
        if (p == key) {
            p = 0;
        } else if (p == 0) {
            p = key;
        }
    }
}

}  // namespace

void make_key_colour(uint8_t key, hw::Picture& picture, hw::Palette& palette) {
    if (key == 0) return;
    swap_indices(picture.pixels, key);
    for (size_t c = 0; c < 3; ++c) std::swap(palette[c], palette[size_t{key} * 3 + c]);
    for (PixelBlock& block : frame_blocks) swap_indices(block, key);
}

}  // namespace sprite
