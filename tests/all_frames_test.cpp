// tests/all_frames_test.cpp -- edit mode's keys for every frame at once: 5 with the arrows moves
// all offsets together, C copies the current frame's hit box to every frame where it stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/edit_mode.h"
#include "editor/move.h"
#include "hw/keyboard.h"
#include "sprite/frame_table.h"
#include "tests/editor_test_support.h"

namespace {

using editor_test::text_event;
using editor_test::texts_since;
using hw::key_held;
using hw::key_pressed;
namespace scan = hw::scan;

// Three frames of different sizes and offsets, all with images; frame 2 current.
void three_frames() {
    const sprite::FrameRecord records[] = {
        {-10, -30, 20, 30, 0, 0, 19, 29},
        {-4, -12, 8, 12, 1, 1, 6, 10},
        {-7, -20, 14, 20, 2, 3, 11, 18},
    };
    for (size_t i = 0; i < 3; ++i) {
        sprite::frame_records[i] = records[i];
        sprite::frame_blocks[i] = sprite::PixelBlock(
            static_cast<size_t>(records[i].width * records[i].height), uint8_t{9});
    }
    sprite::frame_count = 3;
    sprite::current_frame = 1;
}

std::vector<std::string> edit_tick() {
    const size_t from = editor_test::trace_size();
    editor::edit_tick();
    return texts_since(from);
}

TEST(AllFrames, FiveWithArrowsMovesEveryOffsetAtTheCursorSpeedOrOnePixelAPress) {
    editor_test::reset_editor_state();
    three_frames();
    // Held: each tick moves every frame by cursor_speed; the anchor stays.
    key_held[scan::k5] = 1;
    key_held[scan::kRight] = 1;
    key_held[scan::kUp] = 1;
    edit_tick();
    edit_tick();
    EXPECT_EQ(sprite::frame_records[0].rx, -10 + 6);
    EXPECT_EQ(sprite::frame_records[1].rx, -4 + 6);
    EXPECT_EQ(sprite::frame_records[2].rx, -7 + 6);
    EXPECT_EQ(sprite::frame_records[0].ry, -30 - 6);
    EXPECT_EQ(sprite::frame_records[2].ry, -20 - 6);
    EXPECT_EQ(sprite::frame_records[1].hx2, 6) << "hit boxes travel with their frames";
    EXPECT_EQ(editor::anchor_x, 50);
    EXPECT_EQ(editor::anchor_y, 50);

    // One-pixel steps: a press moves every frame by one, and is used up.
    key_held[scan::kRight] = 0;
    key_held[scan::kUp] = 0;
    editor::fine_step = 1;
    key_pressed[scan::kLeft] = 1;
    edit_tick();
    edit_tick();
    EXPECT_EQ(sprite::frame_records[0].rx, -10 + 5);
    EXPECT_EQ(sprite::frame_records[2].rx, -7 + 5);
    EXPECT_EQ(key_pressed[scan::kLeft], 0);

    // The anchor's guard holds for these moves as for 1's: at x 0, Left moves nothing.
    editor::anchor_x = 0;
    key_pressed[scan::kLeft] = 1;
    edit_tick();
    EXPECT_EQ(sprite::frame_records[0].rx, -10 + 5);
}

TEST(AllFrames, CCopiesTheHitBoxToEveryFrameAtTheSamePlaceAgainstTheAnchor) {
    editor_test::reset_editor_state("wait 100\ntap Y\n");
    three_frames();
    key_pressed[scan::kC] = 1;
    const auto texts = edit_tick();
    EXPECT_TRUE(
        editor_test::has_event(texts, text_event(5, 13, "Copy hit box to all 3 frames?(Y/N)")));
    // Frame 2's box from the anchor: (-4 + 1, -12 + 1) to (-4 + 6, -12 + 10).
    for (size_t i = 0; i < 3; ++i) {
        const sprite::FrameRecord& r = sprite::frame_records[i];
        EXPECT_EQ(r.rx + r.hx1, -3) << "frame " << i;
        EXPECT_EQ(r.ry + r.hy1, -11) << "frame " << i;
        EXPECT_EQ(r.rx + r.hx2, 2) << "frame " << i;
        EXPECT_EQ(r.ry + r.hy2, -2) << "frame " << i;
    }
    EXPECT_EQ(sprite::frame_records[0].hx1, 7);
    EXPECT_EQ(sprite::frame_records[2].hy2, 18);
}

TEST(AllFrames, CAnsweredNChangesNoFrame) {
    editor_test::reset_editor_state("wait 100\ntap N\n");
    three_frames();
    const auto records = sprite::frame_records;
    key_pressed[scan::kC] = 1;
    edit_tick();
    EXPECT_EQ(sprite::frame_records, records);
    EXPECT_EQ(key_pressed[scan::kC], 0);
}

}  // namespace
