// platform/headless/run_state.h -- the state of the current virtual run, shared by the headless
// backend's own files (clock and idle, trace, command line). Nothing outside platform/headless.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/headless/headless.h"

namespace headless {

struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file != nullptr) std::fclose(file);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

struct RunState {
    Script script;
    RunOptions options;
    std::size_t next_action = 0;  // index of the first action not yet delivered
    uint64_t now_us = 0;          // virtual time
    bool lshift_down = false;     // from the key events delivered so far
    bool rshift_down = false;
    bool ctrl_down = false;
    bool alt_down = false;
    std::string trace;               // every trace line of the run
    std::string out;                 // the program's standard output
    FilePtr trace_file;              // --trace FILE, or null
    bool trace_file_failed = false;  // the trace file could not be created or written
};

// The run begun by the latest begin_run().
extern RunState run;
// Set by the handler of the stop signals (platform/stop_signals.h); the next idle point stops the
// program.
extern volatile std::sig_atomic_t stop_requested;

// Appends one trace line, stamped with the current virtual time, to the run's trace and file.
void write_trace_line(std::string_view event);
// Pushes what the trace file has buffered to the disk (before a stop, and at close).
void flush_trace_file();
// The text of a print_text call as it goes between the quotes of a trace line.
std::string escape_trace_text(std::string_view text);

}  // namespace headless
