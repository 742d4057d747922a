// editor/capture_mode.h -- the mode in which the user marks a box on the picture and captures it.
#pragma once

#include <array>
#include <cstdint>

namespace editor {

extern int16_t cursor_x;  // cursor, and the box's first corner
extern int16_t cursor_y;
extern int16_t box_x2;  // the box's second corner
extern int16_t box_y2;
// Where the capture box is: none yet, its second corner following the cursor, or placed.
enum class CaptureState : int16_t { kAiming = 0, kSizing = 1, kPlaced = 2 };
extern CaptureState capture_state;
// The cursor's 7 x 7 image, drawn with its centre on (cursor_x, cursor_y).
extern const std::array<uint8_t, 49> cursor_bitmap;

inline constexpr int kStayInMode = -1;
// Leaving either mode with F10 drops the presses of F10, Space, ENTER, ESC, TAB, F8, F5, the
// four arrows, Insert and Delete.
void clear_switch_latches();
// Alt+X is down or the window's close button was pressed, and the work may go (nothing unsaved,
// or the question's answer); the close request is taken.
bool may_quit();
// One tick without its frame wait: kStayInMode, or 0 (Alt+X) / 1 (F10) to leave.
int capture_tick();

// Back to the state at program start.
void reset_capture_mode();

}  // namespace editor
