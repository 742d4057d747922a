// platform/sdl/picture_scaler.h -- the window's software scaling of 320 x 200 colours to any
// size: each pixel repeated a whole number of times, then that picture resampled smoothly to the
// output size, so VGA pixels stay sharp blocks and only their edges blend where the size is not a
// whole multiple. The same look as the GPU path's two passes, computed on the processor.
#pragma once

#include <cstdint>
#include <vector>

namespace sdl {

// Where one output pixel of an axis takes its colour: `first` blended with `weight` / 256 of
// `second` (weight 0: `first` alone).
struct ScaleTap {
    uint16_t first;
    uint16_t second;
    uint16_t weight;
};

// The taps of an axis of `source` pixels shown over `output` pixels.
std::vector<ScaleTap> scale_taps(int source, int output);

// a + (b - a) * weight / 256 in each 8-bit channel of two 32-bit pixels.
inline uint32_t blend_pixels(uint32_t a, uint32_t b, uint32_t weight) {
    const uint32_t rb = ((a & 0xFF00FFu) * (256 - weight) + (b & 0xFF00FFu) * weight) >> 8;
    const uint32_t ga = (((a >> 8) & 0xFF00FFu) * (256 - weight) + ((b >> 8) & 0xFF00FFu) * weight);
    return (rb & 0xFF00FFu) | (ga & 0xFF00FF00u);
}

// Half-open rectangle of pixels.
struct Area {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

// Scales a picture of `source_width` x `source_height` colours into `out` (32-bit pixels,
// `pitch` bytes a row, output pixel (0, 0) at `out`), writing only the output pixels of `area`.
// `xs` and `ys` come from scale_taps for the output's width and height.
class PictureScaler {
  public:
    void scale(const uint32_t* source, int source_width, const std::vector<ScaleTap>& xs,
               const std::vector<ScaleTap>& ys, const Area& area, uint8_t* out, int pitch);

  private:
    // Source rows scaled across, kept while consecutive output rows use them.
    std::vector<uint32_t> lines_[2];
    int line_rows_[2] = {-1, -1};
    const uint32_t* scaled_row(const uint32_t* source, int source_width, int row,
                               const std::vector<ScaleTap>& xs, const Area& area);
};

}  // namespace sdl
