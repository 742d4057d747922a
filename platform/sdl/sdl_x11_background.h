// platform/sdl/sdl_x11_background.h -- letting the X server paint the window black itself.
#pragma once

#include <SDL.h>

namespace sdl {

// Gives `window` a black background and clears it (under X11; elsewhere nothing happens). True
// when the server now shows it black and keeps it so wherever it is exposed: the program need not
// send a black picture of the whole window.
bool paint_window_black(SDL_Window* window);

}  // namespace sdl
