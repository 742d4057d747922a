// editor/move.cpp -- the speed and step keys and the arrow step rule, shared by every move
// routine of capture mode and edit mode.
#include "editor/move.h"

#include "hw/keyboard.h"
#include "hw/video.h"

namespace editor {

int16_t cursor_speed = kStartCursorSpeed;
int16_t fine_step = 0;

namespace {

using hw::key_held;
using hw::key_pressed;

constexpr int16_t kMaxSpeed = 5;
constexpr int16_t kMinSpeed = 1;

void add_to(int16_t* const (&coords)[2], int step) {
    for (int16_t* c : coords) {
        // Positions are 16-bit two's complement: a step past 32767 wraps.
        if (c != nullptr) *c = static_cast<int16_t>(*c + step);
    }
}

// One arrow: acts when its key is down (or, in one-pixel step, latched) and its guard holds.
void one_arrow(uint8_t code, bool guard, int16_t* const (&coords)[2], int sign) {
    if (fine_step == 1) {
        // A press that cannot act stays latched for a later tick.
        if (key_pressed[code] == 0 || !guard) return;
        key_pressed[code] = 0;
        add_to(coords, sign);
    } else {
        if (key_held[code] == 0 || !guard) return;
        add_to(coords, sign * cursor_speed);
    }
}

}  // namespace

void speed_and_step_keys() {
    if (key_pressed[hw::scan::kEquals] != 0) {
        key_pressed[hw::scan::kEquals] = 0;
        if (cursor_speed < kMaxSpeed) ++cursor_speed;
    }
    if (key_pressed[hw::scan::kMinus] != 0) {
        key_pressed[hw::scan::kMinus] = 0;
        if (cursor_speed > kMinSpeed) --cursor_speed;
    }
    if (key_pressed[hw::scan::kTab] != 0) {
        key_pressed[hw::scan::kTab] = 0;
        fine_step = fine_step == 0 ? 1 : 0;
        // Arrow presses made before the flip are dropped.
        key_pressed[hw::scan::kLeft] = 0;
        key_pressed[hw::scan::kRight] = 0;
        key_pressed[hw::scan::kUp] = 0;
        key_pressed[hw::scan::kDown] = 0;
    }
}

void move_by_arrows(const int16_t& guard_x, const int16_t& guard_y, const MoveTargets& targets) {
    // Each guard is read just before its own arrow: the guard may be one of the targets.
    one_arrow(hw::scan::kLeft, guard_x > 0, targets.x, -1);
    one_arrow(hw::scan::kRight, guard_x < hw::kLastColumn, targets.x, +1);
    one_arrow(hw::scan::kUp, guard_y > 0, targets.y, -1);
    one_arrow(hw::scan::kDown, guard_y < hw::kLastRow, targets.y, +1);
}

}  // namespace editor
