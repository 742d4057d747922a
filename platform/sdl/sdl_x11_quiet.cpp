// platform/sdl/sdl_x11_quiet.cpp -- one read attempt on the X connection, where SDL's full look
// at the window system (its event sources, input methods and devices) costs an idle editor more
// than the rest of its frame.
#include "platform/sdl/sdl_x11_quiet.h"

#include "platform/sdl/sdl_x11.h"

namespace sdl {

#if FERNLEAF_X11

bool x11_connection_quiet(SDL_Window* window) {
    Display* display = nullptr;
    ::Window x_window = 0;
    if (!x11_window_of(window, display, x_window)) return false;
    // As XPending: flushes, then takes what arrived into Xlib's queue, which SDL reads next.
    return XEventsQueued(display, QueuedAfterFlush) == 0;
}

#else

bool x11_connection_quiet(SDL_Window*) {
    return false;
}

#endif

}  // namespace sdl
