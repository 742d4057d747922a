// TEMPORARY STUB -- replaced by the real implementation.
#include "editor/capture_mode.h"
namespace editor {
int16_t cursor_x = 161, cursor_y = 134, box_x2 = 161, box_y2 = 134, capture_state = 0;
const std::array<uint8_t, 49> cursor_bitmap{};
int capture_tick() { return 0; }
int16_t run_capture_mode() { return 0; }
void reset_capture_mode() {}
}
