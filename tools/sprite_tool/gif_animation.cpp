// tools/sprite_tool/gif_animation.cpp -- what every build of the GIF writer shares, apart from
// its encoder: the animation's checks, and how long each frame lasts in whole units of a clock.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/sprite_tool/gif_writer.h"

namespace sprite_tool {

bool gif_animation_fits(const GifAnimation& a) {
    const size_t pixels = static_cast<size_t>(a.width) * static_cast<size_t>(a.height);
    if (a.width < 1 || a.height < 1 || a.width > 65535 || a.height > 65535 ||
        a.palette.size() != 768 || a.images.empty() || a.delays_cs.size() != a.images.size()) {
        return false;
    }
    for (const auto& image : a.images) {
        if (image.size() != pixels) return false;
    }
    return true;
}

std::vector<int> frame_durations(int count, int fps, int units) {
    std::vector<int> durations;
    if (count <= 0 || fps <= 0 || units <= 0) return durations;
    // End of frame i in units, rounded half up: i * units / fps + 1/2.
    auto end = [fps, units](int64_t i) { return (i * 2 * units + fps) / (2 * int64_t{fps}); };
    for (int i = 0; i < count; ++i) durations.push_back(static_cast<int>(end(i + 1) - end(i)));
    return durations;
}

}  // namespace sprite_tool
