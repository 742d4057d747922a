// platform/headless/headless.h -- the headless backend's own interface: scripts, virtual time,
// trace and shots. The runner (through program_main's command line) and the tests use it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace headless {

// One thing the script makes happen at a virtual time.
struct ScriptAction {
    enum Kind { kKey, kShot, kDrop, kMouse, kButton, kWheel } kind = kKey;
    uint64_t at_us = 0;
    uint8_t byte = 0;  // kKey: make code, or break code (bit 7 set); kButton: 0 left, 1 right
    std::string name;  // kShot: file name without .png; kDrop: the dropped file's path
    int x = 0;         // kMouse: the screen pixel; kButton: 1 down, 0 up; kWheel: the steps
    int y = 0;
};

struct Script {
    std::vector<ScriptAction> actions;  // in time order
    uint64_t end_us = 0;                // the virtual time the script's last line reaches
};

// Reads a script. false with `error` naming the line ("line N: ...") for a bad line.
bool parse_script(std::string_view text, Script& script, std::string& error);

struct RunOptions {
    std::string trace_path;  // empty: no trace file (trace_text() still collects)
    std::string shots_dir = ".";
    std::string view_dir;            // empty: shots write no view picture
    uint64_t grace_us = 10'000'000;  // virtual time allowed after the script's end
    bool echo_stdout = true;         // also write the program's standard output to the real one
};

// Starts a fresh virtual run in this process: time 0, the script's actions pending, trace and
// captured output empty. platform_open() does this from the command line; tests call it directly
// before driving hw/ or editor code.
void begin_run(const Script& script, const RunOptions& options);

// Virtual time since platform_open, microseconds.
uint64_t now_us();
// The trace lines written so far in this run (also written to --trace FILE when given).
const std::string& trace_text();
// What the program wrote to standard output in this run (also written to the real one).
const std::string& stdout_text();

// Writes `screen` through `dac` as a 320 x 200 8-bit palette PNG. false when it cannot.
bool write_screen_png(const std::string& path);
// Writes what the window would show now (hw/view.h) as a 320 x 200 RGB PNG. false when it cannot.
bool write_view_png(const std::string& path);

}  // namespace headless
