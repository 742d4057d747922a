// editor/pointer_drag.h -- one button's drag followed tick by tick: where it began and how far the
// pointer moved since the last tick, with a press and release that both came between two ticks
// still seen in order.
#pragma once

#include <cstdint>

#include "hw/pointer.h"

namespace editor {

struct PointerDrag {
    bool active = false;
    bool started = false;  // the press came since the last tick (at press_x, press_y)
    int16_t press_x = 0;
    int16_t press_y = 0;
    int16_t last_x = 0;  // where the pointer was at the last tick of the drag
    int16_t last_y = 0;
};

// Takes the button's latches: starts the drag at a press, ends it at the release (where that
// happened). True while the drag goes on or ended this tick, with the pointer's move since the
// last tick in `dx`, `dy`.
bool follow_drag(hw::ButtonState& button, PointerDrag& drag, int& dx, int& dy);

}  // namespace editor
