// app/mode_loop.cpp -- the two modes' ticks and the frame wait between them.
#include "app/mode_loop.h"

#include "app/shell.h"
#include "editor/capture_mode.h"
#include "editor/edit_mode.h"
#include "editor/history.h"
#include "editor/open_file.h"
#include "editor/recovery.h"
#include "editor/window_title.h"
#include "hw/clock.h"

namespace app {

namespace {

// The tick's changes become a step; what shows outside the screen follows them.
void after_changes(uint8_t mode) {
    editor::end_tick_changes();
    editor::show_title(mode == kEditMode);
    editor::keep_recovery_copy();
}

}  // namespace

int16_t run_mode(uint8_t mode, const TickHook& after_tick) {
    if (mode == kEditMode) editor::enter_edit_mode();
    for (;;) {
        const int result = mode == kEditMode ? editor::edit_tick() : editor::capture_tick();
        if (after_tick && !after_tick(mode, result)) return kHookStopped;
        if (result != editor::kStayInMode) {
            after_changes(mode);
            return static_cast<int16_t>(result);
        }
        // Files named on the command line or dropped open between ticks, one a tick, on the
        // screen the tick has just shown, never inside a prompt, question or help page of a tick.
        editor::open_queued_file();
        after_changes(mode);
        hw::wait_frame(hw::ticks_per_frame);
    }
}

void mode_loop(const TickHook& after_tick) {
    for (;;) {
        if (run_mode(editor_mode, after_tick) != 1) return;
        editor_mode = editor_mode == kCaptureMode ? kEditMode : kCaptureMode;
    }
}

}  // namespace app
