// files/indexed_picture.cpp -- a palette picture's indices and colours onto the canvas and DAC.
#include "files/indexed_picture.h"

#include <algorithm>
#include <cstddef>

#include "files/true_colour.h"

namespace files {

namespace {

// The picture's top-left visible_width x visible_height part, `pitch` bytes a row, into `out`.
bool index_into(int width, std::span<const uint8_t> pixels, std::span<const uint8_t> colours,
                int transparent, uint8_t* out, int pitch, int visible_width, int visible_height,
                hw::Palette& palette) {
    // Index k shows as 0 and 0 as k; every other index stays itself.
    const uint8_t k = transparent > 0 ? static_cast<uint8_t>(transparent) : 0;
    // With k = 5, index 5 gives 0, 0 gives 5 and 7 stays 7; with k = 0 every index maps to itself.
    auto swapped = [k](uint8_t i) -> uint8_t { return i == k ? 0 : (i == 0 ? k : i); };

    // Starts all zero, so entries the file lacks stay black; takes() has already limited `colours`
    // to 768 bytes.
    hw::Palette new_palette{};
    for (std::size_t i = 0; i < colours.size(); ++i) new_palette[i] = dac_level(colours[i]);
    if (k != 0) {
        // Must match the swap of the indices: k = 5 trades bytes 0 to 2 with 15 to 17, so each
        // pixel keeps its colour.
        for (std::size_t c = 0; c < 3; ++c) std::swap(new_palette[c], new_palette[k * 3u + c]);
    }
    for (int y = 0; y < visible_height; ++y) {
        // Source rows step by the full `width`, even when fewer pixels are shown.
        const uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * width;
        uint8_t* line = out + static_cast<std::size_t>(y) * pitch;
        for (int x = 0; x < visible_width; ++x) line[x] = swapped(row[x]);
    }
    palette = new_palette;
    return true;
}

bool takes(int width, int height, std::span<const uint8_t> pixels, std::span<const uint8_t> colours,
           int transparent) {
    // The width is tested here first because the next check divides by it.
    if (width <= 0 || height <= 0 || colours.size() > 768 || colours.size() % 3 != 0) return false;
    // Counts whole rows by division, so a huge width x height cannot overflow; 10 pixels at width
    // 3 make 3 rows, and spare pixels are accepted.
    if (pixels.size() / static_cast<std::size_t>(width) < static_cast<std::size_t>(height)) {
        return false;
    }
    return transparent >= -1 && transparent <= 255;
}

}  // namespace

bool index_paletted(int width, int height, std::span<const uint8_t> pixels,
                    std::span<const uint8_t> colours, int transparent, hw::Canvas& canvas,
                    hw::Palette& palette) {
    if (!takes(width, height, pixels, colours, transparent)) return false;
    // Cleared only after the check, so a refused picture leaves the canvas as it was.
    canvas.fill(0);
    return index_into(width, pixels, colours, transparent, canvas.data(), hw::kScreenWidth,
                      std::min(width, hw::kScreenWidth), std::min(height, hw::kScreenHeight),
                      palette);
}

bool index_paletted(int width, int height, std::span<const uint8_t> pixels,
                    std::span<const uint8_t> colours, int transparent, hw::Picture& picture,
                    hw::Palette& palette) {
    if (!takes(width, height, pixels, colours, transparent)) return false;
    // Built apart from `picture`, which is replaced only once all rows are converted.
    hw::Picture indexed{width, height, {}};
    indexed.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    index_into(width, pixels, colours, transparent, indexed.pixels.data(), width, width, height,
               palette);
    picture = std::move(indexed);
    return true;
}

}  // namespace files
