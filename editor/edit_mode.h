// editor/edit_mode.h -- the mode in which the user sets each frame's offset and hit box.
#pragma once

#include <cstdint>

namespace editor {

extern int16_t anchor_x;  // the reference point of every frame, canvas pixels
extern int16_t anchor_y;
extern int16_t show_info;    // 1 while the crosshair and hit box overlay runs
extern uint8_t bg_color;     // filled behind the frame's image, 0 to 16
extern int16_t blink_phase;  // flips on every tick the overlay runs; draws when 1

// One tick without its frame wait: kStayInMode (capture_mode.h), or 0 / 1 to leave.
int edit_tick();
// The mode's screen into the work canvas, as its ticks draw it (the overlay as the last tick
// left it): what the file commands leave behind in this mode.
void draw_edit_screen();
// What entering the mode does before its first tick.
void enter_edit_mode();

// Back to the state at program start.
void reset_edit_mode();

}  // namespace editor
