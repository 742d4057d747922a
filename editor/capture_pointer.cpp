// editor/capture_pointer.cpp -- the box marked with the mouse: a left press puts the cursor there
// and starts the box, the drag sizes it, the release places it; a click inside a placed box
// captures it, with the same questions as ENTER. A right drag moves the view of a picture larger
// than the screen.
#include "editor/capture_pointer.h"

#include <algorithm>

#include "editor/capture_command.h"
#include "editor/capture_mode.h"
#include "editor/picture_view.h"
#include "editor/pointer_drag.h"
#include "hw/pointer.h"

namespace editor {

namespace {

constexpr CaptureState kSizing = CaptureState::kSizing;
constexpr CaptureState kPlaced = CaptureState::kPlaced;

PointerDrag left_drag;
PointerDrag right_drag;
// The box's second corner follows the left drag while this holds.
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
}

}  // namespace

void capture_pointer() {
    int dx = 0;
    int dy = 0;
    if (follow_drag(hw::button(hw::Button::kLeft), left_drag, dx, dy)) {
        const int16_t x = left_drag.last_x;
        const int16_t y = left_drag.last_y;
        if (left_drag.started) {
            click_in_box =
                capture_state == kPlaced && inside_box(left_drag.press_x, left_drag.press_y);
            sizing_drag = !click_in_box;
            if (sizing_drag) start_box(left_drag.press_x, left_drag.press_y);
        }
        // ESC (or a question between) may have ended the box the drag was sizing.
        if (sizing_drag && capture_state != kSizing) sizing_drag = false;
        if (sizing_drag) {
            box_x2 = x;
            box_y2 = y;
        }
        if (!left_drag.active) {
            if (sizing_drag) capture_state = kPlaced;
            sizing_drag = false;
            const bool capture = click_in_box && capture_state == kPlaced && inside_box(x, y);
            click_in_box = false;
            if (capture) capture_frame();
        }
    }
    // The picture follows the pointer: the view moves the other way.
    if (follow_drag(hw::button(hw::Button::kRight), right_drag, dx, dy)) pan_view(-dx, -dy);
}

void reset_capture_pointer() {
    left_drag = PointerDrag{};
    right_drag = PointerDrag{};
    sizing_drag = false;
    click_in_box = false;
}

}  // namespace editor
