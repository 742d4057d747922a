// tools/sprite_tool/frame_durations.cpp -- how long each frame of an animation lasts, in whole
// units of the format's clock; apart from the encoders, so every build of the tool shares it.
#include <cstdint>
#include <vector>

#include "tools/sprite_tool/gif_writer.h"

namespace sprite_tool {

std::vector<int> frame_durations(int count, int fps, int units) {
    std::vector<int> durations;
    if (count <= 0 || fps <= 0 || units <= 0) return durations;
    // End of frame i in units, rounded half up: i * units / fps + 1/2.
    auto end = [fps, units](int64_t i) { return (i * 2 * units + fps) / (2 * int64_t{fps}); };
    for (int i = 0; i < count; ++i) durations.push_back(static_cast<int>(end(i + 1) - end(i)));
    return durations;
}

}  // namespace sprite_tool
