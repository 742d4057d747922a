// platform/sdl/sdl_pointer.cpp -- mouse motion, buttons and wheel from SDL's events, mapped
// through the window's letterboxed picture into screen pixels.
#include "platform/sdl/sdl_pointer.h"

#include <algorithm>

#include "hw/pixels.h"
#include "hw/pointer.h"

namespace sdl {

bool window_to_screen(const SDL_Rect& picture, int x, int y, int& screen_x, int& screen_y) {
    // An empty picture would make the divisions below divide by zero, so it reports pixel (0, 0)
    // as off the picture.
    if (picture.w <= 0 || picture.h <= 0) {
        screen_x = 0;
        screen_y = 0;
        return false;
    }
    // Floor division, so a point left of or above the picture maps below 0 before the clamp.
    const auto scaled = [](int offset, int size, int pixels) {
        const long long product = static_cast<long long>(offset) * pixels;
        // With offset -1, size 960 and 640 pixels the product is -640, and (-640 - 960 + 1) / 960
        // gives -1; plain division would give 0 and count the point as on the picture.
        return static_cast<int>(product >= 0 ? product / size : (product - size + 1) / size);
    };
    const int sx = scaled(x - picture.x, picture.w, hw::kScreenWidth);
    const int sy = scaled(y - picture.y, picture.h, hw::kScreenHeight);
    screen_x = std::clamp(sx, 0, hw::kLastColumn);
    screen_y = std::clamp(sy, 0, hw::kLastRow);
    // A coordinate that the clamp had to change lay outside the picture.
    return sx == screen_x && sy == screen_y;
}

void deliver_pointer_events(std::span<const SDL_Event> events, const SDL_Rect& picture) {
    int sx = 0;
    int sy = 0;
    for (const SDL_Event& event : events) {
        switch (event.type) {
            case SDL_MOUSEMOTION:
                // The result is ignored on purpose: over the border the pointer follows along the
                // nearest edge.
                window_to_screen(picture, event.motion.x, event.motion.y, sx, sy);
                hw::deliver_pointer_move(sx, sy);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const bool down = event.type == SDL_MOUSEBUTTONDOWN;
                const uint8_t which = event.button.button;
                if (which != SDL_BUTTON_LEFT && which != SDL_BUTTON_RIGHT) break;
                const bool on_picture =
                    window_to_screen(picture, event.button.x, event.button.y, sx, sy);
                // Only presses stop here; a release on the border goes on, so a button pressed on
                // the picture does not stay down.
                if (down && !on_picture) break;
                // The move goes first, so the button change finds the pointer at this event's own
                // position.
                hw::deliver_pointer_move(sx, sy);
                hw::deliver_button(
                    which == SDL_BUTTON_LEFT ? hw::Button::kLeft : hw::Button::kRight, down);
                break;
            }
            case SDL_MOUSEWHEEL: {
                const int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y
                                                                                  : event.wheel.y;
                // A purely horizontal scroll has y 0 and delivers nothing.
                if (steps != 0) hw::deliver_wheel(steps);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace sdl
