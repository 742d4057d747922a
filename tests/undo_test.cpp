// tests/undo_test.cpp -- undo and redo through the keys of both modes: a capture, a delete, a held
// move (one step however long), a load (palette included), past the first step; the window's
// close over unsaved work; the title that follows the sprite's name and state.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/mode_loop.h"
#include "editor/capture_mode.h"
#include "editor/history.h"
#include "editor/picture_view.h"
#include "editor/recovery.h"
#include "editor/window_title.h"
#include "files/file_io.h"
#include "files/palette_file.h"
#include "files/sprite_file.h"
#include "hw/clock.h"
#include "hw/close_request.h"
#include "hw/platform.h"
#include "hw/video.h"
#include "hw/window_title.h"
#include "tests/editor_test_support.h"
#include "tests/headless_test_support.h"
#include "tests/sprite_test_support.h"
#include "tests/sprite_tool_test_support.h"

namespace {

using sprite_test::snapshot;
using sprite_test::TableSnapshot;

constexpr char kUndo[] = "down Ctrl\ntap Z\nup Ctrl\nwait 200\n";
constexpr char kRedo[] = "down Ctrl\ntap Y\nup Ctrl\nwait 200\n";
constexpr char kRedoShiftZ[] = "down Ctrl\ndown LShift\ntap Z\nup LShift\nup Ctrl\nwait 200\n";

class UndoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        editor_test::reset_editor_state();
        for (size_t i = 0; i < gfx::background_canvas->size(); ++i) {
            (*gfx::background_canvas)[i] = static_cast<uint8_t>(i * 13 % 255 + 1);
        }
    }

    // A new virtual run, its clock from its start.
    static void begin(const std::string& script) {
        editor_test::begin_script(script);
        hw::reset_clock();
        hw::start_clock(8);
        hw::ticks_per_frame = 12;
    }

    // The mode's ticks until the script has run out; what the trace shows then.
    std::string run(uint8_t mode, const std::string& script) {
        begin(script);
        try {
            app::run_mode(mode);
        } catch (const hw::ProgramStop&) {
        }
        return headless::trace_text();
    }
};

bool has(const std::string& trace, const std::string& event) {
    return trace.find(" " + event + "\n") != std::string::npos;
}

TEST_F(UndoTest, CaptureAndDeleteAreUndoneAndRedoneStepByStepPastTheFirst) {
    sprite_test::make_frames(3);
    editor::start_history();
    const TableSnapshot start = snapshot();
    run(app::kCaptureMode, "tap Delete\nwait 100\ntap Y\nwait 200\n");
    const TableSnapshot deleted = snapshot();
    ASSERT_EQ(deleted.frame_count, 2);
    // A 4 x 1 box captured over the frame's image (Y to the overwrite question).
    run(app::kCaptureMode,
        "tap Tab\ntap Enter\nwait 100\ntap Right\nwait 100\ntap Right\nwait 100\ntap Right\n"
        "wait 100\ntap Enter\nwait 100\ntap Enter\nwait 200\ntap Y\nwait 300\ntap Space\n"
        "wait 200\n");
    const TableSnapshot captured = snapshot();
    ASSERT_NE(captured, deleted);

    std::string trace = run(app::kCaptureMode, kUndo);
    EXPECT_EQ(snapshot(), deleted);
    EXPECT_TRUE(has(trace, editor_test::text_event(3, 23, "UNDO! : <Capture>"))) << trace;
    trace = run(app::kCaptureMode, kUndo);
    EXPECT_EQ(snapshot(), start);
    EXPECT_TRUE(has(trace, editor_test::text_event(3, 23, "UNDO! : <Delete frame>")));
    // Nothing more to undo: the short beep, nothing changes.
    trace = run(app::kCaptureMode, kUndo);
    EXPECT_EQ(snapshot(), start);
    EXPECT_TRUE(has(trace, "tone 1000"));
    EXPECT_EQ(trace.find("UNDO!"), std::string::npos);

    trace = run(app::kCaptureMode, kRedo);
    EXPECT_EQ(snapshot(), deleted);
    EXPECT_TRUE(has(trace, editor_test::text_event(3, 23, "REDO! : <Delete frame>")));
    run(app::kCaptureMode, kRedoShiftZ);
    EXPECT_EQ(snapshot(), captured);
    // Nothing more to redo.
    trace = run(app::kCaptureMode, kRedo);
    EXPECT_EQ(snapshot(), captured);
    EXPECT_TRUE(has(trace, "tone 1000"));
}

TEST_F(UndoTest, AHeldMoveIsOneStepHoweverLongTheKeysStayDown) {
    sprite_test::make_frames(2);
    editor::start_history();
    const TableSnapshot start = snapshot();
    // 1 held with Right, then Down: the offset moves over many ticks, one step.
    run(app::kEditMode,
        "down 1\nwait 100\ndown Right\nwait 400\nup Right\ndown Down\nwait 300\nup Down\n"
        "wait 100\nup 1\nwait 200\n");
    const TableSnapshot moved = snapshot();
    ASSERT_GT(moved.records[0].rx, 6);
    ASSERT_GT(moved.records[0].ry, 3);
    // Then 2 held with Left moves the hit box: a second step.
    run(app::kEditMode, "down 2\nwait 100\ndown Left\nwait 300\nup Left\nup 2\nwait 200\n");
    ASSERT_NE(snapshot().records[0].hx1, moved.records[0].hx1);
    EXPECT_EQ(editor::undo_steps_available(), 2);

    std::string trace = run(app::kEditMode, kUndo);
    EXPECT_EQ(snapshot(), moved);
    EXPECT_TRUE(has(trace, editor_test::text_event(3, 23, "UNDO! : <Hit box move>")));
    trace = run(app::kEditMode, kUndo);
    EXPECT_EQ(snapshot(), start);
    EXPECT_TRUE(has(trace, editor_test::text_event(3, 23, "UNDO! : <Offset move>")));
}

TEST_F(UndoTest, ALoadOverUnsavedWorkIsUndoneWithItsPalette) {
    headless_test::TempDir dir;
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    // b.spr (one frame) with b.pal beside it.
    sprite_test::make_frames(1);
    ASSERT_EQ(files::save_sprite("b.spr"), 0);
    hw::Palette other{};
    for (size_t i = 0; i < other.size(); ++i) other[i] = static_cast<uint8_t>(i % 61);
    ASSERT_TRUE(files::save_palette_file("b.pal", other));

    sprite_test::reset_program_state();
    editor_test::reset_editor_state();
    sprite_test::make_frames(3);
    editor::start_history();
    const TableSnapshot start = snapshot();
    const hw::Palette start_palette = hw::current_palette;
    // A frame deleted (unsaved), then L b.spr answering N to the question.
    run(app::kCaptureMode,
        "tap Delete\nwait 100\ntap Y\nwait 200\ntap L\nwait 200\ntap N\nwait 200\n"
        "type \"b.spr\"\ntap Enter\nwait 300\ntap Space\nwait 200\n");
    ASSERT_EQ(sprite::frame_count, 1);
    EXPECT_EQ(hw::current_palette, other);
    EXPECT_FALSE(editor::sprite_unsaved());

    const std::string trace = run(app::kCaptureMode, kUndo);
    EXPECT_TRUE(has(trace, editor_test::text_event(3, 23, "UNDO! : <Load sprite>")));
    EXPECT_EQ(sprite::frame_count, 2);
    EXPECT_EQ(hw::current_palette, start_palette);
    EXPECT_TRUE(editor::sprite_unsaved());
    run(app::kCaptureMode, kUndo);
    EXPECT_EQ(snapshot(), start);
    std::filesystem::current_path(before);
}

TEST_F(UndoTest, GridCaptureAndKeyColourAreOneStepEachWithThePictureAndPalette) {
    // Two 20 x 10 cells on colour 7, a figure in each; the box placed on the first cell.
    hw::Picture sheet{40, 10, std::vector<uint8_t>(400, 7)};
    for (int y = 2; y < 8; ++y) {
        for (int x = 3; x < 9; ++x) {
            sheet.pixels[static_cast<size_t>(y * 40 + x)] = static_cast<uint8_t>(20 + x + y);
            sheet.pixels[static_cast<size_t>(y * 40 + 20 + x)] = static_cast<uint8_t>(60 + x * y);
        }
    }
    editor::take_picture(std::move(sheet));
    for (size_t i = 0; i < 768; ++i) hw::current_palette[i] = static_cast<uint8_t>(i % 64);
    editor::cursor_x = 0;
    editor::cursor_y = 0;
    editor::box_x2 = 19;
    editor::box_y2 = 9;
    editor::capture_state = editor::CaptureState::kPlaced;
    editor::start_history();
    const TableSnapshot start = snapshot();
    const hw::Picture start_picture = editor::picture;
    const hw::Palette start_palette = hw::current_palette;

    // K on the background (colour 7 under the cursor), then G and Y.
    run(app::kCaptureMode, "tap K\nwait 200\ntap Space\nwait 200\n");
    ASSERT_NE(editor::picture.pixels, start_picture.pixels);
    const hw::Picture keyed = editor::picture;
    const hw::Palette keyed_palette = hw::current_palette;
    run(app::kCaptureMode, "tap G\nwait 200\ntap Y\nwait 300\ntap Space\nwait 200\n");
    ASSERT_EQ(sprite::frame_count, 2);
    const TableSnapshot cut = snapshot();

    std::string trace = run(app::kCaptureMode, kUndo);
    EXPECT_TRUE(has(trace, editor_test::text_event(3, 23, "UNDO! : <Grid capture>")));
    EXPECT_EQ(snapshot(), start);
    EXPECT_EQ(editor::picture.pixels, keyed.pixels);
    trace = run(app::kCaptureMode, kUndo);
    EXPECT_TRUE(has(trace, editor_test::text_event(3, 23, "UNDO! : <Key colour>")));
    EXPECT_EQ(editor::picture.pixels, start_picture.pixels);
    EXPECT_EQ(hw::current_palette, start_palette);
    EXPECT_EQ(hw::dac, start_palette) << "the colours on display go back too";
    EXPECT_EQ((*gfx::background_canvas)[0], 7);

    run(app::kCaptureMode, kRedo);
    EXPECT_EQ(editor::picture.pixels, keyed.pixels);
    EXPECT_EQ(hw::current_palette, keyed_palette);
    run(app::kCaptureMode, kRedo);
    EXPECT_EQ(snapshot(), cut);
}

TEST_F(UndoTest, StepsOfLargePicturesGoOldestFirstPastTheirMemoryBudget) {
    editor::take_picture(hw::Picture{1024, 1024, std::vector<uint8_t>(1 << 20, 1)});
    editor::start_history();
    const size_t budget = editor::max_picture_bytes;
    // Room for three of these pictures, the one on display included (and the small backgrounds).
    editor::max_picture_bytes = (size_t{3} << 20) + (size_t{1} << 19);
    for (uint8_t i = 2; i <= 6; ++i) {
        editor::take_picture(hw::Picture{1024, 1024, std::vector<uint8_t>(1 << 20, i)});
        editor::note_change("Load picture", editor::ChangeScope::kPicture);
        editor::settle_changes();
    }
    // Pictures 5 and 4 come back, newest first; the older steps are gone.
    std::vector<int> back;
    while (editor::undo_step()) back.push_back(editor::picture.pixels[0]);
    editor::max_picture_bytes = budget;
    EXPECT_EQ(back, (std::vector<int>{5, 4}));
    EXPECT_TRUE(editor::redo_step());
    EXPECT_EQ(editor::picture.pixels[0], 5);
}

// When the safe save made its files: the clock's ticks, once for each copy written.
std::vector<uint32_t> copy_ticks;
void note_copy(int /*fd*/) {
    if (copy_ticks.empty() || copy_ticks.back() != hw::tick_count()) {
        copy_ticks.push_back(hw::tick_count());
    }
}

TEST_F(UndoTest, TheRecoveryCopyFollowsTheWorkAtMostEveryTwoSeconds) {
    headless_test::TempDir dir;
    const char* old = std::getenv("XDG_STATE_HOME");
    const std::string old_state = old != nullptr ? old : "";
    setenv("XDG_STATE_HOME", dir.file("state").c_str(), 1);
    sprite_test::make_frames(2);
    editor::start_history();
    editor::start_recovery();
    files::temporary_created_hook = note_copy;
    copy_ticks.clear();
    // The offset moved for 5 s without a pause: a copy at once, then one every 2 s, the last
    // within 2 s of the move's end.
    run(app::kEditMode, "down 1\ndown Right\nwait 5000\nup Right\nup 1\nwait 100\n");
    ASSERT_GE(copy_ticks.size(), 3u);
    EXPECT_LT(copy_ticks.front(), 256u);
    for (size_t i = 1; i < copy_ticks.size(); ++i) {
        EXPECT_GE(copy_ticks[i] - copy_ticks[i - 1], 512u) << "never more often than every 2 s";
        EXPECT_LE(copy_ticks[i] - copy_ticks[i - 1], 600u);
    }
    // The copy is the work as it is now.
    std::vector<uint8_t> copy;
    for (const auto& entry :
         std::filesystem::directory_iterator(dir.file("state/fernleaf-spriter/recovery"))) {
        if (entry.path().extension() == ".spr") copy = tool_test::read_bytes(entry.path());
    }
    EXPECT_EQ(copy, files::encode_sprite(true));
    // Undone back to the saved state: nothing unsaved, no copy.
    run(app::kEditMode, kUndo);
    files::temporary_created_hook = nullptr;
    size_t left = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(dir.file("state/fernleaf-spriter/recovery"))) {
        if (entry.path().extension() == ".spr") ++left;
    }
    EXPECT_EQ(left, 0u);
    editor::end_recovery(true);
    setenv("XDG_STATE_HOME", old_state.c_str(), 1);
}

TEST_F(UndoTest, TheWindowsCloseAsksOnlyOverUnsavedWork) {
    sprite_test::make_frames(2);
    editor::start_history();
    run(app::kCaptureMode, "wait 100\n");
    EXPECT_FALSE(hw::close_asks_first);
    EXPECT_TRUE(hw::close_window_asked());  // nothing to lose: the program stops at once

    run(app::kCaptureMode, "tap Delete\nwait 100\ntap Y\nwait 200\n");
    ASSERT_TRUE(hw::close_asks_first);
    // ESC: back to the editor, the request gone.
    EXPECT_FALSE(hw::close_window_asked());
    std::string trace = run(app::kCaptureMode, "wait 100\ntap Esc\nwait 300\n");
    EXPECT_TRUE(has(trace, editor_test::text_event(5, 13, "Sprite not saved! Save it?(Y/N)")));
    EXPECT_FALSE(hw::close_requested);
    // N: the mode ends as at Alt+X.
    EXPECT_FALSE(hw::close_window_asked());
    begin("wait 100\ntap N\nwait 300\n");
    EXPECT_EQ(app::run_mode(app::kCaptureMode), 0);
    // A second close while the question waits ends the program at once.
    hw::close_requested = true;
    EXPECT_TRUE(hw::close_window_asked());
}

TEST_F(UndoTest, TheTitleNamesTheSpriteItsStateTheModeAndHelp) {
    sprite_test::make_frames(2);
    editor::start_history();
    run(app::kCaptureMode, "wait 100\n");
    EXPECT_EQ(hw::window_title_shown(), "Fernleaf Spriter - capture mode - F1 help");
    run(app::kCaptureMode, "tap Delete\nwait 100\ntap Y\nwait 200\n");
    EXPECT_EQ(hw::window_title_shown(), "New sprite * - Fernleaf Spriter - capture mode - F1 help");
    editor::mark_saved("some/folder/walk.spr");
    run(app::kEditMode, "wait 100\n");
    EXPECT_EQ(hw::window_title_shown(), "walk.spr - Fernleaf Spriter - edit mode - F1 help");
    run(app::kEditMode, "down 1\nwait 100\ndown Up\nwait 200\nup Up\nup 1\nwait 200\n");
    EXPECT_EQ(hw::window_title_shown(), "walk.spr * - Fernleaf Spriter - edit mode - F1 help");
    run(app::kEditMode, kUndo);
    EXPECT_EQ(hw::window_title_shown(), "walk.spr - Fernleaf Spriter - edit mode - F1 help");
}

}  // namespace
