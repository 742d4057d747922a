// editor/capture_pointer.cpp -- the box marked with the mouse: a left press puts the cursor there
// and starts the box, the drag sizes it, the release places it; a click inside a placed box
// captures it, with the same questions as ENTER.
#include "editor/capture_pointer.h"

#include <algorithm>

#include "editor/capture_command.h"
#include "editor/capture_mode.h"
#include "hw/pointer.h"

namespace editor {

namespace {

constexpr CaptureState kSizing = CaptureState::kSizing;
constexpr CaptureState kPlaced = CaptureState::kPlaced;

// The box's second corner follows the left button while this holds.
bool sizing_drag = false;
// A press inside the placed box: its release there captures the box.
bool click_in_box = false;

bool inside_box(int16_t x, int16_t y) {
    return x >= std::min(cursor_x, box_x2) && x <= std::max(cursor_x, box_x2) &&
           y >= std::min(cursor_y, box_y2) && y <= std::max(cursor_y, box_y2);
}

void start_box(int16_t x, int16_t y) {
    cursor_x = x;
    cursor_y = y;
    box_x2 = x;
    box_y2 = y;
    capture_state = kSizing;
    sizing_drag = true;
}

}  // namespace

void capture_pointer() {
    hw::ButtonState& left = hw::button(hw::Button::kLeft);
    // A release latched while the button is down again came before the latest press.
    if (left.held != 0 && left.pressed != 0) left.released = 0;
    if (left.pressed != 0) {
        left.pressed = 0;
        click_in_box = capture_state == kPlaced && inside_box(left.press_x, left.press_y);
        sizing_drag = false;
        if (!click_in_box) start_box(left.press_x, left.press_y);
    }
    // ESC (or a question between) may have ended the box the drag was sizing.
    if (sizing_drag && capture_state != kSizing) sizing_drag = false;
    const bool let_go = left.held == 0;
    const int16_t x = left.released != 0 ? left.release_x : hw::pointer_x;
    const int16_t y = left.released != 0 ? left.release_y : hw::pointer_y;
    left.released = 0;
    if (sizing_drag) {
        box_x2 = x;
        box_y2 = y;
        if (let_go) {
            sizing_drag = false;
            capture_state = kPlaced;
        }
    }
    if (click_in_box && let_go) {
        click_in_box = false;
        if (capture_state == kPlaced && inside_box(x, y)) capture_frame();
    }
}

void reset_capture_pointer() {
    sizing_drag = false;
    click_in_box = false;
}

}  // namespace editor
