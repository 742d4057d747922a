// platform/sdl/sdl_x11_watch.cpp -- a window destroyed from outside (by another program, say
// `xdotool windowclose`) under X11: Xlib's default answer to the errors that follow is to end
// the process with status 1. Those errors are taken here as the window closing instead, so the
// program ends through its usual shutdown.
#include "platform/sdl/sdl_x11_watch.h"

#include "platform/sdl/sdl_x11.h"

namespace sdl {

#if FERNLEAF_X11

namespace {

Display* watched_display = nullptr;
Window watched = 0;
bool handler_installed = false;
bool gone = false;
int (*previous_handler)(Display*, XErrorEvent*) = nullptr;

// Once the window is gone, every request about it or what was drawn in it fails; none of that
// is worth ending the program for.
int on_x_error(Display* display, XErrorEvent* event) {
    if (gone || (watched != 0 && event->resourceid == watched)) {
        gone = true;
        return 0;
    }
    return previous_handler != nullptr ? previous_handler(display, event) : 0;
}

}  // namespace

void watch_window(SDL_Window* window) {
    Display* display = nullptr;
    ::Window x_window = 0;
    if (!x11_window_of(window, display, x_window)) return;
    watched_display = display;
    watched = x_window;
    gone = false;
    previous_handler = XSetErrorHandler(on_x_error);
    handler_installed = true;
    // DestroyNotify comes through SDL as a window-system event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void note_window_system_event(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return;
    }
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == watched) gone = true;
}

bool window_gone() {
    return gone;
}

void settle_window_errors() {
    // SDL_Quit puts Xlib's own handler back before it closes the display, and an error still
    // unread by then (about the window it just tried to destroy) would end the process.
    if (handler_installed && watched_display != nullptr) XSync(watched_display, False);
}

void stop_watching_window() {
    watched_display = nullptr;
    if (!handler_installed) return;
    // After SDL_Quit the display is closed: Xlib's own handler again.
    XSetErrorHandler(nullptr);
    handler_installed = false;
    previous_handler = nullptr;
    watched = 0;
    gone = false;
}

#else

void watch_window(SDL_Window*) {}
void settle_window_errors() {}
void note_window_system_event(const SDL_Event&) {}
bool window_gone() {
    return false;
}
void stop_watching_window() {}

#endif

}  // namespace sdl
