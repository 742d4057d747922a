// editor/window_title.h -- the window's title (and the web page's): the sprite's name with a mark
// while it has unsaved changes, the program, the mode, and where help is.
#pragma once

#include <string>

namespace editor {

// "walk.spr * - Fernleaf Spriter - edit mode - F1 help"; before the sprite has a name,
// "Fernleaf Spriter - capture mode - F1 help" ("New sprite * - ..." once it has unsaved work).
std::string window_title(bool edit_mode);
// Gives the title to the window when it has changed, and tells the window whether closing it
// must ask first.
void show_title(bool edit_mode);
// The same in the mode last shown: after a save or a load, while its message still waits.
void refresh_title();

}  // namespace editor
