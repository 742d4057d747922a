// platform/sdl/sdl_backend.h -- what the SDL backend's files share: the window that shows
// display memory and the audio device that plays the speaker's tone.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;
struct SDL_Rect;

namespace sdl {

// Opens the window and its renderer. false with `error` set when there is no display.
bool open_display(std::string& error);
// Closes the window (nothing happens when none is open).
void close_display();
// The open window, or null.
SDL_Window* display_window();
// Where the picture lies in the window, in window points (what mouse events give).
SDL_Rect window_picture_rect();
// Shows display memory through the DAC when either (or the video mode) changed since the last
// refresh or the window asked for a redraw; at most 70 times a second, as mode 0x13 refreshes.
// Returns when a change held back by that limit may be shown, or hw::kNoWake.
uint64_t refresh_display(uint64_t now_us);
// The window was exposed or resized: draw it again at the next refresh.
void request_redraw();
// The renderer lost its textures (device reset): make them again and redraw.
void reset_textures();
// Between a window and desktop fullscreen.
void toggle_fullscreen();

// Makes sound ready for the tone; the audio device itself opens at the first tone.
void open_audio();
// Closes the device once it has played only silence for a while.
void idle_audio(uint64_t now_us);
// Closes the audio device, if one is open.
void close_audio();

// Sends standard error to /dev/null until restore_stderr() (display and sound libraries print
// their own complaints while SDL probes for devices); returns what restore_stderr() takes.
int silence_stderr();
void restore_stderr(int saved);

}  // namespace sdl
