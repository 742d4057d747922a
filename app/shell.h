// app/shell.h -- start-up, the loop between the two modes, shutdown.
#pragma once

#include <cstdint>

namespace app {

extern uint8_t editor_mode;  // kCaptureMode or kEditMode (app/mode_loop.h)

// The farewell banner, exactly as it goes to standard output.
extern const char* const kBanner[4];

// Every global of every folder back to its value at program start (program_main does this
// before each run, so one process can run the program more than once; tests and fuzzers too).
void reset_program_state();

void start_up();
void shut_down();
// start_up, mode_loop (app/mode_loop.h), shut_down.
void run_program();
// Whole process: backend from the command line, every file named on it checked, the program
// (the files open after the intro), the exit status.
int program_main(int argc, char** argv);

}  // namespace app
