// tests/editor_test_support.h -- for the editor's tests: program state as the modes find it after
// start-up, a scripted virtual run, and look-ups in the trace.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell.h"
#include "editor/capture_mode.h"
#include "editor/edit_mode.h"
#include "editor/prompts.h"
#include "gfx/canvas.h"
#include "hw/clock.h"
#include "hw/keyboard.h"
#include "hw/text.h"
#include "hw/video.h"
#include "platform/headless/headless.h"
#include "sprite/frame_table.h"

namespace editor_test {

// Starts a fresh virtual run whose keys come from `text` (the runner's script language).
inline void begin_script(const std::string& text) {
    headless::Script script;
    std::string error;
    ASSERT_TRUE(headless::parse_script(text, script, error)) << error;
    headless::RunOptions options;
    options.echo_stdout = false;
    options.grace_us = 2'000'000;  // a prompt nobody answers stops the run instead of hanging
    headless::begin_run(script, options);
}

// Everything the editor touches back to its start, as after start-up: mode 0x13, both canvases
// cleared, the keyboard handler in, one frame; and a virtual run of `script` (empty: it stops the
// run 2 s of virtual time after the start).
inline void reset_editor_state(const std::string& script = "") {
    app::reset_program_state();
    begin_script(script);
    hw::set_video_mode(hw::kGraphicsMode);
    hw::start_clock(8);
    hw::ticks_per_frame = 12;
    gfx::work_canvas = std::make_unique<hw::Layer>();
    gfx::work_canvas->fill(0);
    gfx::background_canvas = std::make_unique<hw::Canvas>();
    gfx::background_canvas->fill(0);
    hw::install_keyboard();
}

// The trace line of one print_text call, without its time stamp.
inline std::string text_event(int col, int row, const std::string& text) {
    return "text " + std::to_string(col) + " " + std::to_string(row) + " \"" + text + "\"";
}

// The trace's events (lines without their time stamps) from byte `from` of the trace on.
inline std::vector<std::string> events_since(size_t from = 0) {
    std::vector<std::string> events;
    std::istringstream in(headless::trace_text().substr(from));
    std::string line;
    while (std::getline(in, line)) {
        const size_t space = line.find(' ');
        events.push_back(space == std::string::npos ? line : line.substr(space + 1));
    }
    return events;
}

// Only the text events, from byte `from` of the trace on.
inline std::vector<std::string> texts_since(size_t from = 0) {
    std::vector<std::string> texts;
    for (const std::string& e : events_since(from)) {
        if (e.rfind("text ", 0) == 0) texts.push_back(e);
    }
    return texts;
}

inline bool has_event(const std::vector<std::string>& events, const std::string& event) {
    for (const std::string& e : events) {
        if (e == event) return true;
    }
    return false;
}

// The time stamp (ms) of the first trace line equal to `event`, or -1.
inline double time_of(const std::string& event) {
    std::istringstream in(headless::trace_text());
    std::string line;
    while (std::getline(in, line)) {
        const size_t space = line.find(' ');
        if (space != std::string::npos && line.substr(space + 1) == event) {
            return std::stod(line.substr(0, space));
        }
    }
    return -1;
}

inline size_t trace_size() {
    return headless::trace_text().size();
}

inline uint8_t screen_at(int x, int y) {
    return hw::screen[static_cast<size_t>(y * 320 + x)];
}
inline uint8_t work_at(int x, int y) {
    return (*gfx::work_canvas)[static_cast<size_t>(y * 320 + x)];
}

}  // namespace editor_test
