// hw/pixels.h -- the shapes of display memory and of the DAC's palette, as every picture and
// palette format sees them: sizes, the canvas and palette records, 6-bit values widened to 8.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace hw {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kCanvasBytes = kScreenWidth * kScreenHeight;  // 64000
// The screen's right and bottom edges: the last column and row.
inline constexpr int kLastColumn = kScreenWidth - 1;  // 319
inline constexpr int kLastRow = kScreenHeight - 1;    // 199

// 320 x 200, row-major, pixel (x, y) at y * 320 + x, one palette index a byte.
using Canvas = std::array<uint8_t, kCanvasBytes>;
// 256 entries of red, green, blue, each 0 to 63 (the DAC's 6 bits).
using Palette = std::array<uint8_t, 768>;

// A whole picture of any size the editor opens: width x height palette indices, row-major.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

// A 6-bit DAC value widened to 8 bits for today's displays: (v << 2) | (v >> 4).
inline uint8_t widen6(uint8_t v) {
    return static_cast<uint8_t>(((v & 63) << 2) | ((v & 63) >> 4));
}

}  // namespace hw
