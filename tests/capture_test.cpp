// tests/capture_test.cpp -- capturing the box on the background picture into the current frame:
// the pixels and record it gives, the overwrite question, the confirmation screen, and boxes that
// are reversed or reach off the canvas.
#include <gtest/gtest.h>

#include <memory>

#include "editor/capture_command.h"
#include "editor/capture_mode.h"
#include "gfx/canvas.h"
#include "sprite/frame_table.h"
#include "tests/headless_test_support.h"
#include "tests/sprite_test_support.h"

namespace {

using sprite::FrameRecord;
using sprite_test::begin_script;
using sprite_test::snapshot;
using sprite_test::text_event;
using sprite_test::traced;

constexpr const char* kDismiss = "wait 300\ntap Space\n";
constexpr const char* kYesThenDismiss = "wait 300\ntap Y\nwait 300\ntap Space\n";
constexpr const char* kNo = "wait 300\ntap N\n";

uint8_t background_pixel(int x, int y) {
    return static_cast<uint8_t>(x * 3 + y * 5);
}

class CaptureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sprite_test::reset_program_state();
        gfx::work_canvas = std::make_unique<hw::Layer>();
        gfx::background_canvas = std::make_unique<hw::Canvas>();
        // Colour 0 appears in it too (x * 3 + y * 5 is a multiple of 256 now and then).
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x)
                (*gfx::background_canvas)[y * 320 + x] = background_pixel(x, y);
        }
    }
    void TearDown() override {
        gfx::work_canvas.reset();
        gfx::background_canvas.reset();
        sprite::reset_frame_table();
    }

    static void capture(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::string& script) {
        editor::cursor_x = x1;
        editor::cursor_y = y1;
        editor::box_x2 = x2;
        editor::box_y2 = y2;
        editor::capture_state = editor::CaptureState::kPlaced;
        begin_script(script);
        editor::capture_frame();
    }

    // The background's pixels of columns x1..x2, rows y1..y2, row by row.
    static std::vector<uint8_t> box_pixels(int x1, int y1, int x2, int y2) {
        std::vector<uint8_t> pixels;
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) pixels.push_back(background_pixel(x, y));
        }
        return pixels;
    }
};

TEST_F(CaptureTest, CaptureIntoAFrameWithoutAnImageAsksNothing) {
    // Given the one empty frame and a box of 10 x 5 at (10, 20)
    // When it is captured and a key dismisses the result
    capture(10, 20, 19, 24, kDismiss);
    // Then frame 0 holds the box's pixels, 0 included, and a fresh record
    EXPECT_EQ(sprite::frame_blocks[0], box_pixels(10, 20, 19, 24));
    EXPECT_EQ(sprite::frame_records[0], (FrameRecord{0, 0, 10, 5, 0, 0, 9, 4}));
    EXPECT_EQ(sprite::frame_count, 1);
    EXPECT_EQ(sprite::current_frame, 0);
    // Only the success beep, and the message counts from 1
    EXPECT_FALSE(traced("tone 1000"));
    EXPECT_TRUE(traced("tone 2000"));
    EXPECT_TRUE(traced(text_event(2, 20, "Transpered to 1/1 frame successfuly!")));
    EXPECT_FALSE(traced(text_event(3, 12, "Do you want to OVERWRITE?(Y/N)")));
    // After the key the background picture is on the screen again; the box stays placed
    EXPECT_EQ(hw::screen, *gfx::background_canvas);
    EXPECT_EQ(*gfx::work_canvas, *gfx::background_canvas);
    EXPECT_EQ(editor::capture_state, editor::CaptureState::kPlaced);
    EXPECT_TRUE(sprite::frame_table_valid());
}

TEST_F(CaptureTest, ConfirmationScreenShowsOnlyTheImageWhereTheBoxWas) {
    headless_test::TempDir dir;
    editor::cursor_x = 100;
    editor::cursor_y = 30;
    editor::box_x2 = 139;
    editor::box_y2 = 59;
    begin_script("wait 200\nshot confirm\nwait 100\ntap Space\n", dir.path.string());
    editor::capture_frame();
    const auto shot = headless_test::read_png(dir.file("confirm.png"));
    ASSERT_TRUE(shot.ok);
    ASSERT_EQ(shot.pixels.size(), 64000u);
    for (int y = 0; y < 200; ++y) {
        if (y >= 152 && y < 160) continue;  // text row 20 carries the message
        for (int x = 0; x < 320; ++x) {
            const bool in_box = x >= 100 && x <= 139 && y >= 30 && y <= 59;
            const uint8_t expected = in_box ? background_pixel(x, y) : 0;
            ASSERT_EQ(shot.pixels[static_cast<size_t>(y * 320 + x)], expected) << x << "," << y;
        }
    }
}

TEST_F(CaptureTest, SecondCaptureAsksAndNoKeepsTheOldFrame) {
    // Given frame 0 captured and then adjusted in edit mode
    capture(10, 20, 19, 24, kDismiss);
    sprite::frame_records[0].rx = -7;
    sprite::frame_records[0].hx1 = 30;
    const auto before = snapshot();
    // When ENTER captures another box and the question is answered N
    hw::key_pressed[hw::scan::kY] = 1;  // pressed before: must not answer
    capture(50, 50, 60, 60, kNo);
    // Then the error beep sounded, the question showed, and the frame is as it was
    EXPECT_TRUE(traced("tone 1000"));
    EXPECT_TRUE(traced(text_event(30, 1, "1/1 Frame")));
    EXPECT_TRUE(traced(text_event(3, 11, "Sprite Image is already EXIST")));
    EXPECT_TRUE(traced(text_event(3, 12, "Do you want to OVERWRITE?(Y/N)")));
    EXPECT_FALSE(traced("tone 2000"));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CaptureTest, SecondCaptureAnsweredYesReplacesImageAndRecord) {
    capture(10, 20, 19, 24, kDismiss);
    sprite::frame_records[0].rx = -7;
    sprite::frame_records[0].hy2 = 99;
    capture(50, 40, 52, 47, kYesThenDismiss);
    EXPECT_EQ(sprite::frame_blocks[0], box_pixels(50, 40, 52, 47));
    EXPECT_EQ(sprite::frame_records[0], (FrameRecord{0, 0, 3, 8, 0, 0, 2, 7}));
    EXPECT_TRUE(traced(text_event(2, 20, "Transpered to 1/1 frame successfuly!")));
}

TEST_F(CaptureTest, CaptureFillsTheCurrentFrameOfSeveral) {
    sprite::frame_count = 3;
    sprite::current_frame = 1;
    capture(0, 0, 3, 3, kDismiss);
    EXPECT_TRUE(sprite::has_image(1));
    EXPECT_FALSE(sprite::has_image(0));
    EXPECT_TRUE(traced(text_event(2, 20, "Transpered to 2/3 frame successfuly!")));
}

TEST_F(CaptureTest, BoxesAreTakenInOrderAndClippedToTheCanvas) {
    struct Case {
        const char* what;
        int16_t x1, y1, x2, y2;  // as the user left the corners
        int cx1, cy1, cx2, cy2;  // the box that is captured
    };
    const Case cases[] = {
        {"one pixel", 5, 5, 5, 5, 5, 5, 5, 5},
        {"whole canvas", 0, 0, 319, 199, 0, 0, 319, 199},
        {"second corner left of and above the first", 30, 40, 20, 35, 20, 35, 30, 40},
        {"reversed across", 30, 40, 20, 45, 20, 40, 30, 45},
        {"top-left off the canvas", -3, -2, 4, 3, 0, 0, 4, 3},
        {"bottom-right off the canvas", 315, 195, 330, 210, 315, 195, 319, 199},
        {"reversed and off the canvas", 400, 250, 318, 198, 318, 198, 319, 199},
        {"corners at the 16-bit ends", -32768, -32768, 32767, 32767, 0, 0, 319, 199},
    };
    for (const Case& c : cases) {
        sprite_test::reset_program_state();
        capture(c.x1, c.y1, c.x2, c.y2, kDismiss);
        const int16_t w = static_cast<int16_t>(c.cx2 - c.cx1 + 1);
        const int16_t h = static_cast<int16_t>(c.cy2 - c.cy1 + 1);
        EXPECT_EQ(sprite::frame_records[0],
                  (FrameRecord{0, 0, w, h, 0, 0, static_cast<int16_t>(w - 1),
                               static_cast<int16_t>(h - 1)}))
            << c.what;
        EXPECT_EQ(sprite::frame_blocks[0], box_pixels(c.cx1, c.cy1, c.cx2, c.cy2)) << c.what;
        EXPECT_TRUE(sprite::frame_table_valid()) << c.what;
    }
    // The whole canvas is a block of 64000 bytes
    sprite_test::reset_program_state();
    capture(0, 0, 319, 199, kDismiss);
    EXPECT_EQ(sprite::frame_blocks[0].size(), 64000u);
}

TEST_F(CaptureTest, BoxWhollyOffTheCanvasIsRefusedWithTheErrorBeep) {
    struct Case {
        const char* what;
        int16_t x1, y1, x2, y2;
    };
    const Case cases[] = {
        {"left of and above", -10, -10, -1, -1},
        {"right of", 320, 0, 330, 10},
        {"below", 10, 200, 20, 220},
        {"reversed, left of", -1, 5, -9, 9},
    };
    for (const Case& c : cases) {
        sprite_test::reset_program_state();
        const auto before = snapshot();
        capture(c.x1, c.y1, c.x2, c.y2, "");
        EXPECT_EQ(snapshot(), before) << c.what;
        EXPECT_TRUE(traced("tone 1000")) << c.what;
        EXPECT_EQ(headless::trace_text().find("text"), std::string::npos) << c.what;
        EXPECT_EQ(headless::trace_text().find("present"), std::string::npos) << c.what;
    }
}

TEST_F(CaptureTest, OverwriteWithoutMemoryForTheNewImageKeepsTheOldOne) {
    capture(10, 20, 19, 24, kDismiss);
    const auto before = snapshot();
    sprite::allocation_failure_countdown = 0;
    capture(0, 0, 99, 99, kYesThenDismiss);
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(traced("tone 2000"));
}

}  // namespace
