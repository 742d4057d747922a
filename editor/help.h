// editor/help.h -- the three help pages of F1.
#pragma once

namespace editor {

// Keeps the screen in the work canvas, shows pages 1..3 (ENTER next, ESC leaves) and puts the
// screen back.
void show_help();
// Clears the screen and prints page 1, 2 or 3.
void draw_help_page(int page);

}  // namespace editor
