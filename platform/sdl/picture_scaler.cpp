// platform/sdl/picture_scaler.cpp -- whole-number upscale then smooth resampling, on the processor.
#include "platform/sdl/picture_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace sdl {

std::vector<ScaleTap> scale_taps(int source, int output) {
    std::vector<ScaleTap> taps;
    if (source <= 0 || output <= 0) return taps;
    taps.reserve(static_cast<size_t>(output));
    // The smallest whole multiple of the source that is not smaller than the output.
    const int multiple = std::max(1, (output + source - 1) / source);
    const int upscaled = source * multiple;
    for (int i = 0; i < output; ++i) {
        // Centre of output pixel i on the upscaled picture, sampled linearly between texels.
        const double at = (i + 0.5) * upscaled / output - 0.5;
        const double floor_at = std::floor(at);
        int texel = static_cast<int>(floor_at);
        int weight = static_cast<int>(std::lround((at - floor_at) * 256.0));
        if (texel < 0) {
            texel = 0;
            weight = 0;
        }
        if (weight == 256) {
            ++texel;
            weight = 0;
        }
        const int first = std::min(texel, upscaled - 1) / multiple;
        const int second = std::min(texel + 1, upscaled - 1) / multiple;
        if (first == second) weight = 0;
        taps.push_back({static_cast<uint16_t>(first), static_cast<uint16_t>(second),
                        static_cast<uint16_t>(weight)});
    }
    return taps;
}

const uint32_t* PictureScaler::scaled_row(const uint32_t* source, int source_width, int row,
                                          const std::vector<ScaleTap>& xs, const Area& area) {
    // A blend takes two neighbouring rows; by the row's parity they never share a line.
    const size_t k = static_cast<size_t>(row & 1);
    std::vector<uint32_t>& line = lines_[k];
    if (line_rows_[k] == row) return line.data();
    line_rows_[k] = row;
    line.resize(xs.size());
    const uint32_t* pixels = source + static_cast<size_t>(row) * static_cast<size_t>(source_width);
    for (int x = area.x0; x < area.x1; ++x) {
        const ScaleTap& tap = xs[static_cast<size_t>(x)];
        line[static_cast<size_t>(x)] =
            tap.weight == 0 ? pixels[tap.first]
                            : blend_pixels(pixels[tap.first], pixels[tap.second], tap.weight);
    }
    return line.data();
}

void PictureScaler::scale(const uint32_t* source, int source_width, const std::vector<ScaleTap>& xs,
                          const std::vector<ScaleTap>& ys, const Area& area, uint8_t* out,
                          int pitch) {
    // The lines kept from an earlier call may hold other columns or other colours.
    line_rows_[0] = -1;
    line_rows_[1] = -1;
    const int width = area.x1 - area.x0;
    if (width <= 0) return;
    for (int y = area.y0; y < area.y1; ++y) {
        const ScaleTap& tap = ys[static_cast<size_t>(y)];
        auto* row = reinterpret_cast<uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * pitch);
        const uint32_t* a = scaled_row(source, source_width, tap.first, xs, area);
        if (tap.weight == 0) {
            std::memcpy(row + area.x0, a + area.x0, static_cast<size_t>(width) * 4);
            continue;
        }
        const uint32_t* b = scaled_row(source, source_width, tap.second, xs, area);
        for (int x = area.x0; x < area.x1; ++x) row[x] = blend_pixels(a[x], b[x], tap.weight);
    }
}

}  // namespace sdl
