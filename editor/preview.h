// editor/preview.h -- edit mode's playback of the frames at the anchor (Space) and the onion
// skin (O): the previous frame as a ghost under the one shown.
#pragma once

#include <cstdint>

namespace editor {

inline constexpr int16_t kPreviewStartRate = 10;  // frames a second
inline constexpr int16_t kPreviewMinRate = 1;
inline constexpr int16_t kPreviewMaxRate = 30;
// The palette entry of the ghost's pixels when the exact VGA colours are shown.
inline constexpr uint8_t kOnionColor = 7;

extern bool preview_playing;
extern bool onion_skin;
extern int16_t preview_rate;         // frames a second while playing
extern int16_t preview_start_frame;  // the frame shown when play began or the rate changed
extern uint32_t preview_start_tick;  // the frame clock's count at that moment

// Starts playing from the current frame at the frame clock's count now.
void start_preview();
// The frame the elapsed ticks give at the rate (the frame table cannot change while playing).
int preview_frame_shown();
// Stops playing on the frame shown, which becomes the current frame. No effect when stopped.
void stop_preview();
// The frame drawn as the ghost under `slot`: the one before it, the last one for the first.
int onion_frame_of(int slot);

void reset_preview();

}  // namespace editor
