// editor/pointer_drag.cpp -- a drag of one button from its latches.
#include "editor/pointer_drag.h"

namespace editor {

bool follow_drag(hw::ButtonState& button, PointerDrag& drag, int& dx, int& dy) {
    dx = 0;
    dy = 0;
    // A release latched while the button is down again came before the latest press.
    if (button.held != 0 && button.pressed != 0) button.released = 0;
    drag.started = button.pressed != 0;
    if (drag.started) {
        button.pressed = 0;
        drag.active = true;
        drag.press_x = button.press_x;
        drag.press_y = button.press_y;
        drag.last_x = button.press_x;
        drag.last_y = button.press_y;
    }
    const bool released = button.released != 0;
    button.released = 0;
    if (!drag.active) return false;
    const int16_t x = released ? button.release_x : hw::pointer_x;
    const int16_t y = released ? button.release_y : hw::pointer_y;
    dx = x - drag.last_x;
    dy = y - drag.last_y;
    drag.last_x = x;
    drag.last_y = y;
    // Let go: this tick's move is the drag's last.
    if (button.held == 0) drag.active = false;
    return true;
}

}  // namespace editor
