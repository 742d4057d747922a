// editor/unsaved_question.cpp -- "Sprite not saved! Save it?(Y/N)", answered Y, N or ESC.
#include "editor/unsaved_question.h"

#include <cstring>

#include "editor/file_commands.h"
#include "editor/history.h"
#include "editor/prompts.h"
#include "hw/text.h"

namespace editor {

bool may_discard_sprite() {
    if (!sprite_unsaved()) return true;
    clear_answer_latches();
    draw_frame_counter();
    error_beep();
    hw::move_text_cursor(5, 13);
    hw::print_text("Sprite not saved! Save it?(Y/N)");
    switch (ask_yes_no_cancel()) {
        case Answer::kNo:
            return true;
        case Answer::kCancel:
            return false;
        case Answer::kYes:
            break;
    }
    // The S command, its name already typed: the name the sprite was last saved or loaded as.
    const std::string& name = sprite_name();
    std::memset(save_name, 0, sizeof save_name);
    if (name.size() < static_cast<size_t>(kNameBytes))
        std::memcpy(save_name, name.data(), name.size());
    return save_sprite_command(true);
}

}  // namespace editor
