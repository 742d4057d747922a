// tests/help_test.cpp -- the help pages: their text and rows, paging with ENTER and ESC,
// and the screen put back afterwards.
#include "editor/help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hw/keyboard.h"
#include "hw/platform.h"
#include "hw/video.h"
#include "tests/editor_test_support.h"

namespace {

using editor_test::begin_script;
using editor_test::text_event;
using editor_test::texts_since;

// Gives each test a fresh editor state. The cases inside one test share that state, so the table
// test below resets the keyboard itself.
class HelpTest : public ::testing::Test {
  protected:
    void SetUp() override { editor_test::reset_editor_state(); }
};

// What each page prints: header and entries from row 1 on, every one followed by "\n\n", then
// the footer at row 25.
std::vector<std::string> page_texts(const std::vector<std::string>& lines,
                                    const std::string& footer) {
    // Builds the trace events a page should leave, in printing order, so that a page can be
    // compared as one list.
    std::vector<std::string> texts;
    int row = 1;
    for (const std::string& line : lines) {
        // The backslashes are doubled because the trace writes a newline as a backslash and an n,
        // and the comparison is with trace text.
        texts.push_back(text_event(1, row, line + "\\n\\n"));
        // Two newlines move the print position down two rows, so the eleven lines of page 1 stand
        // on rows 1, 3, 5 and so on to 21, clear of the footer on row 25.
        row += 2;
    }
    texts.push_back(text_event(1, 25, footer));
    return texts;
}

// Compared character by character: spellings, trailing spaces and the count "1/3" are part of what
// the page prints and must change together with it.
const std::vector<std::string> kPage1 = page_texts(
    {"      ======= HELP 1/3 =======", "* Move Cursor       : Arrow key",
     "* Draw Box          : ENTER", "* Send Sprite       : ENTER", "* Cancel Draw       : ESC",
     "* 1 Dot Move        : TAB", "* Curser Speed Up   : +(=)", "* Curser Speed Down : -",
     "* Save Sprite       : S ", "* Load Sprite       : L ", "* Toggle Edit Mode  : F10"},
    "Press Enter-key for Next-Page.");
// This footer has no full stop, unlike the one on page 1, and the comparison is exact.
const std::vector<std::string> kPage2 =
    page_texts({"      ======= HELP 2/3 =======", "* Load PCX            : F3 ",
                "* Up Frame Number     : PgUp", "* Down Frame Number   : PgDn",
                "* Delete a Frame      : Delete", "* Insert a Frame      : Insert",
                "* Add a New Frame     : A", "* Move Relative(RXY)    : 1 + Arrow",
                "* Move Hit-Box (HXY)    : 2 + Arrow", "* Move Hit-Box (HX1,Y1) : 3 + Arrow",
                "* Move Hit-Box (HX2,Y2) : 4 + Arrow"},
               "Press Enter-key for Next-Page");
const std::vector<std::string> kPage3 = page_texts(
    {"      ======= HELP 3/3 =======", "* Save palette        : F5", "* Load palette        : F6",
     "* Sprite Info On/Off  : F8", "* Change BG Color     : BACK-SPACE",
     "* NEW                 : Alt + N", "* EXIT To DOS         : Alt+X "},
    "Press Enter-key to Continue.");
// The keys that came after the first three pages.
const std::vector<std::string> kPage4 = page_texts(
    {"      ======= HELP 4/6 =======", "* Play / Stop Frames  : SPACE",
     "* Play Faster/Slower  : +(=) / -", "* Onion Skin On/Off   : O", "* Full Screen On/Off  : F11",
     "* Interface Colors    : F12", "* Move View/Top-Left  : Ctrl+Arrow/Home",
     "* Transparent Color   : K", "* Cut Grid To Frames  : G", "* Move All RXY        : 5 + Arrow",
     "* Hit-Box To All      : C"},
    "Press Enter-key for Next-Page.");
// The mouse in both modes.
const std::vector<std::string> kPage5 =
    page_texts({"      ======= HELP 5/6 =======", "* Draw Box           : Left Drag",
                "* Send Sprite        : Click in Box", "* Move View          : Right Drag",
                "* Up/Down Frame      : Wheel", "* Move Relative(RXY)    : Drag Image",
                "* Move Hit-Box Corner   : Drag Corner", "* Move Hit-Box (HXY)    : 2 + Drag",
                "* 1, 3, 4, 5 + Drag     : as + Arrow", "* Move Anchor           : Right Drag",
                "* Next Page / OK        : Click"},
               "Press Enter-key for Next-Page.");
// Undo and redo.
const std::vector<std::string> kPage6 =
    page_texts({"      ======= HELP 6/6 =======", "* Undo                : Ctrl + Z",
                "* Redo                : Ctrl + Y"},
               "Press Enter-key to Continue.");

// Takes pointers so that the pages are not copied into the initializer list. The order of the
// arguments is the order in which the pages must appear.
std::vector<std::string> join(std::initializer_list<const std::vector<std::string>*> pages) {
    std::vector<std::string> all;
    for (const auto* page : pages) all.insert(all.end(), page->begin(), page->end());
    return all;
}

// A picture on display that the help must put back: some texture and a text on it.
void put_picture_on_screen() {
    // The cast keeps the low byte, so the values wrap: i = 20 gives 260, stored as 4. Neighbouring
    // pixels differ, so a restore that is off by even one pixel is noticed.
    for (size_t i = 0; i < hw::screen.size(); ++i) hw::screen[i] = static_cast<uint8_t>(i * 13);
    hw::move_text_cursor(3, 4);
    hw::print_text("kept");
}

TEST_F(HelpTest, EachPageShowsItsTextAtItsRows) {
    // Pages are numbered from 1 and this array from 0, hence the page - 1 below.
    const std::vector<std::string>* pages[] = {&kPage1, &kPage2, &kPage3,
                                               &kPage4, &kPage5, &kPage6};
    for (int page = 1; page <= 6; ++page) {
        SCOPED_TRACE(page);
        // Starts a new run for each page, so the trace holds the texts of this page alone.
        begin_script("");
        hw::screen.fill(9);
        editor::draw_help_page(page);
        EXPECT_EQ(texts_since(), *pages[page - 1]);
        // The page starts from a cleared screen: row 2 between header and first entry is empty.
        for (int x = 0; x < 320; ++x) EXPECT_EQ(editor_test::screen_at(x, 12), 0) << x;
    }
}

TEST_F(HelpTest, PagingAndRestore) {
    struct Case {
        const char* what;
        // Set straight in the latch array before the help opens, as if the key had been pressed
        // earlier and not yet used.
        bool enter_latched_before;  // an ENTER left latched by edit mode
        bool esc_latched_before;
        std::string script;
        // The text events of each page shown, in order. A page drawn twice or one page too many
        // makes the lists differ.
        std::vector<std::string> shown;
    };
    // A tap holds its key for 100 ms, and the wait leaves another 100 ms before the next one, so a
    // held key must not turn a second page. The click case does the same with the button: its
    // second click is held for 100 ms and still turns one page, from 2 to 3.
    const Case cases[] = {
        {"ENTER turns pages 1 to 5, ENTER on page 6 leaves", false, false,
         "tap Enter\nwait 100\ntap Enter\nwait 100\ntap Enter\nwait 100\ntap Enter\nwait 100\n"
         "tap Enter\nwait 100\ntap Enter",
         join({&kPage1, &kPage2, &kPage3, &kPage4, &kPage5, &kPage6})},
        {"a click turns a page as ENTER does", false, false,
         "press\nrelease\nwait 100\npress\nwait 100\nrelease\nwait 100\ntap Esc",
         join({&kPage1, &kPage2, &kPage3})},
        {"ESC on page 4 leaves", false, false,
         "tap Enter\nwait 100\ntap Enter\nwait 100\ntap Enter\nwait 100\ntap Esc",
         join({&kPage1, &kPage2, &kPage3, &kPage4})},
        {"ESC on page 2 leaves", false, false, "tap Enter\nwait 100\ntap Esc",
         join({&kPage1, &kPage2})},
        {"ESC on page 1 leaves", false, false, "tap Esc", join({&kPage1})},
        {"a latched ENTER turns page 1 at once", true, false, "wait 300\ntap Esc",
         join({&kPage1, &kPage2})},
        {"a latched ESC is dropped on entry", false, true, "wait 300\ntap Esc", join({&kPage1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops keys and latches left by the case before, which would otherwise turn or close a
        // page in this one.
        hw::reset_keyboard();
        // Scripted keys reach the key arrays while the handler is installed; without it they would
        // go to the typed-key queue.
        hw::install_keyboard();
        begin_script(c.script);
        put_picture_on_screen();
        // A full copy, taken after the picture is drawn and before the help draws over it.
        const hw::Canvas before = hw::screen;
        // Remembers where the trace stands now, so that what was noted while the picture was drawn
        // is not counted among the help's texts.
        const size_t from = editor_test::trace_size();
        // The two latches are treated differently: a waiting ENTER counts as the first page turn,
        // while a waiting ESC is thrown away, so the help does not close before it has been seen.
        hw::key_pressed[hw::scan::kEnter] = c.enter_latched_before ? 1 : 0;
        hw::key_pressed[hw::scan::kEsc] = c.esc_latched_before ? 1 : 0;
        // If the help missed its last key it would idle until the grace ran out and the backend
        // threw ProgramStop; that is reported here as a failure of this case.
        ASSERT_NO_THROW(editor::show_help());
        EXPECT_EQ(texts_since(from), c.shown);
        EXPECT_TRUE(hw::screen == before) << "the screen, text included, is put back";
        // The key that closed the help must not stay latched, or the code that runs next would
        // take it as a new press.
        EXPECT_EQ(hw::key_pressed[hw::scan::kEnter], 0);
        EXPECT_EQ(hw::key_pressed[hw::scan::kEsc], 0);
    }
}

TEST_F(HelpTest, LatchedEnterShowsPageTwoBeforeAnyKey) {
    // Given an ENTER still latched from edit mode
    hw::key_pressed[hw::scan::kEnter] = 1;
    // No key arrives in the first 500 ms, so a page 2 shown at time 0 can come from nothing but
    // the latch.
    begin_script("wait 500\ntap Esc");
    editor::show_help();
    // Then page 2 was on screen at once, long before the ESC
    EXPECT_EQ(editor_test::time_of(kPage2.front()), 0.0);
    // The help stayed open until the ESC, so the latched ENTER turned one page and did not close
    // it.
    EXPECT_GE(headless::now_us(), 500'000u);
}

}  // namespace
