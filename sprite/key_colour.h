// sprite/key_colour.h -- one colour of a picture made the transparent one: the sheet's solid
// background becomes holes in every frame.
#pragma once

#include <cstdint>

#include "hw/pixels.h"

namespace sprite {

// Palette entry `key` trades places with entry 0 in the picture's pixels, in the palette and in
// every frame's pixels, as the transparent entry of a palette picture does when it loads. A key
// of 0 changes nothing.
void make_key_colour(uint8_t key, hw::Picture& picture, hw::Palette& palette);

}  // namespace sprite
