// editor/sprite_commands.cpp -- the S and L commands: ask for a name, save or load the sprite
// (and the palette file beside it), tell the result with a beep and a line, wait for a key.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "editor/file_commands.h"
#include "editor/history.h"
#include "editor/prompts.h"
#include "editor/unsaved_question.h"
#include "editor/window_title.h"
#include "files/palette_file.h"
#include "files/sprite_file.h"
#include "gfx/canvas.h"
#include "hw/file_notices.h"
#include "hw/text.h"
#include "hw/video.h"

namespace editor {

namespace {

// The typed name, never read past its buffer.
std::string name_in(const char (&buffer)[kNameBytes]) {
    return std::string(buffer, strnlen(buffer, kNameBytes));
}

// A file is there under `name` and it is not the one the sprite was last saved or loaded as.
bool is_another_file(const std::string& name) {
    struct stat target {};
    // A folder is no file to replace: the save itself refuses it.
    if (::stat(name.c_str(), &target) != 0 || S_ISDIR(target.st_mode)) return false;
    struct stat own {};
    if (sprite_name().empty() || ::stat(sprite_name().c_str(), &own) != 0) return true;
    return target.st_dev != own.st_dev || target.st_ino != own.st_ino;
}

void wipe_screen() {
    if (gfx::work_canvas && gfx::background_canvas) redraw_command_screen();
}

}  // namespace

bool save_sprite_command(bool keep_name) {
    hw::move_text_cursor(3, 12);
    hw::print_text("Enter file name to save Sprite");
    if (read_file_name(save_name, keep_name) == 1) return false;
    const std::string name = name_in(save_name);
    if (is_another_file(name)) {
        clear_answer_latches();
        hw::move_text_cursor(3, 16);
        hw::print_text("<%s> exists! Replace it?(Y/N)", name.c_str());
        if (ask_yes_no_cancel() != Answer::kYes) {
            wipe_screen();
            return false;
        }
    }
    int16_t result = files::save_sprite_with_palette(name.c_str(), hw::current_palette);
    // Files the platform could not keep are a failed save, as a full disk is. Both are handed
    // on whatever becomes of the first, the sprite last, so that its word is the last one.
    if (result == 0) {
        const bool palette_kept = hw::keep_saved_file(files::palette_name_beside(name).c_str());
        const bool sprite_kept = hw::keep_saved_file(name.c_str());
        if (!palette_kept || !sprite_kept) result = -1;
    }
    if (result == 0) {
        mark_saved(name);
        refresh_title();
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
    wipe_screen();
    return result == 0;
}

void open_sprite(const char* path, const char* shown) {
    note_change("Load sprite");
    const int16_t result = files::load_sprite(path);
    if (result == 0) {
        // The colours the sprite was saved with, when they were saved beside it.
        const std::string palette = files::palette_name_beside(path);
        struct stat info {};
        if (::stat(palette.c_str(), &info) == 0 &&
            files::load_palette_file(palette.c_str(), hw::current_palette)) {
            hw::put_palette(hw::current_palette);
        }
        mark_saved(path);
        refresh_title();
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
    if (!may_discard_sprite()) return;
    hw::move_text_cursor(8, 12);
    hw::print_text("Enter file name to load Sprite");
    if (read_file_name(load_name) == 1) return;
    const std::string name = name_in(load_name);
    open_sprite(name.c_str(), name.c_str());
}

}  // namespace editor
