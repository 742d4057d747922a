// tools/sprite_tool/gif_writer.h -- an endlessly looping animated GIF of same-sized indexed
// images, written through giflib into memory.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace sprite_tool {

struct GifAnimation {
    int width = 1;
    int height = 1;
    std::vector<uint8_t> palette;              // 768 bytes of 8-bit red, green, blue
    std::vector<std::vector<uint8_t>> images;  // width * height palette indices each
    std::vector<int> delays_cs;                // one per image, hundredths of a second
    std::optional<uint8_t> transparent;        // the index shown as see-through, if any
};

// The GIF's bytes; empty when giflib cannot encode it.
std::vector<uint8_t> encode_gif_animation(const GifAnimation& animation);

// Delays in hundredths of a second for `count` frames at `fps` frames a second. Each frame ends
// at the hundredth nearest to its exact end time, so the delays of a rate that does not divide
// 100 alternate (30 fps: 3, 4, 3, ...) and the loop as a whole is never more than half a
// hundredth away from count / fps seconds.
std::vector<int> gif_frame_delays(int count, int fps);

}  // namespace sprite_tool
