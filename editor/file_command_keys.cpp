// editor/file_command_keys.cpp -- the keys of the file commands, which both modes read, and the
// screen the commands leave behind in each.
#include "editor/edit_mode.h"
#include "editor/file_commands.h"
#include "gfx/canvas.h"
#include "hw/keyboard.h"
#include "hw/video.h"

namespace editor {

namespace {

using hw::key_held;
using hw::key_pressed;

// Set while edit mode runs the commands: their prompts and messages are over its screen.
bool over_edit_screen = false;

void run_if_pressed(uint8_t code, void (*command)()) {
    if (key_pressed[code] == 0) return;
    key_pressed[code] = 0;
    command();
}

}  // namespace

void file_command_keys(CommandScreen screen) {
    struct Scope {
        explicit Scope(bool edit) { over_edit_screen = edit; }
        ~Scope() { over_edit_screen = false; }
    } scope(screen == CommandScreen::kEditMode);
    if (key_held[hw::scan::kS] != 0) save_sprite_command();
    if (key_held[hw::scan::kL] != 0) load_sprite_command();
    run_if_pressed(hw::scan::kF3, load_pcx_command);
    run_if_pressed(hw::scan::kF5, save_palette_command);
    run_if_pressed(hw::scan::kF6, load_palette_command);
}

void redraw_command_screen() {
    if (!gfx::work_canvas) return;
    if (over_edit_screen) {
        draw_edit_screen();
    } else if (gfx::background_canvas) {
        gfx::copy_canvas(*gfx::work_canvas, *gfx::background_canvas);
    }
    gfx::present();
}

}  // namespace editor
