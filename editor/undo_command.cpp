// editor/undo_command.cpp -- the undo and redo keys and their line on the screen.
#include "editor/undo_command.h"

#include "editor/history.h"
#include "editor/prompts.h"
#include "hw/clock.h"
#include "hw/keyboard.h"
#include "hw/text.h"

namespace editor {

namespace {

using hw::key_held;
using hw::key_pressed;

constexpr uint32_t kMessageTicks = 256;  // one second of the 256 Hz clock
constexpr uint16_t kNothingHz = 1000;
constexpr uint16_t kNothingMs = 50;

const char* message_format = nullptr;  // "UNDO! : <%s>" or "REDO! : <%s>", while one shows
const char* message_step = "";
uint32_t message_since = 0;

void step(bool forward) {
    if (!(forward ? redo_step() : undo_step())) {
        beep(kNothingHz, kNothingMs);
        return;
    }
    message_format = forward ? "REDO! : <%s>" : "UNDO! : <%s>";
    message_step = last_step_name();
    message_since = hw::tick_count();
}

}  // namespace

void undo_keys() {
    const bool ctrl = key_held[hw::scan::kCtrl] != 0;
    const bool shift = key_held[hw::scan::kLShift] != 0 || key_held[hw::scan::kRShift] != 0;
    const bool z = key_pressed[hw::scan::kZ] != 0;
    // Nothing else reads Z: a press made without Ctrl is not an undo later.
    key_pressed[hw::scan::kZ] = 0;
    if (!ctrl) return;
    if (z) {
        step(shift);
        return;
    }
    if (key_pressed[hw::scan::kY] != 0) {
        // Taken here, so that no question answers Y with it later.
        key_pressed[hw::scan::kY] = 0;
        step(true);
    }
}

void draw_step_message() {
    if (message_format == nullptr) return;
    if (hw::tick_count() - message_since >= kMessageTicks) {
        message_format = nullptr;
        return;
    }
    hw::move_text_cursor(3, 23);
    hw::print_text(message_format, message_step);
}

void reset_undo_command() {
    message_format = nullptr;
    message_step = "";
    message_since = 0;
}

}  // namespace editor
