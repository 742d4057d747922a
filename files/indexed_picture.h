// files/indexed_picture.h -- pictures of palette indices (PNG, GIF, BMP, TGA with a palette) put
// on the DAC as they are: colour i of the file is entry i, except that the file's transparent
// colour trades places with entry 0, the colour that is transparent in every frame.
#pragma once

#include <cstdint>
#include <span>

#include "hw/pixels.h"

namespace files {

// `pixels` holds width x height indices, row-major; `colours` the file's palette, 3 bytes (8-bit
// red, green, blue) an entry, at most 256 entries (those it lacks are black). `transparent` is
// the index of the transparent colour, or -1 for none. The top-left 320 x 200 part goes to
// `canvas` (the rest 0), the colours at the DAC's levels (round(v * 63 / 255)) to `palette`; a
// transparent index k other than 0 trades places with 0 in both. false, changing neither, when
// the sizes do not match the spans.
bool index_paletted(int width, int height, std::span<const uint8_t> pixels,
                    std::span<const uint8_t> colours, int transparent, hw::Canvas& canvas,
                    hw::Palette& palette);
// The same with the whole picture into `picture`.
bool index_paletted(int width, int height, std::span<const uint8_t> pixels,
                    std::span<const uint8_t> colours, int transparent, hw::Picture& picture,
                    hw::Palette& palette);

}  // namespace files
