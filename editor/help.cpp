// editor/help.cpp -- the three help pages of F1, drawn straight into display memory while the
// picture on display waits in the work canvas.
#include "editor/help.h"

#include "gfx/canvas.h"
#include "hw/keyboard.h"
#include "hw/text.h"
#include "hw/video.h"

namespace editor {

namespace {

using hw::key_pressed;

constexpr int kLastPage = 3;

struct HelpPage {
    const char* lines[11];  // header and entries, each ending in two newlines; null ends early
    const char* footer;     // on row 25, no newline
};

constexpr HelpPage kPages[kLastPage] = {
    {{
         "      ======= HELP 1/3 =======\n\n",
         "* Move Cursor       : Arrow key\n\n",
         "* Draw Box          : ENTER\n\n",
         "* Send Sprite       : ENTER\n\n",
         "* Cancel Draw       : ESC\n\n",
         "* 1 Dot Move        : TAB\n\n",
         "* Curser Speed Up   : +(=)\n\n",
         "* Curser Speed Down : -\n\n",
         "* Save Sprite       : S \n\n",
         "* Load Sprite       : L \n\n",
         "* Toggle Edit Mode  : F10\n\n",
     },
     "Press Enter-key for Next-Page."},
    {{
         "      ======= HELP 2/3 =======\n\n",
         "* Load PCX            : F3 \n\n",
         "* Up Frame Number     : PgUp\n\n",
         "* Down Frame Number   : PgDn\n\n",
         "* Delete a Frame      : Delete\n\n",
         "* Insert a Frame      : Insert\n\n",
         "* Add a New Frame     : A\n\n",
         "* Move Relative(RXY)    : 1 + Arrow\n\n",
         "* Move Hit-Box (HXY)    : 2 + Arrow\n\n",
         "* Move Hit-Box (HX1,Y1) : 3 + Arrow\n\n",
         "* Move Hit-Box (HX2,Y2) : 4 + Arrow\n\n",
     },
     "Press Enter-key for Next-Page"},
    {{
         "      ======= HELP 3/3 =======\n\n",
         "* Save palette        : F5\n\n",
         "* Load palette        : F6\n\n",
         "* Sprite Info On/Off  : F8\n\n",
         "* Change BG Color     : BACK-SPACE\n\n",
         "* NEW                 : Alt + N\n\n",
         "* EXIT To DOS         : Alt+X \n\n",
     },
     "Press Enter-key to Continue."},
};

}  // namespace

void draw_help_page(int page) {
    if (page < 1 || page > kLastPage) return;
    gfx::fill_canvas(hw::screen, 0);
    hw::move_text_cursor(1, 1);
    for (const char* line : kPages[page - 1].lines) {
        if (line != nullptr) hw::print_text("%s", line);
    }
    hw::move_text_cursor(1, 25);
    hw::print_text("%s", kPages[page - 1].footer);
}

void show_help() {
    // The picture on display, texts included, waits in the work canvas.
    if (gfx::work_canvas) gfx::copy_canvas(*gfx::work_canvas, hw::screen);
    key_pressed[hw::scan::kEsc] = 0;
    int page = 1;
    for (;;) {
        draw_help_page(page);
        // The keyboard handler sets these while the loop runs: read them on every pass.
        while (key_pressed[hw::scan::kEsc] == 0 && key_pressed[hw::scan::kEnter] == 0) {
            hw::wait_key_event();
        }
        if (key_pressed[hw::scan::kEsc] != 0) {
            key_pressed[hw::scan::kEsc] = 0;
            break;
        }
        key_pressed[hw::scan::kEnter] = 0;
        if (page >= kLastPage) break;
        ++page;
    }
    if (gfx::work_canvas) gfx::copy_canvas(hw::screen, *gfx::work_canvas);
}

}  // namespace editor
