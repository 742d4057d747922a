// tests/preview_test.cpp -- edit mode's playback (Space) on the frame clock and its rate keys,
// stopping on the frame shown, commands held off while playing, and the onion skin (O).
#include "editor/preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/edit_mode.h"
#include "editor/move.h"
#include "tests/editor_test_support.h"
#include "tests/sprite_test_support.h"

namespace {

using editor_test::screen_at;
using editor_test::text_event;
using editor_test::texts_since;
using hw::key_held;
using hw::key_pressed;
namespace scan = hw::scan;

class PreviewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        editor_test::reset_editor_state("wait 600000");  // ten minutes of virtual time to play in
        editor::anchor_x = 100;
        editor::anchor_y = 80;
    }

    // The frame wait of the tick before, then one tick of edit mode, as the mode loop runs
    // them. Returns the tick's result; `texts` holds what it printed.
    int tick() {
        hw::wait_frame(hw::ticks_per_frame);
        ticks_at_tick = hw::tick_count();  // time passes only at the tick's own waits
        const size_t from = editor_test::trace_size();
        const int result = editor::edit_tick();
        texts = texts_since(from);
        return result;
    }

    // The frame number the tick showed (1-based), from the frame counter, or 0.
    int shown() const {
        for (const std::string& t : texts) {
            int n = 0, count = 0;
            if (std::sscanf(t.c_str(), "text 30 1 \"%d/%d Frame\"", &n, &count) == 2) return n;
        }
        return 0;
    }

    bool printed(const std::string& event) const { return editor_test::has_event(texts, event); }

    std::vector<std::string> texts;
    uint32_t ticks_at_tick = 0;
};

// Frame i: 3 x 3 of colour 40 + i at (10 * i, 0) from the anchor, its hit box its outline.
void make_row_of_frames(int count) {
    for (int i = 0; i < count; ++i) {
        sprite::frame_records[static_cast<size_t>(i)] =
            sprite::FrameRecord{static_cast<int16_t>(10 * i), 0, 3, 3, 0, 0, 2, 2};
        sprite::frame_blocks[static_cast<size_t>(i)].assign(9, static_cast<uint8_t>(40 + i));
    }
    sprite::frame_count = static_cast<int16_t>(count);
}

TEST_F(PreviewTest, FramesShowInOrderAtTheRateOfTheFrameClock) {
    make_row_of_frames(3);
    sprite::current_frame = 1;
    key_pressed[scan::kSpace] = 1;
    std::vector<int> seen;
    uint32_t start = 0;
    for (int i = 0; i < 40; ++i) {
        tick();
        if (i == 0) start = ticks_at_tick;
        const uint32_t elapsed = ticks_at_tick - start;
        const int expected = static_cast<int>((1 + elapsed * 10 / 256) % 3);
        ASSERT_EQ(shown(), expected + 1) << "tick " << i;
        // The frame shown is drawn at its own offset inside its hit box, the others are not.
        for (int f = 0; f < 3; ++f) {
            EXPECT_EQ(screen_at(101 + 10 * f, 81), f == expected ? 40 + f : 0);
            EXPECT_EQ(screen_at(102 + 10 * f, 82), f == expected ? 5 : 0);
        }
        EXPECT_TRUE(printed(text_event(1, 25, "PLAY 10 FPS")));
        if (seen.empty() || seen.back() != expected) seen.push_back(expected);
        // The overlay is steady while playing: the crosshair on every tick.
        EXPECT_EQ(screen_at(0, 80), 1);
    }
    // 40 ticks of 12/256 s at 10 frames a second: 18 frames shown, in order, looping.
    ASSERT_GE(seen.size(), 17u);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], (seen[i - 1] + 1) % 3);
    EXPECT_TRUE(editor::preview_playing);
    EXPECT_EQ(sprite::current_frame, 1) << "the current frame changes only when play stops";
}

TEST_F(PreviewTest, EqualsAndMinusChangeTheRateWithinOneToThirty) {
    make_row_of_frames(2);
    key_pressed[scan::kSpace] = 1;
    tick();
    const struct {
        uint8_t key;
        int presses;
        const char* status;
    } steps[] = {
        {scan::kEquals, 1, "PLAY 11 FPS"},
        {scan::kEquals, 30, "PLAY 30 FPS"},
        {scan::kMinus, 5, "PLAY 25 FPS"},
        {scan::kMinus, 40, "PLAY 1 FPS"},
    };
    for (const auto& step : steps) {
        for (int i = 0; i < step.presses; ++i) {
            key_pressed[step.key] = 1;
            tick();
        }
        EXPECT_TRUE(printed(text_event(1, 25, step.status))) << step.status;
    }
    // The rate keys were not the cursor's speed keys while playing.
    EXPECT_EQ(editor::cursor_speed, 3);
}

TEST_F(PreviewTest, StoppingMakesTheFrameShownCurrentAndChangesNothingElse) {
    for (const uint8_t stop_key : {scan::kSpace, scan::kEsc}) {
        SCOPED_TRACE(int{stop_key});
        SetUp();
        make_row_of_frames(4);
        const sprite_test::TableSnapshot before = sprite_test::snapshot();
        key_pressed[scan::kSpace] = 1;
        tick();
        // Presses of commands while playing are dropped, not kept for later.
        key_pressed[scan::kA] = 1;
        key_pressed[scan::kDelete] = 1;
        key_pressed[scan::kF8] = 1;
        int last = 0;
        for (int i = 0; i < 200 && (last = shown()) != 3; ++i) tick();
        ASSERT_EQ(last, 3);
        key_pressed[stop_key] = 1;
        tick();
        EXPECT_FALSE(editor::preview_playing);
        EXPECT_EQ(sprite::current_frame, 2);
        tick();
        EXPECT_EQ(shown(), 3);
        sprite_test::TableSnapshot after = sprite_test::snapshot();
        after.current_frame = before.current_frame;
        EXPECT_TRUE(after == before) << "no frame added, deleted or changed";
        EXPECT_EQ(editor::show_info, 1);
    }
}

TEST_F(PreviewTest, AltXAndF10StopPlayAndWorkAsAlways) {
    make_row_of_frames(2);
    key_pressed[scan::kSpace] = 1;
    tick();
    key_pressed[scan::kF10] = 1;
    EXPECT_EQ(tick(), 1);
    EXPECT_FALSE(editor::preview_playing);
    key_pressed[scan::kSpace] = 1;
    tick();
    key_held[scan::kAlt] = 1;
    key_held[scan::kX] = 1;
    EXPECT_EQ(tick(), 0);
    EXPECT_FALSE(editor::preview_playing);
}

TEST_F(PreviewTest, PlayOnionAndSpeedKeysPressedWhileAQuestionOrTheHelpIsOpenDoNotActAfter) {
    struct Case {
        const char* what;
        uint8_t opens;       // the latch that opens it
        const char* closes;  // the key that closes it
    };
    const Case cases[] = {
        {"insert question answered N", scan::kInsert, "N"},
        {"insert question answered Y", scan::kInsert, "Y"},
        {"help left with ESC", scan::kF1, "Esc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor_test::reset_editor_state(std::string("wait 200\ntap Space\ntap O\ntap Equals\n") +
                                        "tap Minus\ntap Equals\ntap " + c.closes + "\nwait 600000");
        make_row_of_frames(2);
        const int16_t speed = editor::cursor_speed;
        key_pressed[c.opens] = 1;
        tick();
        // The tick after the question or help: no play, no ghost, no change of speed
        tick();
        tick();
        EXPECT_FALSE(editor::preview_playing);
        EXPECT_FALSE(printed(text_event(1, 25, "PLAY 10 FPS")));
        EXPECT_FALSE(editor::onion_skin);
        EXPECT_EQ(editor::cursor_speed, speed);
    }
}

TEST_F(PreviewTest, FrameWithoutImageShowsAsEditModeShowsOne) {
    make_row_of_frames(2);
    sprite::frame_blocks[1].clear();
    key_pressed[scan::kSpace] = 1;
    bool empty_seen = false;
    for (int i = 0; i < 40 && !empty_seen; ++i) {
        tick();
        if (shown() != 2) continue;
        empty_seen = true;
        EXPECT_TRUE(printed(text_event(19, 13, "NULL")));
        EXPECT_EQ(screen_at(100, 80), 1) << "only the crosshair at the anchor";
        EXPECT_EQ(screen_at(111, 81), 0);
    }
    EXPECT_TRUE(empty_seen);
}

TEST_F(PreviewTest, OnionSkinPutsThePreviousFrameUnderTheCurrentOnACheckerboard) {
    // Frame 0: 6 x 4 of colour 50 at (-20, -10), one see-through pixel; frame 1: 2 x 2 at (0, 0).
    sprite::PixelBlock ghost(24, 50);
    ghost[7] = 0;
    sprite::frame_records[0] = sprite::FrameRecord{-20, -10, 6, 4, 0, 0, 5, 3};
    sprite::frame_blocks[0] = ghost;
    sprite::frame_records[1] = sprite::FrameRecord{-19, -9, 2, 2, 0, 0, 1, 1};
    sprite::frame_blocks[1] = {60, 0, 60, 60};
    sprite::frame_count = 2;
    sprite::current_frame = 1;
    editor::show_info = 0;
    key_pressed[scan::kO] = 1;
    tick();
    ASSERT_TRUE(editor::onion_skin);
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 6; ++i) {
            const int x = 80 + i, y = 70 + j;
            const bool current = i >= 1 && i <= 2 && j >= 1 && j <= 2;
            const bool see_through = (j == 1 && i == 1);
            int want = 0;
            if (current) {
                // The current frame's own pixels; its see-through pixel shows the background
                // colour or the ghost under it.
                const bool clear = i == 2 && j == 1;
                want = clear ? ((x + y) % 2 == 0 && !see_through ? editor::kOnionColor : 8) : 60;
            } else if ((x + y) % 2 == 0 && !see_through) {
                want = editor::kOnionColor;
            }
            EXPECT_EQ(screen_at(x, y), want) << i << "," << j;
        }
    }
    key_pressed[scan::kO] = 1;
    tick();
    EXPECT_FALSE(editor::onion_skin);
    EXPECT_EQ(screen_at(80, 70), 0);
    // The first frame's ghost is the last frame.
    EXPECT_EQ(editor::onion_frame_of(0), 1);
}

TEST_F(PreviewTest, OnionSkinFollowsTheFrameShownWhilePlaying) {
    make_row_of_frames(3);
    editor::show_info = 0;
    key_pressed[scan::kO] = 1;
    tick();
    key_pressed[scan::kSpace] = 1;
    for (int i = 0; i < 40; ++i) {
        tick();
        const int s = shown() - 1;
        const int ghost = (s + 2) % 3;
        // The ghost's 3 x 3 block at its own offset: the checkerboard's even pixels.
        const int gx = 100 + 10 * ghost;
        EXPECT_EQ(screen_at(gx, 80), editor::kOnionColor) << "shown " << s;
        EXPECT_EQ(screen_at(gx + 1, 80), 0);
        EXPECT_EQ(screen_at(101 + 10 * s, 81), 40 + s);
    }
}

}  // namespace
