// editor/sprite_commands.cpp -- the S and L commands: ask for a name, save or
// load the sprite, tell the result with a beep and a line, wait for a key.
#include <cstring>
#include <string>

#include "editor/file_commands.h"
#include "editor/prompts.h"
#include "files/sprite_file.h"
#include "gfx/canvas.h"
#include "hw/file_notices.h"
#include "hw/text.h"

namespace editor {

namespace {

// The typed name, never read past its buffer.
std::string name_in(const char (&buffer)[kNameBytes]) {
    return std::string(buffer, strnlen(buffer, kNameBytes));
}

}  // namespace

void save_sprite_command() {
    hw::move_text_cursor(3, 12);
    hw::print_text("Enter file name to save Sprite");
    if (read_file_name(save_name) == 1) return;
    const std::string name = name_in(save_name);
    int16_t result = files::save_sprite(name.c_str());
    // A file the platform could not keep is a failed save, as a full disk is.
    if (result == 0 && !hw::keep_saved_file(name.c_str())) result = -1;
    if (result == 0) {
        success_beep();
    } else {
        error_beep();
    }
    hw::move_text_cursor(5, 20);
    if (result == 0) {
        hw::print_text("Save successfuly! : <%s>", name.c_str());
    } else if (result == -2) {
        hw::print_text("NULL Frame is exist! Please Check!");
    } else {
        hw::print_text("Can't write sprite! : <%s>", name.c_str());
    }
    wait_any_key();
    // Wipe the prompt and the message off the screen.
    if (gfx::work_canvas && gfx::background_canvas) redraw_command_screen();
}

void open_sprite(const char* path, const char* shown) {
    const int16_t result = files::load_sprite(path);
    if (result == 0) {
        success_beep();
    } else {
        error_beep();
    }
    hw::move_text_cursor(5, 21);
    if (result == 0) {
        hw::print_text("Loading successfuly! : <%s>", shown);
    } else if (result == -2) {
        hw::print_text("<%s> is not a SPRITE file", shown);
    } else {
        hw::print_text("Can't open sprite! : <%s>", shown);
    }
    hw::note_file_opened(path, result == 0 ? hw::FileOutcome::kLoaded : hw::FileOutcome::kRefused);
    // The mode's next tick composes the screen anew.
    wait_any_key();
}

void load_sprite_command() {
    hw::move_text_cursor(8, 12);
    hw::print_text("Enter file name to load Sprite");
    if (read_file_name(load_name) == 1) return;
    const std::string name = name_in(load_name);
    open_sprite(name.c_str(), name.c_str());
}

}  // namespace editor
