// platform/sdl/sdl_x11_quiet.h -- whether the X connection behind the window has anything new,
// so that an idle editor need not have SDL look at the window system at every frame.
#pragma once

#include <SDL.h>

namespace sdl {

// True when, under X11, Xlib holds no event and none waits on the connection (pending requests
// are sent first). False where the window is not an X11 one: SDL must then look every time.
bool x11_connection_quiet(SDL_Window* window);

}  // namespace sdl
