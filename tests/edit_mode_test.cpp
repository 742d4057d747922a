// tests/edit_mode_test.cpp -- edit mode's tick: the frame at the anchor over its background
// colour, the five move routines and their guards, the blinking overlay, the info line.
#include "editor/edit_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/mode_loop.h"
#include "editor/capture_mode.h"
#include "editor/move.h"
#include "hw/keyboard.h"
#include "sprite/frame_table.h"
#include "tests/editor_test_support.h"

namespace {

using editor::anchor_x;
using editor::anchor_y;
using editor::kStayInMode;
using editor_test::screen_at;
using editor_test::text_event;
using editor_test::texts_since;
using hw::key_held;
using hw::key_pressed;
namespace scan = hw::scan;

class EditModeTest : public ::testing::Test {
  protected:
    void SetUp() override { editor_test::reset_editor_state(); }

    int tick() {
        const size_t from = editor_test::trace_size();
        const int result = editor::edit_tick();
        texts = texts_since(from);
        return result;
    }

    // Frame 0 gets a 4 x 3 image: colour 20 + i for pixel i, pixel 5 transparent.
    static sprite::FrameRecord& give_frame_image() {
        std::vector<uint8_t> block(12);
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(20 + i);
        block[5] = 0;
        sprite::frame_blocks[0].assign(block.begin(), block.end());
        sprite::frame_records[0] = sprite::FrameRecord{0, 0, 4, 3, 0, 0, 3, 2};
        return sprite::frame_records[0];
    }

    std::vector<std::string> texts;
};

TEST_F(EditModeTest, BackspaceStepsThroughSeventeenColours) {
    std::vector<int> seen;
    for (int i = 0; i < 9; ++i) {
        key_pressed[scan::kBackspace] = 1;
        tick();
        EXPECT_EQ(key_pressed[scan::kBackspace], 0);
        seen.push_back(editor::bg_color);
    }
    EXPECT_EQ(seen, (std::vector<int>{9, 10, 11, 12, 13, 14, 15, 16, 0}));
}

TEST_F(EditModeTest, AnchorPassesTheEdgeByLessThanOneStepAndStops) {
    // Given the anchor at x = 2, speed 5, Left held
    anchor_x = 2;
    editor::cursor_speed = 5;
    key_held[scan::kLeft] = 1;
    // When ticks run
    tick();
    EXPECT_EQ(anchor_x, -3);
    tick();
    EXPECT_EQ(anchor_x, -3);
    // Then on the tick the overlay draws, only the crosshair's horizontal line is on the canvas
    EXPECT_EQ(editor::blink_phase, 1);
    for (int x = 0; x < 320; ++x) EXPECT_EQ(screen_at(x, 50), 1) << x;
    EXPECT_EQ(screen_at(0, 49), 0);
    EXPECT_EQ(screen_at(0, 51), 0);
}

TEST_F(EditModeTest, FrameFieldRoutines) {
    struct Case {
        const char* what;
        int16_t fine;
        int16_t anchor;
        std::vector<uint8_t> held;
        std::vector<uint8_t> pressed;
        sprite::FrameRecord expected;  // from rx 0, ry 0, 4 x 3, hit box (0,0)-(3,2), speed 3
        int16_t expected_anchor;
    };
    const Case cases[] = {
        {"1 and Left at anchor x 0 leaves rx",
         0,
         0,
         {scan::k1, scan::kLeft},
         {},
         {0, 0, 4, 3, 0, 0, 3, 2},
         0},
        {"1 and Right at anchor x 0 moves rx",
         0,
         0,
         {scan::k1, scan::kRight},
         {},
         {3, 0, 4, 3, 0, 0, 3, 2},
         0},
        {"1 and Down moves ry, not the anchor",
         0,
         50,
         {scan::k1, scan::kDown},
         {},
         {0, 3, 4, 3, 0, 0, 3, 2},
         50},
        {"2 moves the whole hit box",
         0,
         50,
         {scan::k2, scan::kUp},
         {},
         {0, 0, 4, 3, 0, -3, 3, -1},
         50},
        {"2 and 3 held: Left moves hx1 twice and hx2 once",
         0,
         50,
         {scan::k2, scan::k3, scan::kLeft},
         {},
         {0, 0, 4, 3, -6, 0, 0, 2},
         50},
        {"4 moves the second corner",
         0,
         50,
         {scan::k4, scan::kRight},
         {},
         {0, 0, 4, 3, 0, 0, 6, 2},
         50},
        {"1 and 2 held: Left moves both",
         0,
         50,
         {scan::k1, scan::k2, scan::kLeft},
         {},
         {-3, 0, 4, 3, -3, 0, 0, 2},
         50},
        {"one-pixel step: the first routine takes the press",
         1,
         50,
         {scan::k1, scan::k2},
         {scan::kLeft},
         {-1, 0, 4, 3, 0, 0, 3, 2},
         50},
        {"no digit held: the anchor moves, the frame stays",
         0,
         50,
         {scan::kLeft},
         {},
         {0, 0, 4, 3, 0, 0, 3, 2},
         47},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        key_held.fill(0);
        key_pressed.fill(0);
        editor::fine_step = c.fine;
        anchor_x = c.anchor;
        give_frame_image();
        for (uint8_t code : c.held) key_held[code] = 1;
        for (uint8_t code : c.pressed) key_pressed[code] = 1;
        tick();
        EXPECT_EQ(sprite::frame_records[0], c.expected);
        EXPECT_EQ(anchor_x, c.expected_anchor);
    }
}

TEST_F(EditModeTest, OffsetsWrapAsSixteenBits) {
    // Given rx at the top of its range and 1 with Right held at speed 1
    sprite::FrameRecord& r = give_frame_image();
    r.rx = 32767;
    r.hx2 = -32768;
    editor::cursor_speed = 1;
    key_held[scan::k1] = 1;
    key_held[scan::kRight] = 1;
    tick();
    EXPECT_EQ(r.rx, -32768);
    // And the hit box's second corner wraps the other way
    key_held.fill(0);
    key_held[scan::k4] = 1;
    key_held[scan::kLeft] = 1;
    tick();
    EXPECT_EQ(r.hx2, 32767);
    EXPECT_EQ(texts.back(), text_event(1, 25, "RXY(-32768,0) HXY(0,0)(32767,2)"));
}

TEST_F(EditModeTest, FrameDrawnAtTheAnchorPlusItsOffsetOverTheBackgroundColour) {
    // Given a frame with offset (-10, 5) and the anchor at (50, 50)
    sprite::FrameRecord& r = give_frame_image();
    r.rx = -10;
    r.ry = 5;
    editor::show_info = 0;
    tick();
    // Then its pixels start at (40, 55), and its transparent pixel shows bg_color 8
    EXPECT_EQ(screen_at(40, 55), 20);
    EXPECT_EQ(screen_at(43, 55), 23);
    EXPECT_EQ(screen_at(41, 56), 8);
    EXPECT_EQ(screen_at(43, 57), 31);
    EXPECT_EQ(screen_at(44, 55), 0);
    EXPECT_EQ(screen_at(39, 55), 0);
    EXPECT_EQ(texts.back(), text_event(1, 25, "RXY(-10,5) HXY(0,0)(3,2)"));
}

TEST_F(EditModeTest, OverlayBlinksAndF8StopsIt) {
    // Given a frame whose hit box corner lies at (52, 51)
    sprite::FrameRecord& r = give_frame_image();
    r.hx1 = 2;
    r.hy1 = 1;
    auto crosshair_shown = [] { return screen_at(0, 50) == 1 && screen_at(50, 0) == 1; };
    auto hit_box_shown = [] { return screen_at(52, 51) == 5; };
    // The first tick shows no overlay, the second does, the third not
    tick();
    EXPECT_FALSE(crosshair_shown());
    EXPECT_FALSE(hit_box_shown());
    tick();
    EXPECT_TRUE(crosshair_shown());
    EXPECT_TRUE(hit_box_shown());
    tick();
    EXPECT_FALSE(crosshair_shown());
    tick();
    EXPECT_TRUE(crosshair_shown());
    // F8 hides it at once and the phase stays where it was
    key_pressed[scan::kF8] = 1;
    tick();
    EXPECT_EQ(editor::show_info, 0);
    EXPECT_EQ(key_pressed[scan::kF8], 0);
    EXPECT_FALSE(crosshair_shown());
    tick();
    tick();
    EXPECT_EQ(editor::blink_phase, 1);
    // F8 again continues from that phase: the next tick flips it to 0, the one after shows
    key_pressed[scan::kF8] = 1;
    tick();
    EXPECT_FALSE(crosshair_shown());
    tick();
    EXPECT_TRUE(crosshair_shown());
}

TEST_F(EditModeTest, FrameWithoutAnImageShowsNull) {
    // Given frame 0 without an image, with 1 and Left held
    key_held[scan::k1] = 1;
    key_held[scan::kLeft] = 1;
    tick();
    // Then "NULL" shows instead of the info line, and the anchor does not move
    EXPECT_EQ(texts, (std::vector<std::string>{text_event(30, 1, "1/1 Frame"),
                                               text_event(19, 13, "NULL")}));
    EXPECT_EQ(anchor_x, 50);
    EXPECT_EQ(sprite::frame_records[0], sprite::FrameRecord{});
}

TEST_F(EditModeTest, FileCommandsAskForTheirNamesAsInCaptureMode) {
    struct Case {
        uint8_t key;
        bool held;  // S and L act while held, the others on a press
        std::string prompt;
    };
    const Case cases[] = {
        {scan::kS, true, text_event(3, 12, "Enter file name to save Sprite")},
        {scan::kL, true, text_event(8, 12, "Enter file name to load Sprite")},
        {scan::kF3, false, text_event(8, 12, "Enter file name to load picture")},
        {scan::kF5, false, text_event(3, 12, "Enter file name to Save PALETTE")},
        {scan::kF6, false, text_event(3, 12, "Enter file name to load PALETTE")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.key});
        editor_test::reset_editor_state("wait 200\ntap Esc\nwait 2000");
        give_frame_image();
        gfx::background_canvas->fill(77);  // a picture that edit mode never shows
        (c.held ? key_held : key_pressed)[c.key] = 1;
        // When a tick runs and ESC gives the prompt up
        EXPECT_EQ(tick(), kStayInMode);
        // Then the prompt asked, and the tick ended on edit mode's screen: its frame at the anchor
        EXPECT_TRUE(editor_test::has_event(texts, c.prompt));
        EXPECT_EQ(key_pressed[c.key], 0);
        EXPECT_EQ(screen_at(anchor_x + 2, anchor_y + 1), 26);
        EXPECT_EQ(screen_at(200, 150), 0);
    }
}

TEST_F(EditModeTest, AltXComesBeforeF10AndF10ClearsItsThirteen) {
    key_held[scan::kAlt] = 1;
    key_held[scan::kX] = 1;
    key_pressed[scan::kF10] = 1;
    EXPECT_EQ(tick(), 0);
    EXPECT_EQ(key_pressed[scan::kF10], 1);

    // F10 leaves; F3, F6 and Backspace stay latched for the other mode, F5 and F8 are dropped
    key_held.fill(0);
    key_pressed.fill(0);
    for (uint8_t code :
         {scan::kF10, scan::kF3, scan::kF5, scan::kF6, scan::kF8, scan::kBackspace}) {
        key_pressed[code] = 1;
    }
    EXPECT_EQ(app::run_mode(app::kEditMode), 1);
    EXPECT_EQ(key_pressed[scan::kF3], 1);
    EXPECT_EQ(key_pressed[scan::kF6], 1);
    EXPECT_EQ(key_pressed[scan::kBackspace], 1);
    EXPECT_EQ(key_pressed[scan::kF5], 0);
    EXPECT_EQ(key_pressed[scan::kF8], 0);
    EXPECT_EQ(editor::show_info, 1);
}

TEST_F(EditModeTest, ReturnsOnF10AfterRunningTicks) {
    editor_test::begin_script("wait 300\ntap F10");
    EXPECT_EQ(app::run_mode(app::kEditMode), 1);
    EXPECT_GE(headless::now_us(), 300'000u);
}

}  // namespace
