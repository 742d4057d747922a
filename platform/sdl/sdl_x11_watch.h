// platform/sdl/sdl_x11_watch.h -- noticing that the window was destroyed from outside.
#pragma once

#include <SDL.h>

namespace sdl {

// Starts watching `window` (under X11; elsewhere nothing happens).
void watch_window(SDL_Window* window);
// Takes note of a window-system event (SDL_SYSWMEVENT): the window's destruction.
void note_window_system_event(const SDL_Event& event);
// True once the watched window is gone: destroyed, or requests about it failed.
bool window_gone();
// Reads every reply X still owes, under the watch's error handler; called after the window is
// closed and before SDL_Quit.
void settle_window_errors();
// Ends the watch; called after SDL_Quit.
void stop_watching_window();

}  // namespace sdl
