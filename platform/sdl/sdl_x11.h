// platform/sdl/sdl_x11.h -- Xlib for the window's few needs of its own under X11, where SDL has
// X11 and the build found Xlib (FERNLEAF_X11 says whether), and the X window behind an SDL one.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(FERNLEAF_HAVE_X11)
#include <X11/Xlib.h>
#define FERNLEAF_X11 1
#else
#define FERNLEAF_X11 0
#endif

namespace sdl {

#if FERNLEAF_X11
// The display and window under `window`; false when it is no X11 window.
inline bool x11_window_of(SDL_Window* window, Display*& display, ::Window& x_window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) {
        return false;
    }
    display = info.info.x11.display;
    x_window = info.info.x11.window;
    return true;
}
#endif

}  // namespace sdl
