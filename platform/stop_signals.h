// platform/stop_signals.h -- the signals that end the program from outside through its usual
// shutdown (farewell banner included), for every backend: Ctrl+C, kill, the terminal going away,
// Ctrl+backslash. SIGPIPE is ignored instead: a write to a pipe nobody reads fails with EPIPE,
// which the writer reports, and never ends the program half-way through a save.
#pragma once

#include <array>
#include <csignal>

namespace platform {

inline constexpr std::array<int, 4> kStopSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

}  // namespace platform
