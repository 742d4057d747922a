// TEMPORARY STUB -- replaced by the real implementation.
#include "editor/edit_mode.h"
namespace editor {
int16_t anchor_x = 50, anchor_y = 50, show_info = 1, blink_phase = 1;
uint8_t bg_color = 8;
int edit_tick() { return 0; }
int16_t run_edit_mode() { return 0; }
void reset_edit_mode() {}
}
