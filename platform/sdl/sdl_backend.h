// platform/sdl/sdl_backend.h -- what the SDL backend's files share: the window that shows
// display memory and the audio device that plays the speaker's tone.
#pragma once

#include <cstdint>
#include <string>

namespace sdl {

// Opens the window and its renderer. false with `error` set when there is no display.
bool open_display(std::string& error);
// Closes the window (nothing happens when none is open).
void close_display();
// Shows display memory through the DAC when either (or the video mode) changed since the last
// refresh or the window asked for a redraw; at most 70 times a second, as mode 0x13 refreshes.
void refresh_display(uint64_t now_us);
// The window was exposed or resized: draw it again at the next refresh.
void request_redraw();
// The renderer lost its textures (device reset): make them again and redraw.
void reset_textures();
// Between a window and desktop fullscreen.
void toggle_fullscreen();

// Opens an audio device for the tone; without one the program runs silent.
void open_audio();
// Closes the audio device, if one is open.
void close_audio();

}  // namespace sdl
