// TEMPORARY STUB -- replaced by the real implementation.
#include "editor/move.h"
namespace editor {
int16_t cursor_speed = 3;
int16_t fine_step = 0;
void speed_and_step_keys() {}
void move_by_arrows(const int16_t&, const int16_t&, const MoveTargets&) {}
}
