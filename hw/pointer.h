// hw/pointer.h -- the mouse (or pen, or finger): where it points in screen pixels, its two
// buttons and its wheel. The backend hands each event to deliver_pointer_*() at an idle point,
// as it hands key bytes to deliver_key(), so the editor reads a state that only changes while it
// waits. A press and a release each latch where they happened, so a whole click or drag that
// arrives between two ticks is still seen in order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace hw {

enum class Button : uint8_t { kLeft = 0, kRight = 1 };
inline constexpr int kButtonCount = 2;

struct ButtonState {
    uint8_t held = 0;      // 1 while the button is down
    uint8_t pressed = 0;   // 1 from a press until the code acting on it stores 0
    uint8_t released = 0;  // 1 from a release until the code acting on it stores 0
    uint8_t clicks = 0;    // releases not yet taken by take_left_click (at most 255)
    uint8_t armed = 0;     // 1 while down from a press made since the latches were cleared
    int16_t press_x = 0;   // where the latest press and release happened
    int16_t press_y = 0;
    int16_t release_x = 0;
    int16_t release_y = 0;
};

// The pointer's screen pixel, 0..319 and 0..199.
extern int16_t pointer_x;
extern int16_t pointer_y;
extern std::array<ButtonState, kButtonCount> buttons;
// Wheel steps turned since the code acting on them last stored 0; positive away from the user.
extern int16_t wheel_steps;

inline ButtonState& button(Button which) {
    return buttons[static_cast<std::size_t>(which)];
}

// Called by the backend at an idle point. Positions outside the screen are clamped to its edge.
void deliver_pointer_move(int x, int y);
void deliver_button(Button which, bool down);
void deliver_wheel(int steps);

// Forgets the latches and the wheel (a question or a help page starts, so that nothing done
// before it answers it); the held buttons and the position stay as they are.
void clear_pointer_latches();

// True when the left button has been pressed and let go since the latches were last cleared (a
// click, where a message or a help page takes one as ENTER); takes that click, so two quick clicks
// answer two waits.
bool take_left_click();

// Clears the latches now and again when it goes: a question, prompt or wait for a key in between
// takes no click made before it and leaves none of its own to the mode after it.
struct PointerLatchesCleared {
    PointerLatchesCleared() { clear_pointer_latches(); }
    ~PointerLatchesCleared() { clear_pointer_latches(); }
    PointerLatchesCleared(const PointerLatchesCleared&) = delete;
    PointerLatchesCleared& operator=(const PointerLatchesCleared&) = delete;
};

// Back to the state at program start.
void reset_pointer();

}  // namespace hw
