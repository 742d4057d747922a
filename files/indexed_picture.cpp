// files/indexed_picture.cpp -- a palette picture's indices and colours onto the canvas and DAC.
#include "files/indexed_picture.h"

#include <algorithm>
#include <cstddef>

#include "files/true_colour.h"

namespace files {

// Puts indexed pixels and their colours into the canvas and palette, cropped to the screen. The
// checks come before the first write, so a refused picture leaves both as they were. The
// transparent index and 0 are exchanged in pixels and colours alike, so every pixel keeps its
// colour: with 5 transparent, 5 becomes 0, 0 becomes 5, and entries 0 and 5 trade colours.
bool index_paletted(int width, int height, std::span<const uint8_t> pixels,
                    std::span<const uint8_t> colours, int transparent, hw::Canvas& canvas,
                    hw::Palette& palette) {
    if (width <= 0 || height <= 0 || colours.size() > 768 || colours.size() % 3 != 0) return false;
    // Dividing avoids a product of width and height that could overflow. At 320 x 200, 64000 bytes
    // make 200 rows and pass, while 63999 make 199 and are refused.
    if (pixels.size() / static_cast<std::size_t>(width) < static_cast<std::size_t>(height)) {
        return false;
    }
    if (transparent < -1 || transparent > 255) return false;
    // Index k shows as 0 and 0 as k; every other index stays itself.
    const uint8_t k = transparent > 0 ? static_cast<uint8_t>(transparent) : 0;
    auto swapped = [k](uint8_t i) -> uint8_t { return i == k ? 0 : (i == 0 ? k : i); };

    hw::Palette new_palette{};
    for (std::size_t i = 0; i < colours.size(); ++i) new_palette[i] = dac_level(colours[i]);
    if (k != 0) {
        for (std::size_t c = 0; c < 3; ++c) std::swap(new_palette[c], new_palette[k * 3u + c]);
    }
    canvas.fill(0);
    const int visible_width = std::min(width, hw::kScreenWidth);
    const int visible_height = std::min(height, hw::kScreenHeight);
    for (int y = 0; y < visible_height; ++y) {
        const uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * width;
        uint8_t* out = canvas.data() + static_cast<std::size_t>(y) * hw::kScreenWidth;
        for (int x = 0; x < visible_width; ++x) out[x] = swapped(row[x]);
    }
    palette = new_palette;
    return true;
}

}  // namespace files
