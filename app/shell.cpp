// app/shell.cpp -- start-up, the mode loop and shutdown, in their fixed orders.
#include "app/shell.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "app/mode_loop.h"
#include "editor/capture_mode.h"
#include "editor/cut_save_command.h"
#include "editor/edit_mode.h"
#include "editor/history.h"
#include "editor/open_file.h"
#include "editor/picture_view.h"
#include "editor/prompts.h"
#include "editor/recovery.h"
#include "editor/undo_command.h"
#include "editor/window_title.h"
#include "files/sprite_file.h"
#include "gfx/canvas.h"
#include "hw/clock.h"
#include "hw/close_request.h"
#include "hw/file_queue.h"
#include "hw/keyboard.h"
#include "hw/platform.h"
#include "hw/pointer.h"
#include "hw/sound.h"
#include "hw/text.h"
#include "hw/video.h"
#include "hw/view.h"
#include "hw/window_title.h"
#include "intro/intro.h"
#include "intro/intro_images.h"
#include "sprite/frame_table.h"

namespace app {

uint8_t editor_mode = 0;

const char* const kBanner[4] = {
    "\n=============================== FERNLEAF-SPRITER ==============================",
    "\n\n                              Thanks for using!!",
    "\n\n                              In 23, July, 1997",
    "\n\n=============================== FERNLEAF-SPRITER ==============================\n",
};

void reset_program_state() {
    hw::reset_keyboard();
    hw::reset_sound();
    hw::reset_file_queue();
    hw::reset_pointer();
    hw::reset_clock();
    hw::reset_video();
    hw::reset_text();
    hw::reset_view();
    gfx::work_canvas.reset();
    gfx::background_canvas.reset();
    sprite::reset_frame_table();
    intro::release_intro_images();
    editor::reset_prompts();
    editor::reset_capture_mode();
    editor::reset_picture_view();
    editor::reset_edit_mode();
    editor::reset_history();
    editor::reset_recovery();
    editor::reset_undo_command();
    hw::reset_close_request();
    hw::reset_window_title();
    editor_mode = 0;
}

void start_up() {
    hw::set_video_mode(hw::kGraphicsMode);
    hw::start_clock(8);  // 256 ticks a second
    hw::ticks_per_frame = static_cast<int16_t>(256 / hw::frame_rate);
    gfx::work_canvas = std::make_unique<hw::Layer>();
    gfx::fill_canvas(*gfx::work_canvas, 0);
    gfx::background_canvas = std::make_unique<hw::Canvas>();
    gfx::fill_canvas(*gfx::background_canvas, 0);
    // The intro reads its key from the typed-key queue, so it runs before the handler exists.
    intro::run_intro();
    hw::install_keyboard();
    sprite::frame_count = 1;
    // What the editor starts with is the first state of the undo history, and counts as saved.
    editor::start_history();
    editor::show_title(false);
    // Before any other question: saves that a kill or a crash cut short.
    editor::offer_cut_saves();
    // Then unsaved work a run that did not end left, and this run's own place for its copy.
    editor::start_recovery();
    editor::offer_recovery();
    editor::show_title(false);
}

void shut_down() {
    gfx::work_canvas.reset();
    gfx::background_canvas.reset();
    hw::stop_clock();
    hw::set_video_mode(hw::kTextMode);
    if (hw::keyboard_installed()) hw::restore_keyboard();
    intro::release_intro_images();
    for (int slot = 0; slot < sprite::kSlotCount; ++slot) sprite::release_image(slot);
    for (const char* line : kBanner) hw::print_text("%s", line);
}

void run_program() {
    start_up();
    mode_loop();
    editor::end_recovery(true);
    shut_down();
}

int program_main(int argc, char** argv) {
    reset_program_state();
    std::vector<std::string> files;
    int status = hw::platform_read_command_line(argc, argv, files);
    if (status != hw::kStartProgram) return status;
    // Every file is known to open before a window does.
    for (const std::string& file : files) {
        std::string why;
        if (!editor::recognise_file(file, why)) {
            std::fprintf(stderr, "%s: %s: %s\n", hw::platform_program_name(), file.c_str(),
                         why.c_str());
            return 2;
        }
    }
    status = hw::platform_open();
    if (status != 0) return status;
    for (std::string& file : files) hw::queue_file(std::move(file));
    try {
        run_program();
    } catch (const hw::ProgramStop& stop) {
        status = stop.exit_status;
        // Ended from outside (a signal, the runner's script running out): the work stays.
        editor::end_recovery(false);
        if (stop.shutdown) {
            try {
                shut_down();
            } catch (const hw::ProgramStop&) {
                // Shutdown does not wait, so a second stop cannot come from it; keep the first.
            }
        }
    } catch (const std::bad_alloc&) {
        // No mode may run without its canvases; the system has no message for this.
        std::fputs("fernleaf-spriter: out of memory\n", stderr);
        editor::end_recovery(false);
        status = 1;
    }
    const int close_status = hw::platform_close();
    return close_status != 0 ? close_status : status;
}

}  // namespace app
