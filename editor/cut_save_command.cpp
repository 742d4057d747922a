// editor/cut_save_command.cpp -- the question for each save cut short, over a cleared screen.
#include "editor/cut_save_command.h"

#include <filesystem>
#include <string>

#include "editor/file_commands.h"
#include "editor/prompts.h"
#include "files/cut_saves.h"
#include "hw/keyboard.h"
#include "hw/pointer.h"
#include "hw/text.h"

namespace editor {

namespace {

using hw::key_pressed;
namespace scan = hw::scan;

enum class Answer { kYes, kNo, kLater };

// Y, N or ESC on the key latches (cleared first).
Answer ask() {
    const hw::PointerLatchesCleared pointer;
    for (uint8_t key : {scan::kY, scan::kN, scan::kEsc}) key_pressed[key] = 0;
    for (;;) {
        for (uint8_t key : {scan::kY, scan::kN, scan::kEsc}) {
            if (key_pressed[key] == 0) continue;
            key_pressed[key] = 0;
            drop_play_presses();
            return key == scan::kY ? Answer::kYes : key == scan::kN ? Answer::kNo : Answer::kLater;
        }
        hw::wait_key_event();
    }
}

// The file's own name, cut to what a line of the screen holds beside the message.
std::string shown_name(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    constexpr size_t kMost = 19;
    if (name.size() > kMost) name = name.substr(0, kMost - 2) + "..";
    return name;
}

void tell(bool ok, const char* done, const std::string& name) {
    if (ok) {
        success_beep();
    } else {
        error_beep();
    }
    hw::move_text_cursor(5, 20);
    if (ok) {
        hw::print_text("%s : <%s>", done, name.c_str());
    } else {
        hw::print_text("Can't write file! : <%s>", name.c_str());
    }
    wait_any_key();
}

void offer(const files::CutSave& save) {
    const std::string name = shown_name(save.target);
    redraw_command_screen();
    hw::move_text_cursor(5, 12);
    hw::print_text("Save cut short! : <%s>", name.c_str());
    if (files::cut_state(save) == files::CutState::kChanged) {
        // Changed since: never written. The copies stay where the user is told.
        hw::move_text_cursor(1, 14);
        hw::print_text("File changed since! Copies kept in:\n%s", save.folder.c_str());
        hw::move_text_cursor(5, 19);
        hw::print_text("Forget it?(Y/N)");
        if (ask() == Answer::kYes) files::forget_cut_save(save);
        redraw_command_screen();
        return;
    }
    hw::move_text_cursor(5, 13);
    hw::print_text("Finish it?(Y/N)");
    const Answer answer = ask();
    if (answer == Answer::kYes) tell(files::finish_cut_save(save), "Save finished!", name);
    if (answer == Answer::kNo) tell(files::undo_cut_save(save), "Old file back!", name);
    redraw_command_screen();
}

}  // namespace

void offer_cut_saves() {
    for (const files::CutSave& save : files::find_cut_saves()) offer(save);
}

}  // namespace editor
