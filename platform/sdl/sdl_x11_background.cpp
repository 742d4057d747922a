// platform/sdl/sdl_x11_background.cpp -- a black window without sending a picture: the server
// fills a window background itself, where a black surface of the whole window is megabytes sent
// and waited for before the first real picture.
#include "platform/sdl/sdl_x11_background.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(FERNLEAF_HAVE_X11)
#include <X11/Xlib.h>
#define FERNLEAF_X11 1
#else
#define FERNLEAF_X11 0
#endif

namespace sdl {

#if FERNLEAF_X11

bool paint_window_black(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr) {
        return false;
    }
    Display* display = info.info.x11.display;
    const ::Window x_window = info.info.x11.window;
    XSetWindowBackground(display, x_window, BlackPixel(display, DefaultScreen(display)));
    XClearWindow(display, x_window);
    XFlush(display);
    return true;
}

#else

bool paint_window_black(SDL_Window*) {
    return false;
}

#endif

}  // namespace sdl
