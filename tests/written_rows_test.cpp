// tests/written_rows_test.cpp -- the copies that go over only the rows written since: after any
// drawing, the work canvas rebuilt from the background and the present to the screen give the
// very bytes and roles that whole copies give, and a write nobody noted is caught.
#include "hw/written_rows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "gfx/canvas.h"
#include "hw/roles.h"
#include "hw/text.h"
#include "hw/video.h"

namespace {

class WrittenRowsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hw::reset_video();
        hw::set_video_mode(hw::kGraphicsMode);
        gfx::work_canvas = std::make_unique<hw::Canvas>();
        gfx::background_canvas = std::make_unique<hw::Canvas>();
        hw::forget_copies();
        for (size_t i = 0; i < gfx::background_canvas->size(); ++i) {
            (*gfx::background_canvas)[i] = static_cast<uint8_t>(i * 7 + i / 320);
        }
        hw::note_canvas_written(*gfx::background_canvas);
        gfx::fill_canvas(*gfx::work_canvas, 0);
    }
    void TearDown() override {
        gfx::work_canvas.reset();
        gfx::background_canvas.reset();
        hw::forget_copies();
        hw::reset_video();
    }
    // One frame of capture mode: the picture, something drawn over it, presented, text on top.
    static void frame(const std::function<void()>& draw) {
        gfx::copy_canvas(*gfx::work_canvas, *gfx::background_canvas);
        draw();
        gfx::present();
        hw::move_text_cursor(1, 25);
        hw::print_text("(161,134)");
    }
    static bool roles_clear(const hw::RolePlane& plane) {
        for (hw::Role role : plane) {
            if (role != hw::Role::kNone) return false;
        }
        return true;
    }
};

struct Drawing {
    const char* what;
    std::function<void()> draw;
};

TEST_F(WrittenRowsTest, RebuiltAndPresentedFramesMatchWholeCopiesWhateverWasDrawn) {
    static const uint8_t kCursor[49] = {0, 0, 0, 1, 0, 0, 0, 0,  0, 0, 1, 0, 0, 0, 0, 0, 0,
                                        0, 0, 0, 0, 1, 1, 0, 15, 0, 1, 1, 0, 0, 0, 0, 0, 0,
                                        0, 0, 0, 0, 1, 0, 0, 0,  0, 0, 0, 1, 0, 0, 0};
    const std::vector<Drawing> drawings = {
        {"nothing", [] {}},
        {"the cursor",
         [] {
             gfx::blit_transparent(158, 131, 7, 7, *gfx::work_canvas, kCursor, hw::Role::kCursor);
         }},
        {"the cursor half off the top",
         [] {
             gfx::blit_transparent(40, -3, 7, 7, *gfx::work_canvas, kCursor, hw::Role::kCursor);
         }},
        {"a box", [] { gfx::draw_rect(10, 20, 200, 150, 15, hw::Role::kBoxSizing); }},
        {"a box with its corners swapped", [] { gfx::draw_rect(200, 150, 10, 20, 1); }},
        {"a box upside down", [] { gfx::draw_rect(10, 150, 200, 20, 1, hw::Role::kBoxPlaced); }},
        {"a box reaching off the canvas", [] { gfx::draw_rect(-5, 190, 400, 260, 3); }},
        {"a filled rectangle", [] { gfx::fill_rect(30, 60, 50, 20, 4, hw::Role::kHitBox); }},
        {"a crosshair", [] { gfx::draw_crosshair(50, 50, 7, hw::Role::kCrosshair); }},
        {"a crosshair's row only", [] { gfx::draw_crosshair(-4, 199, 7); }},
        {"a crosshair's column only", [] { gfx::draw_crosshair(319, 203, 7); }},
        {"a whole-canvas fill", [] { gfx::fill_canvas(*gfx::work_canvas, 9); }},
        {"a new picture in the background",
         [] {
             (*gfx::background_canvas)[100 * 320 + 5] ^= 0xFF;
             hw::note_rows_written(*gfx::background_canvas, 100, 1);
         }},
    };
    // Each drawing comes after every other, so each finds the rows the one before left.
    for (const Drawing& before : drawings) {
        for (const Drawing& drawing : drawings) {
            frame(before.draw);
            frame(drawing.draw);
            gfx::copy_canvas(*gfx::work_canvas, *gfx::background_canvas);
            EXPECT_EQ(*gfx::work_canvas, *gfx::background_canvas)
                << before.what << ", " << drawing.what;
            EXPECT_TRUE(roles_clear(gfx::work_roles)) << before.what << ", " << drawing.what;
            drawing.draw();
            gfx::present();
            EXPECT_EQ(hw::screen, *gfx::work_canvas) << before.what << ", " << drawing.what;
            EXPECT_EQ(hw::screen_roles, gfx::work_roles) << before.what << ", " << drawing.what;
        }
    }
}

TEST_F(WrittenRowsTest, AnUnchangedFrameWritesNoRowOfTheScreen) {
    const auto cursor = [] { gfx::draw_rect(100, 100, 106, 106, 15, hw::Role::kCursor); };
    frame(cursor);
    hw::note_screen_seen();
    frame(cursor);
    // The present and the text gave the screen the bytes it had: only the text's rows were
    // written again, and they came out as they were.
    hw::Rows text_rows;
    for (int row = 192; row < 200; ++row) text_rows.set(static_cast<size_t>(row));
    hw::Rows rows = hw::screen_rows_written();
    EXPECT_EQ(rows & ~text_rows, hw::Rows());
}

TEST_F(WrittenRowsTest, AWriteNobodyNotedStopsTheCopyWhenChecking) {
    setenv("FERNLEAF_CHECK_ROWS", "1", 1);
    frame([] {});
    EXPECT_DEATH(
        {
            (*gfx::background_canvas)[50 * 320 + 50] ^= 0xFF;  // not noted
            gfx::copy_canvas(*gfx::work_canvas, *gfx::background_canvas);
        },
        "written rows: a copied picture changed in a row nobody said was written");
}

}  // namespace
