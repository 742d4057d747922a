// tests/capture_mode_test.cpp -- capture mode's tick: the arrow step rule at the canvas edges,
// speed and step keys, the box's state machine, the cursor, the status line and leaving the mode.
#include "editor/capture_mode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/mode_loop.h"
#include "editor/edit_mode.h"
#include "editor/move.h"
#include "hw/keyboard.h"
#include "hw/platform.h"
#include "sprite/frame_table.h"
#include "tests/editor_test_support.h"

namespace {

using editor::capture_state;
using editor::cursor_x;
using editor::cursor_y;
using editor::kStayInMode;
using editor_test::text_event;
using editor_test::texts_since;
using hw::key_held;
using hw::key_pressed;
namespace scan = hw::scan;

class CaptureModeTest : public ::testing::Test {
  protected:
    void SetUp() override { editor_test::reset_editor_state(); }

    // One tick; returns its result and keeps the texts it printed.
    int tick() {
        const size_t from = editor_test::trace_size();
        const int result = editor::capture_tick();
        texts = texts_since(from);
        return result;
    }
    // The status line the last tick printed (the text after the frame counter).
    std::string status_line() const { return texts.empty() ? "" : texts.back(); }

    std::vector<std::string> texts;
};

TEST_F(CaptureModeTest, HeldArrowPassesTheEdgeByLessThanOneStepAndStops) {
    // Given the cursor at x = 1, speed 3, Left held
    cursor_x = 1;
    editor::box_x2 = 1;
    key_held[scan::kLeft] = 1;
    // When one tick runs
    ASSERT_EQ(tick(), kStayInMode);
    // Then the cursor and the box's second corner are at -2, and the line shows it
    EXPECT_EQ(cursor_x, -2);
    EXPECT_EQ(editor::box_x2, -2);
    EXPECT_EQ(status_line(), text_event(1, 25, "(-2,134)"));
    // And only the part of the cursor on the canvas is drawn: its right arm at columns 0 and 1
    EXPECT_EQ(editor_test::screen_at(0, 134), 1);
    EXPECT_EQ(editor_test::screen_at(1, 134), 1);
    EXPECT_EQ(editor_test::screen_at(2, 134), 0);
    // And further ticks leave it there
    tick();
    tick();
    EXPECT_EQ(cursor_x, -2);
}

TEST_F(CaptureModeTest, ArrowStepRuleCases) {
    struct Case {
        const char* what;
        int16_t fine;
        int16_t speed;
        int16_t x;
        std::vector<uint8_t> held;
        int16_t expected_x;
    };
    const Case cases[] = {
        {"Right held near the right edge reaches 323 at speed 5", 0, 5, 318, {scan::kRight}, 323},
        {"Right held at 319 does nothing", 0, 5, 319, {scan::kRight}, 319},
        {"Left held at 0 does nothing", 0, 1, 0, {scan::kLeft}, 0},
        {"Left and Right held both act", 0, 3, 100, {scan::kLeft, scan::kRight}, 100},
        {"Left and Right held at 2: Left passes 0, so Right still acts",
         0,
         3,
         2,
         {scan::kLeft, scan::kRight},
         2},
        {"held arrows do nothing in one-pixel step", 1, 3, 100, {scan::kLeft}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor::reset_capture_mode();
        key_held.fill(0);
        editor::fine_step = c.fine;
        editor::cursor_speed = c.speed;
        cursor_x = c.x;
        editor::box_x2 = c.x;
        for (uint8_t code : c.held) key_held[code] = 1;
        tick();
        EXPECT_EQ(cursor_x, c.expected_x);
        EXPECT_EQ(editor::box_x2, c.expected_x);
    }
}

TEST_F(CaptureModeTest, FineStepPressAtTheEdgeStaysLatched) {
    // Given one-pixel step at x = 0 and a Left press
    editor::fine_step = 1;
    cursor_x = 0;
    key_pressed[scan::kLeft] = 1;
    // When a tick runs, the press cannot act and stays latched
    tick();
    EXPECT_EQ(cursor_x, 0);
    EXPECT_EQ(key_pressed[scan::kLeft], 1);
    // When Right is pressed later: 1 in that tick, and the old Left takes it back in the next
    key_pressed[scan::kRight] = 1;
    tick();
    EXPECT_EQ(cursor_x, 1);
    EXPECT_EQ(key_pressed[scan::kRight], 0);
    EXPECT_EQ(key_pressed[scan::kLeft], 1);
    tick();
    EXPECT_EQ(cursor_x, 0);
    EXPECT_EQ(key_pressed[scan::kLeft], 0);
}

TEST_F(CaptureModeTest, SpeedKeysStayWithinOneToFiveAndAreConsumed) {
    struct Case {
        int16_t from;
        uint8_t key;
        int presses;
        int16_t expected;
    };
    const Case cases[] = {
        {3, scan::kEquals, 3, 5},
        {5, scan::kEquals, 1, 5},
        {1, scan::kMinus, 1, 1},
        {3, scan::kMinus, 1, 2},
    };
    for (const Case& c : cases) {
        editor::cursor_speed = c.from;
        for (int i = 0; i < c.presses; ++i) {
            key_pressed[c.key] = 1;
            tick();
            EXPECT_EQ(key_pressed[c.key], 0);
        }
        EXPECT_EQ(editor::cursor_speed, c.expected) << int{c.from} << " " << int{c.key};
    }
}

TEST_F(CaptureModeTest, TabFlipsTheStepAndDropsLatchedArrows) {
    // Given arrow presses latched but not yet used
    key_pressed[scan::kLeft] = 1;
    key_pressed[scan::kDown] = 1;
    key_pressed[scan::kTab] = 1;
    // When TAB is taken
    tick();
    // Then the step is one pixel, and the old presses moved nothing
    EXPECT_EQ(editor::fine_step, 1);
    EXPECT_EQ(key_pressed[scan::kLeft], 0);
    EXPECT_EQ(key_pressed[scan::kDown], 0);
    EXPECT_EQ(cursor_x, 161);
    EXPECT_EQ(cursor_y, 134);
    // And a second TAB brings the held-arrow step back
    key_pressed[scan::kTab] = 1;
    tick();
    EXPECT_EQ(editor::fine_step, 0);
}

TEST_F(CaptureModeTest, StatusLineRow) {
    struct Case {
        editor::CaptureState state;
        int16_t y;
        int16_t y2;
        std::string line;
    };
    const Case cases[] = {
        {editor::CaptureState::kAiming, 170, 170, text_event(1, 25, "(161,170)")},
        {editor::CaptureState::kAiming, 171, 171, text_event(1, 1, "(161,171)")},
        {editor::CaptureState::kSizing, 171, 170, text_event(1, 25, "(161,171/161,170) L(1,0)")},
        {editor::CaptureState::kSizing, 10, 171, text_event(1, 1, "(161,10/161,171) L(1,162)")},
        {editor::CaptureState::kPlaced, 100, 171, text_event(1, 1, "(161,100/161,171) L(1,72)")},
        {editor::CaptureState::kPlaced, 180, 170, text_event(1, 25, "(161,180/161,170) L(1,-9)")},
    };
    for (const Case& c : cases) {
        capture_state = c.state;
        cursor_y = c.y;
        editor::box_y2 = c.y2;
        tick();
        EXPECT_EQ(status_line(), c.line);
        EXPECT_EQ(texts.front(), text_event(30, 1, "1/1 Frame"));
    }
}

TEST_F(CaptureModeTest, CursorDrawnOverThePicture) {
    // Given a picture of colour 7
    gfx::background_canvas->fill(7);
    // When a tick runs with the cursor at (161, 134)
    tick();
    // Then the cross shows with its centre of colour 15, arms of colour 1 and the picture between
    EXPECT_EQ(editor_test::screen_at(161, 134), 15);
    for (int d : {2, 3}) {
        EXPECT_EQ(editor_test::screen_at(161 - d, 134), 1);
        EXPECT_EQ(editor_test::screen_at(161 + d, 134), 1);
        EXPECT_EQ(editor_test::screen_at(161, 134 - d), 1);
        EXPECT_EQ(editor_test::screen_at(161, 134 + d), 1);
    }
    EXPECT_EQ(editor_test::screen_at(160, 134), 7);
    EXPECT_EQ(editor_test::screen_at(161, 133), 7);
    EXPECT_EQ(editor_test::screen_at(162, 135), 7);
    EXPECT_EQ(editor_test::screen_at(161, 130), 7);
}

TEST_F(CaptureModeTest, BoxStatesWithEnterAndEsc) {
    // ENTER starts the box: outline in colour 15, the arrows size it from the fixed first corner
    key_pressed[scan::kEnter] = 1;
    key_held[scan::kRight] = 1;
    key_held[scan::kDown] = 1;
    tick();
    EXPECT_EQ(capture_state, editor::CaptureState::kSizing);
    EXPECT_EQ(key_pressed[scan::kEnter], 0);
    EXPECT_EQ(cursor_x, 161);
    EXPECT_EQ(editor::box_x2, 164);
    EXPECT_EQ(editor::box_y2, 137);
    EXPECT_EQ(editor_test::screen_at(164, 137), 15);
    EXPECT_EQ(editor_test::screen_at(161, 134), 15);
    EXPECT_EQ(editor_test::screen_at(162, 135), 0);  // an outline, not a fill
    // ENTER fixes it: outline in colour 1, the arrows move both corners
    key_held.fill(0);
    key_pressed[scan::kEnter] = 1;
    key_held[scan::kLeft] = 1;
    tick();
    EXPECT_EQ(capture_state, editor::CaptureState::kPlaced);
    EXPECT_EQ(cursor_x, 158);
    EXPECT_EQ(editor::box_x2, 161);
    EXPECT_EQ(editor_test::screen_at(158, 134), 1);
    EXPECT_EQ(editor_test::screen_at(161, 137), 1);
    // ESC held falls back to aiming in the same tick: the cursor is drawn again, no box
    key_held.fill(0);
    key_held[scan::kEsc] = 1;
    tick();
    EXPECT_EQ(capture_state, editor::CaptureState::kAiming);
    EXPECT_EQ(editor_test::screen_at(158, 134), 15);
    EXPECT_EQ(editor_test::screen_at(161, 137), 0);
    // ESC in state 0 does nothing; ENTER while ESC is held starts a box that the next tick drops
    tick();
    EXPECT_EQ(capture_state, editor::CaptureState::kAiming);
    key_pressed[scan::kEnter] = 1;
    tick();
    EXPECT_EQ(capture_state, editor::CaptureState::kSizing);
    tick();
    EXPECT_EQ(capture_state, editor::CaptureState::kAiming);
    // The box kept its size and direction while aiming
    EXPECT_EQ(editor::box_x2 - cursor_x, 3);
    EXPECT_EQ(editor::box_y2 - cursor_y, 3);
}

TEST_F(CaptureModeTest, ThirdEnterCapturesTheBoxIntoTheCurrentFrame) {
    // Given a picture and a box of 3 x 2 at (10, 20)
    for (size_t i = 0; i < gfx::background_canvas->size(); ++i) {
        (*gfx::background_canvas)[i] = static_cast<uint8_t>(i % 251 + 1);
    }
    cursor_x = 10;
    cursor_y = 20;
    editor::box_x2 = 12;
    editor::box_y2 = 21;
    // The capture shows its result and waits for any key
    editor_test::begin_script("wait 500\ntap Space");
    // When ENTER starts, fixes and sends the box
    for (int i = 0; i < 3; ++i) {
        key_pressed[scan::kEnter] = 1;
        ASSERT_NO_THROW(tick());
    }
    // Then frame 0 holds the box's pixels, and the box stays placed
    EXPECT_EQ(capture_state, editor::CaptureState::kPlaced);
    ASSERT_TRUE(sprite::has_image(0));
    EXPECT_EQ(sprite::frame_records[0].width, 3);
    EXPECT_EQ(sprite::frame_records[0].height, 2);
    EXPECT_EQ(sprite::frame_blocks[0][0], (*gfx::background_canvas)[20 * 320 + 10]);
    EXPECT_EQ(sprite::frame_blocks[0][5], (*gfx::background_canvas)[21 * 320 + 12]);
}

TEST_F(CaptureModeTest, AltXComesBeforeF10) {
    key_held[scan::kAlt] = 1;
    key_held[scan::kX] = 1;
    key_pressed[scan::kF10] = 1;
    EXPECT_EQ(tick(), 0);
    EXPECT_EQ(key_pressed[scan::kF10], 1);
    EXPECT_EQ(app::run_mode(app::kCaptureMode), 0);
}

TEST_F(CaptureModeTest, F10ClearsExactlyItsThirteenLatches) {
    const std::vector<uint8_t> cleared = {
        scan::kF10, scan::kSpace, scan::kEnter, scan::kEsc,  scan::kTab,    scan::kF8,    scan::kF5,
        scan::kUp,  scan::kDown,  scan::kRight, scan::kLeft, scan::kInsert, scan::kDelete};
    // Given every key latched
    key_pressed.fill(1);
    // When a tick runs
    EXPECT_EQ(tick(), 1);
    // Then the thirteen are clear and every other latch is kept
    for (int code = 0; code < hw::kKeyCount; ++code) {
        const bool in_list =
            std::find(cleared.begin(), cleared.end(), static_cast<uint8_t>(code)) != cleared.end();
        EXPECT_EQ(key_pressed[static_cast<size_t>(code)], in_list ? 0 : 1) << code;
    }
}

// The request line a command prints before its file-name prompt, among the tick's texts.
bool asked(const std::vector<std::string>& texts, const std::string& request) {
    for (const std::string& t : texts) {
        if (t.find("\"" + request + "\"") != std::string::npos) return true;
    }
    return false;
}

TEST_F(CaptureModeTest, CommandKeysStartTheirCommands) {
    struct Case {
        const char* what;
        uint8_t key;
        bool held;  // read as held; otherwise a latch the tick clears first
        std::string request;
    };
    const Case cases[] = {
        {"S held saves the sprite", scan::kS, true, "Enter file name to save Sprite"},
        {"L held loads a sprite", scan::kL, true, "Enter file name to load Sprite"},
        {"F3 loads a picture", scan::kF3, false, "Enter file name to load picture"},
        {"F5 saves the palette", scan::kF5, false, "Enter file name to Save PALETTE"},
        {"F6 loads a palette", scan::kF6, false, "Enter file name to load PALETTE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hw::reset_keyboard();
        hw::install_keyboard();
        (c.held ? key_held : key_pressed)[c.key] = 1;
        editor_test::begin_script("tap Esc");  // cancels the prompt
        ASSERT_NO_THROW(tick());
        EXPECT_TRUE(asked(texts, c.request));
        EXPECT_EQ(key_pressed[c.key], 0);
    }
}

TEST_F(CaptureModeTest, F3OrF6PressedInEditModeRunsInTheFirstTickF5IsDropped) {
    struct Case {
        uint8_t key;
        std::string request;
        bool runs;
    };
    const Case cases[] = {
        {scan::kF3, "Enter file name to load picture", true},
        {scan::kF6, "Enter file name to load PALETTE", true},
        {scan::kF5, "Enter file name to Save PALETTE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        hw::reset_keyboard();
        hw::install_keyboard();
        // Given the key pressed in edit mode, then F10
        key_pressed[c.key] = 1;
        key_pressed[scan::kF10] = 1;
        ASSERT_EQ(editor::edit_tick(), 1);
        // When capture mode runs its first tick
        editor_test::begin_script("tap Esc");
        ASSERT_NO_THROW(tick());
        EXPECT_EQ(asked(texts, c.request), c.runs);
    }
}

TEST_F(CaptureModeTest, F1ShowsHelpAndDropsAnF1PressedMeanwhile) {
    // Given F1 pressed, and pressed again while the help is shown, which ESC then leaves
    key_pressed[scan::kF1] = 1;
    editor_test::begin_script("wait 100\ntap F1\nwait 100\ntap Esc");
    ASSERT_NO_THROW(tick());
    EXPECT_TRUE(
        editor_test::has_event(texts, text_event(1, 1, "      ======= HELP 1/3 =======\\n\\n")));
    EXPECT_EQ(key_pressed[scan::kF1], 0);
    // When the next tick runs, no help is shown
    ASSERT_NO_THROW(tick());
    EXPECT_FALSE(
        editor_test::has_event(texts, text_event(1, 1, "      ======= HELP 1/3 =======\\n\\n")));
}

TEST_F(CaptureModeTest, RunsAtTwelveClockTicksATick) {
    // When the mode runs until F10 arrives one second later
    editor_test::begin_script("wait 1000\ntap F10");
    EXPECT_EQ(app::run_mode(app::kCaptureMode), 1);
    // Then it presented about 21.3 pictures a second: one every 12/256 s
    int presents = 0;
    for (const std::string& e : editor_test::events_since()) presents += e == "present" ? 1 : 0;
    EXPECT_GE(presents, 21);
    EXPECT_LE(presents, 23);
}

}  // namespace
