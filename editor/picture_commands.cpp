// editor/picture_commands.cpp -- the commands for pictures and palettes: F3 loads a
// picture (PCX, PNG, GIF, BMP, ...), F5 saves the palette, F6 loads one.
#include "editor/file_commands.h"
#include "editor/history.h"
#include "editor/picture_load.h"
#include "editor/picture_view.h"
#include "editor/prompts.h"
#include "files/palette_file.h"
#include "gfx/canvas.h"
#include "hw/file_notices.h"
#include "hw/text.h"
#include "hw/video.h"

namespace editor {

namespace {

constexpr uint16_t kPaletteSavedHz = 1000;
constexpr uint16_t kPaletteSavedMs = 50;

}  // namespace

// `path` is what gets read and noted, while `shown` only appears in the messages. Without both
// canvases it returns before anything changes.
void open_picture(const char* path, const char* shown) {
    if (!gfx::background_canvas || !gfx::work_canvas) return;
    // Noted before the read, because the read is handed hw::current_palette itself and puts the
    // new colours straight into it.
    note_change("Load picture", ChangeScope::kPicture);
    hw::Picture loaded;
    const PictureLoad result = read_picture_file(path, loaded, hw::current_palette);
    if (result == PictureLoad::kRefused) {
        // As F6 says it: the user must tell a typo or a file of another kind from a load.
        error_beep();
        hw::move_text_cursor(3, 21);
        hw::print_text("Can't open PICTURE: <%s>", shown);
        hw::note_file_opened(path, hw::FileOutcome::kRefused);
        wait_any_key();
    } else {
        // The new colours are on screen before the picture is.
        hw::put_palette(hw::current_palette);
        // The pixels are moved out, so `loaded` must not be used after this; the code below relies
        // on `result` alone.
        take_picture(std::move(loaded));
    }
    // The redraw wipes the prompt.
    redraw_command_screen();
    // This line has to come after the redraw, which would wipe it. The refusal above is printed
    // earlier and waits for its key first, so the redraw clears that message too.
    if (result == PictureLoad::kReduced) {
        hw::move_text_cursor(3, 21);
        hw::print_text("COLOURS reduced! : <%s>", shown);
        hw::note_file_opened(path, hw::FileOutcome::kReduced);
        wait_any_key();
    } else if (result == PictureLoad::kLoaded) {
        hw::note_file_opened(path, hw::FileOutcome::kLoaded);
    }
}

bool is_picture(std::span<const uint8_t> bytes) {
    return takes_picture(bytes);
}

void load_pcx_command() {
    hw::move_text_cursor(8, 12);
    hw::print_text("Enter file name to load picture");
    // Nonzero means ESC: the command ends with no change noted and no file touched.
    if (read_file_name(load_name) != 0) return;
    open_picture(load_name, load_name);
}

void save_palette_command() {
    hw::move_text_cursor(3, 12);
    hw::print_text("Enter file name to Save PALETTE");
    if (read_file_name(save_name) != 0) return;
    // The order matters: the file is handed on only once it has been written. If either step
    // fails, the user gets the error beep and the refusal line, so a written file that could not
    // be kept counts as not saved.
    if (files::save_palette_file(save_name, hw::current_palette) &&
        hw::keep_saved_file(save_name)) {
        beep(kPaletteSavedHz, kPaletteSavedMs);
        hw::move_text_cursor(3, 21);
        hw::print_text("PALETTE saved! : <%s>", save_name);
    } else {
        error_beep();
        hw::move_text_cursor(3, 21);
        hw::print_text("Can't open PALETTE: <%s>", save_name);
    }
    wait_any_key();
}

void open_palette(const char* path, const char* shown) {
    note_change("Load palette");
    const bool loaded = files::load_palette_file(path, hw::current_palette);
    if (loaded) {
        // Reached only after a successful load; a refused file sends nothing to the display.
        hw::put_palette(hw::current_palette);
        hw::move_text_cursor(3, 21);
        hw::print_text("PALETTE loaded! : <%s>", shown);
    } else {
        error_beep();
        hw::move_text_cursor(3, 21);
        hw::print_text("Can't open PALETTE: <%s>", shown);
    }
    // Noted before the wait, so the outcome is reported without depending on a key press.
    hw::note_file_opened(path, loaded ? hw::FileOutcome::kLoaded : hw::FileOutcome::kRefused);
    wait_any_key();
}

void load_palette_command() {
    hw::move_text_cursor(3, 12);
    hw::print_text("Enter file name to load PALETTE");
    if (read_file_name(load_name) != 0) return;
    open_palette(load_name, load_name);
}

}  // namespace editor
