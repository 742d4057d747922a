// editor/help.h -- the help pages of F1.
#pragma once

namespace editor {

// Keeps the screen in the work canvas, shows the pages from 1 on (ENTER next, ESC leaves; ENTER
// on the last page leaves too) and puts the screen back.
void show_help();
// Clears the screen and prints one page, counted from 1.
void draw_help_page(int page);

}  // namespace editor
