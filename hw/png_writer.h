// hw/png_writer.h -- pictures as PNG bytes: an 8-bit palette picture (display memory through its
// palette, a sprite sheet) or 8-bit RGB or RGBA rows (the window's view, the desktop icons). The
// one PNG encoder of the program and its tools.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace hw {

// Largest side the encoder takes (libpng's own default limit).
inline constexpr int kMaxPngSide = 1'000'000;

struct PngPicture {
    int width = 0;
    int height = 0;
    // Palette pictures: width * height indices, row-major. RGB pictures: width * height * 3,
    // or * 4 with `alpha`.
    std::span<const uint8_t> pixels;
    // 1 to 256 entries of 8-bit red, green, blue for a palette picture; empty for RGB rows.
    std::span<const uint8_t> palette;
    // Palette pictures only: a tRNS chunk makes entry 0 transparent.
    bool transparent_zero = false;
    // Pictures without a palette: each pixel red, green, blue and alpha.
    bool alpha = false;
};

// The PNG file's bytes, or empty when the picture is not one (sides outside 1..kMaxPngSide,
// spans of the wrong length, a palette of no entries or more than 256) or libpng fails.
// With `text_key`: one tEXt chunk of that keyword (1 to 79 Latin-1 characters) and `text`,
// before the pixels.
std::vector<uint8_t> encode_png(const PngPicture& picture, std::string_view text_key = {},
                                std::string_view text = {});

}  // namespace hw
