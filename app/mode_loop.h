// app/mode_loop.h -- the loop that runs the two modes: a tick of the current mode, the files
// waiting to open, then the frame wait, until Alt+X. The program, the editor fuzzer, the benchmarks
// and the tests all run it.
#pragma once

#include <cstdint>
#include <functional>

namespace app {

inline constexpr uint8_t kCaptureMode = 0;
inline constexpr uint8_t kEditMode = 1;
// run_mode's result when the hook ended the loop.
inline constexpr int16_t kHookStopped = -2;

// Called after every tick with the mode it ran in and the tick's result (editor::kStayInMode, 0
// for Alt+X, 1 for F10); returning false ends the loop there, before the frame wait.
using TickHook = std::function<bool(uint8_t mode, int result)>;

// Ticks of one mode, the frame wait between them, until the mode is left: 0 Alt+X, 1 F10, or
// kHookStopped.
int16_t run_mode(uint8_t mode, const TickHook& after_tick = nullptr);
// The modes from editor_mode on, switching at F10, until Alt+X or the hook ends it.
void mode_loop(const TickHook& after_tick = nullptr);

}  // namespace app
