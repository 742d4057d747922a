// editor/window_title.cpp -- the title text and its way to the window.
#include "editor/window_title.h"

#include <filesystem>

#include "editor/history.h"
#include "hw/close_request.h"
#include "hw/window_title.h"

namespace editor {

// Builds the title from the sprite's name and unsaved state, and hands it to the window together
// with the flag that says whether closing must ask. The mode last shown is kept, so a refresh
// needs no argument.
std::string window_title(bool edit_mode) {
    std::string title;
    const bool unsaved = sprite_unsaved();
    if (!sprite_name().empty()) {
        // "art/walk.spr" gives "walk.spr"; a name ending in a slash has no last part, so the whole
        // name stands in.
        title = std::filesystem::path(sprite_name()).filename().string();
        if (title.empty()) title = sprite_name();
    } else if (unsaved) {
        title = "New sprite";
    }
    if (unsaved) title += " *";
    if (!title.empty()) title += " - ";
    title += "Fernleaf Spriter - ";
    title += edit_mode ? "edit mode" : "capture mode";
    title += " - F1 help";
    return title;
}

namespace {

bool shown_in_edit_mode = false;

}  // namespace

void show_title(bool edit_mode) {
    shown_in_edit_mode = edit_mode;
    hw::close_asks_first = sprite_unsaved();
    hw::set_window_title(window_title(edit_mode));
}

void refresh_title() {
    show_title(shown_in_edit_mode);
}

}  // namespace editor
