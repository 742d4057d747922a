// platform/sdl/sdl_x11_background.cpp -- a black window without sending a picture: the server
// fills a window background itself, where a black surface of the whole window is megabytes sent
// and waited for before the first real picture.
#include "platform/sdl/sdl_x11_background.h"

#include "platform/sdl/sdl_x11.h"

namespace sdl {

#if FERNLEAF_X11

bool paint_window_black(SDL_Window* window) {
    Display* display = nullptr;
    ::Window x_window = 0;
    if (!x11_window_of(window, display, x_window)) return false;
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
