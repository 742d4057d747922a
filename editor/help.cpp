// editor/help.cpp -- the help pages of F1, drawn straight into display memory while the picture
// on display waits in the work canvas.
#include "editor/help.h"

#include <iterator>

#include "editor/prompts.h"
#include "gfx/canvas.h"
#include "hw/keyboard.h"
#include "hw/pointer.h"
#include "hw/text.h"
#include "hw/video.h"

namespace editor {

namespace {

using hw::key_pressed;

// Ten entries fill a page: the header takes rows 1-2, the entries rows 3-22, the footer row 25.
constexpr int kEntriesPerPage = 10;

struct HelpPage {
    const char* entries[kEntriesPerPage];  // each ending in two newlines; null ends early
    const char* footer;                    // on row 25
};

// A key that comes later goes on the last page while it has room, else on a new page after it.
constexpr HelpPage kPages[] = {
    {{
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
         "* Save palette        : F5\n\n",
         "* Load palette        : F6\n\n",
         "* Sprite Info On/Off  : F8\n\n",
         "* Change BG Color     : BACK-SPACE\n\n",
         "* NEW                 : Alt + N\n\n",
         "* EXIT To DOS         : Alt+X \n\n",
     },
     "Press Enter-key to Continue."},
    {{
         "* Play / Stop Frames  : SPACE\n\n",
         "* Play Faster/Slower  : +(=) / -\n\n",
         "* Onion Skin On/Off   : O\n\n",
         "* Full Screen On/Off  : F11\n\n",
         "* Interface Colors    : F12\n\n",
         "* Move View/Top-Left  : Ctrl+Arrow/Home\n\n",
         "* Transparent Color   : K\n\n",
         "* Cut Grid To Frames  : G\n\n",
         "* Move All RXY        : 5 + Arrow\n\n",
         "* Hit-Box To All      : C\n\n",
     },
     "Press Enter-key for Next-Page."},
    {{
         "* Draw Box           : Left Drag\n\n",
         "* Send Sprite        : Click in Box\n\n",
         "* Move View          : Right Drag\n\n",
         "* Up/Down Frame      : Wheel\n\n",
         "* Move Relative(RXY)    : Drag Image\n\n",
         "* Move Hit-Box Corner   : Drag Corner\n\n",
         "* Move Hit-Box (HXY)    : 2 + Drag\n\n",
         "* 1, 3, 4, 5 + Drag     : as + Arrow\n\n",
         "* Move Anchor           : Right Drag\n\n",
         "* Next Page / OK        : Click\n\n",
     },
     "Press Enter-key for Next-Page."},
    {{
         "* Undo                : Ctrl + Z\n\n",
         "* Redo                : Ctrl + Y\n\n",
     },
     "Press Enter-key to Continue."},
};

constexpr int kLastPage = static_cast<int>(std::size(kPages));
constexpr int kOriginalPages = 3;

}  // namespace

void draw_help_page(int page) {
    if (page < 1 || page > kLastPage) return;
    gfx::fill_canvas(hw::screen, 0);
    hw::move_text_cursor(1, 1);
    // The first three pages read as they always have, counting three; the later ones count all.
    hw::print_text("      ======= HELP %d/%d =======\n\n", page,
                   page <= kOriginalPages ? kOriginalPages : kLastPage);
    for (const char* entry : kPages[page - 1].entries) {
        if (entry != nullptr) hw::print_text("%s", entry);
    }
    hw::move_text_cursor(1, 25);
    hw::print_text("%s", kPages[page - 1].footer);
}

void show_help() {
    // The picture on display, texts included, waits in the work canvas.
    if (gfx::work_canvas) gfx::copy_canvas(*gfx::work_canvas, hw::screen);
    key_pressed[hw::scan::kEsc] = 0;
    // A click turns the page as ENTER does.
    const hw::PointerLatchesCleared pointer;
    int page = 1;
    for (;;) {
        draw_help_page(page);
        // The keyboard handler sets these while the loop runs: read them on every pass.
        bool clicked = false;
        while (key_pressed[hw::scan::kEsc] == 0 && key_pressed[hw::scan::kEnter] == 0 && !clicked) {
            hw::wait_key_event();
            clicked = hw::take_left_click();
        }
        if (!clicked && key_pressed[hw::scan::kEsc] != 0) {
            key_pressed[hw::scan::kEsc] = 0;
            break;
        }
        if (!clicked) key_pressed[hw::scan::kEnter] = 0;
        if (page >= kLastPage) break;
        ++page;
    }
    drop_play_presses();
    if (gfx::work_canvas) gfx::copy_canvas(hw::screen, *gfx::work_canvas);
}

}  // namespace editor
