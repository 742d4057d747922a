// editor/preview.cpp -- the playback state and its arithmetic on the 256 Hz frame clock.
#include "editor/preview.h"

#include "hw/clock.h"
#include "sprite/frame_table.h"

namespace editor {

bool preview_playing = false;
bool onion_skin = false;
int16_t preview_rate = kPreviewStartRate;
int16_t preview_start_frame = 0;
uint32_t preview_start_tick = 0;

void start_preview() {
    preview_playing = true;
    preview_start_frame = sprite::current_frame;
    preview_start_tick = hw::tick_count();
}

int preview_frame_shown() {
    const int count = sprite::frame_count;
    if (count < 1) return 0;
    // Ticks since the start, modulo 2^32 like every tick difference; whole frames at the rate.
    const uint64_t elapsed = hw::tick_count() - preview_start_tick;
    const uint64_t frames = elapsed * static_cast<uint64_t>(preview_rate) / 256;
    return static_cast<int>((static_cast<uint64_t>(preview_start_frame) + frames) %
                            static_cast<uint64_t>(count));
}

void stop_preview() {
    if (!preview_playing) return;
    sprite::current_frame = static_cast<int8_t>(preview_frame_shown());
    preview_playing = false;
}

int onion_frame_of(int slot) {
    return slot > 0 ? slot - 1 : sprite::frame_count - 1;
}

void reset_preview() {
    preview_playing = false;
    onion_skin = false;
    preview_rate = kPreviewStartRate;
    preview_start_frame = 0;
    preview_start_tick = 0;
}

}  // namespace editor
