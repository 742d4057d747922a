// editor/move.h -- the speed and step keys and the arrow step rule that every move routine of
// both modes follows.
#pragma once

#include <cstdint>

namespace editor {

// Step in pixels a tick for held arrows, 1 to 5.
inline constexpr int16_t kStartCursorSpeed = 3;
extern int16_t cursor_speed;
// 1 while one press of an arrow moves exactly one pixel.
extern int16_t fine_step;

// '=' speed up, '-' speed down, TAB flips fine_step (dropping latched arrow presses).
void speed_and_step_keys();

// What one arrow pair changes: up to two coordinates each (null for none).
struct MoveTargets {
    int16_t* x[2] = {nullptr, nullptr};
    int16_t* y[2] = {nullptr, nullptr};
};
// The arrow step rule: Left, Right, Up, Down in that order, each tested against the guard
// (Left x > 0, Right x < 319, Up y > 0, Down y < 199) just before its own change, on the values
// the arrows before it left. guard_x and guard_y are read anew for each arrow.
void move_by_arrows(const int16_t& guard_x, const int16_t& guard_y, const MoveTargets& targets);

}  // namespace editor
