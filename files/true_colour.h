// files/true_colour.h -- pictures of red, green and blue pixels (with or without alpha) turned
// into the DAC's 256 entries: exact while the picture has at most 255 colours, reduced to 255
// otherwise. Entry 0 is the colour that is transparent in every frame.
#pragma once

#include <cstdint>
#include <span>

#include "hw/pixels.h"

namespace files {

// The nearest of the DAC's 64 levels to an 8-bit channel value: round(v * 63 / 255).
inline uint8_t dac_level(uint8_t v) {
    return static_cast<uint8_t>((v * 63 + 127) / 255);
}

// A pixel with an alpha below this counts as transparent (under half opacity).
inline constexpr uint8_t kOpaqueFrom = 128;

struct TrueColourResult {
    bool ok = false;       // false: the sizes or the span do not describe a picture
    bool reduced = false;  // the picture had more than 255 colours and was reduced to 255
};

// `pixels` holds width x height pixels, row-major, `channels` bytes each: 3 (red, green, blue)
// or 4 (red, green, blue, alpha). The top-left 320 x 200 part goes to `canvas` (the rest of
// the canvas 0); its colours, at the DAC's levels, to entries 1 to 255 of `palette`, in the
// order they first appear. Transparent pixels become 0, and entry 0 is the colour of the first
// of them, or black (and unused) when there is none; entries left over are black. Counted at
// the DAC's levels, at most 255 colours keep every pixel's colour; more are reduced with
// libimagequant, without dithering. Neither canvas nor palette changes unless ok.
TrueColourResult index_true_colour(int width, int height, int channels,
                                   std::span<const uint8_t> pixels, hw::Canvas& canvas,
                                   hw::Palette& palette);
// The same with the whole picture into `picture`, its colours counted over all of it.
TrueColourResult index_true_colour(int width, int height, int channels,
                                   std::span<const uint8_t> pixels, hw::Picture& picture,
                                   hw::Palette& palette);
// The same for RGBA pixels that are not needed afterwards: they are worked on in place (and
// left changed), so that a large picture is not held twice.
TrueColourResult index_true_colour_in_place(int width, int height, std::span<uint8_t> rgba,
                                            hw::Picture& picture, hw::Palette& palette);

}  // namespace files
