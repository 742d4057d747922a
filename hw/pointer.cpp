// hw/pointer.cpp -- the pointer's position, buttons and wheel as the backend delivers them.
#include "hw/pointer.h"

#include <algorithm>
#include <cstdint>

#include "hw/pixels.h"

namespace hw {

int16_t pointer_x = 0;
int16_t pointer_y = 0;
std::array<ButtonState, kButtonCount> buttons{};
int16_t wheel_steps = 0;

namespace {

constexpr int kMostWheelSteps = 1000;

}  // namespace

void deliver_pointer_move(int x, int y) {
    pointer_x = static_cast<int16_t>(std::clamp(x, 0, kLastColumn));
    pointer_y = static_cast<int16_t>(std::clamp(y, 0, kLastRow));
}

void deliver_button(Button which, bool down) {
    ButtonState& state = button(which);
    // A second down without an up (a window that lost the up) is no fresh press.
    if (down && state.held == 0) {
        state.pressed = 1;
        state.armed = 1;
        state.press_x = pointer_x;
        state.press_y = pointer_y;
    }
    if (!down && state.held != 0) {
        state.released = 1;
        // A press held from before the latches were cleared makes no click.
        if (state.armed != 0 && state.clicks < UINT8_MAX) ++state.clicks;
        state.armed = 0;
        state.release_x = pointer_x;
        state.release_y = pointer_y;
    }
    state.held = down ? 1 : 0;
}

void deliver_wheel(int steps) {
    wheel_steps =
        static_cast<int16_t>(std::clamp(wheel_steps + steps, -kMostWheelSteps, kMostWheelSteps));
}

void clear_pointer_latches() {
    for (ButtonState& state : buttons) {
        state.pressed = 0;
        state.released = 0;
        state.clicks = 0;
        state.armed = 0;
    }
    wheel_steps = 0;
}

bool take_left_click() {
    ButtonState& left = button(Button::kLeft);
    if (left.clicks == 0) return false;
    --left.clicks;
    return true;
}

void reset_pointer() {
    pointer_x = 0;
    pointer_y = 0;
    buttons = {};
    wheel_steps = 0;
}

}  // namespace hw
