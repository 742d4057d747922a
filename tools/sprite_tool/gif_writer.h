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

// Whether the animation is one a GIF can hold: a size of 1 to 65535 a side, 256 colours, at
// least one image, each of the whole size with its delay.
bool gif_animation_fits(const GifAnimation& animation);

// The GIF's bytes; empty when giflib cannot encode it.
std::vector<uint8_t> encode_gif_animation(const GifAnimation& animation);

// How long each of `count` frames at `fps` frames a second lasts, in units of 1 / `units` s.
// Each frame ends at the unit nearest to its exact end time, so the durations of a rate that
// does not divide `units` alternate (30 fps in hundredths: 3, 4, 3, ...) and the loop as a
// whole is never more than half a unit away from count / fps seconds.
std::vector<int> frame_durations(int count, int fps, int units);

}  // namespace sprite_tool
