// platform/headless/headless_backend.cpp -- the virtual clock and the idle hook: time passes only
// while the program waits, and the script's events reach the program at its idle points, so
// every run of a script gives the same result.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "hw/file_queue.h"
#include "hw/key_names.h"
#include "hw/keyboard.h"
#include "hw/platform.h"
#include "hw/pointer.h"
#include "hw/video.h"
#include "hw/view.h"
#include "platform/headless/headless.h"
#include "platform/headless/run_state.h"

namespace headless {

RunState run;
volatile std::sig_atomic_t stop_requested = 0;

namespace {

uint64_t saturating_add(uint64_t a, uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

std::string shot_path(const std::string& dir_option, const std::string& name) {
    std::string dir = dir_option.empty() ? std::string(".") : dir_option;
    if (dir.back() != '/') dir += '/';
    return dir + name + ".png";
}

[[noreturn]] void stop(int exit_status, bool shutdown) {
    flush_trace_file();
    throw hw::ProgramStop{exit_status, shutdown};
}

void deliver(const ScriptAction& action) {
    if (action.kind == ScriptAction::kDrop) {
        hw::queue_file(action.name);
        return;
    }
    if (action.kind == ScriptAction::kShot) {
        const std::string path = shot_path(run.options.shots_dir, action.name);
        const bool view = !run.options.view_dir.empty();
        const std::string view_path = view ? shot_path(run.options.view_dir, action.name) : "";
        const bool failed = !write_screen_png(path);
        if (failed || (view && !write_view_png(view_path))) {
            std::fprintf(stderr, "fernleaf-spriter-headless: cannot write the shot %s\n",
                         failed ? path.c_str() : view_path.c_str());
            // A run whose pictures are missing has failed; end it now, shutdown included.
            stop(1, true);
        }
        return;
    }
    if (action.kind == ScriptAction::kMouse) {
        write_trace_line("mouse " + std::to_string(action.x) + " " + std::to_string(action.y));
        hw::deliver_pointer_move(action.x, action.y);
        return;
    }
    if (action.kind == ScriptAction::kButton) {
        const bool left = action.byte == 0;
        const bool down = action.x != 0;
        write_trace_line(std::string("button ") + (down ? "down " : "up ") +
                         (left ? "left" : "right"));
        hw::deliver_button(left ? hw::Button::kLeft : hw::Button::kRight, down);
        return;
    }
    if (action.kind == ScriptAction::kWheel) {
        write_trace_line("wheel " + std::to_string(action.x));
        hw::deliver_wheel(action.x);
        return;
    }
    const uint8_t code = action.byte & 0x7F;
    const bool down = action.byte < 0x80;
    write_trace_line(std::string(down ? "key down " : "key up ") + std::to_string(code));
    uint8_t ascii = 0;
    if (down) {
        ascii =
            hw::us_character(code, run.lshift_down || run.rshift_down, run.ctrl_down, run.alt_down);
    }
    if (code == hw::scan::kLShift) run.lshift_down = down;
    if (code == hw::scan::kRShift) run.rshift_down = down;
    if (code == hw::scan::kCtrl) run.ctrl_down = down;
    if (code == hw::scan::kAlt) run.alt_down = down;
    hw::deliver_key(action.byte, ascii);
}

void deliver_due_actions() {
    const auto& actions = run.script.actions;
    while (run.next_action < actions.size() && actions[run.next_action].at_us <= run.now_us) {
        // Step past the action first: a stop thrown from it must not repeat it.
        const ScriptAction& action = actions[run.next_action++];
        deliver(action);
    }
}

}  // namespace

void begin_run(const Script& script, const RunOptions& options) {
    run = RunState{};
    stop_requested = 0;
    run.script = script;
    hw::reset_view();
    std::stable_sort(
        run.script.actions.begin(), run.script.actions.end(),
        [](const ScriptAction& a, const ScriptAction& b) { return a.at_us < b.at_us; });
    run.options = options;
    if (!options.trace_path.empty()) {
        run.trace_file.reset(std::fopen(options.trace_path.c_str(), "wb"));
        if (!run.trace_file) {
            std::fprintf(stderr, "fernleaf-spriter-headless: cannot create the trace file %s\n",
                         options.trace_path.c_str());
            run.trace_file_failed = true;
        }
    }
}

uint64_t now_us() {
    return run.now_us;
}

const std::string& stdout_text() {
    return run.out;
}

}  // namespace headless

namespace hw {

uint64_t platform_now_us() {
    return headless::run.now_us;
}

// The VGA's 70 Hz on the virtual clock, so that every run waits alike.
uint64_t platform_retrace_start(uint64_t now, bool going_on_will_do) {
    return vga_retrace_start(now, going_on_will_do);
}

void platform_idle(uint64_t wake_at_us) {
    using headless::run;
    if (headless::stop_requested != 0) headless::stop(1, true);
    if (run.trace_file_failed) headless::stop(1, true);
    headless::deliver_due_actions();

    uint64_t next = wake_at_us;
    if (run.next_action < run.script.actions.size()) {
        next = std::min(next, run.script.actions[run.next_action].at_us);
    }
    const uint64_t limit = headless::saturating_add(run.script.end_us, run.options.grace_us);
    if (next > limit) {
        // The script has run out and the program still waits: stop it where it is.
        run.now_us = std::max(run.now_us, limit);
        headless::stop(3, false);
    }
    // Always forward, even for a wake-up time already past, so a busy loop still ends.
    run.now_us = std::max(next, headless::saturating_add(run.now_us, 1));
    headless::deliver_due_actions();
}

// A save is on the disk once it is written; a load's outcome is on the screen.
bool platform_keep_saved_file(const char* /*path*/) {
    return true;
}
void platform_file_opened(const char* /*path*/, FileOutcome /*outcome*/) {}

// No window: the title is kept by hw/window_title.h alone, outside the trace.
void platform_set_title(const std::string& /*title*/) {}

void platform_stdout(std::string_view text) {
    headless::run.out += text;
    if (headless::run.options.echo_stdout) std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace hw
