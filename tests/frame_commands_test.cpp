// tests/frame_commands_test.cpp -- add, page, new, delete and insert, answered through scripted
// key presses on the headless backend.
#include "editor/frame_commands.h"

#include <gtest/gtest.h>

#include "hw/keyboard.h"
#include "sprite/frame_table.h"
#include "tests/sprite_test_support.h"

namespace {

using hw::key_held;
using hw::key_pressed;
using sprite::FrameRecord;
using sprite_test::begin_script;
using sprite_test::make_frames;
using sprite_test::snapshot;
using sprite_test::text_event;
using sprite_test::traced;
namespace scan = hw::scan;

// Each answer comes 200 ms of virtual time into the script, so a test can tell a question that
// waited for the tap from one that a key already latched answered.
constexpr const char* kAnswerYes = "wait 200\ntap Y\n";
constexpr const char* kAnswerNo = "wait 200\ntap N\n";

// The frame table, the key arrays and the trace are globals shared by the whole test program. Each
// test therefore starts from reset state with an empty script, and one that needs a tapped answer
// begins its own script before calling the command.
class FrameCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sprite_test::reset_program_state();
        begin_script("");
    }
    // Tests here leave up to 99 frames behind; dropping them keeps the next test from inheriting
    // them.
    void TearDown() override { sprite::reset_frame_table(); }
};

// Deleting the last frame needs no move, so nothing overwrites or zeroes its slot: the image goes,
// the count drops from 3 to 2, and the record stays behind in slot 2.
// AddAfterDeletingTheLastFrameBringsBackItsRecord relies on that leftover.
TEST_F(FrameCommandsTest, DeleteTheLastFrameKeepsItsRecordInTheSlot) {
    // Given three frames with frame 3 of 3 current
    make_frames(3, 2);
    const auto before = snapshot();
    begin_script(kAnswerYes);
    key_pressed[scan::kDelete] = 1;
    // When Delete is answered with Y
    editor::delete_frame();
    // Then the question showed frame 3 of 3, and frame 2 of 2 is current
    EXPECT_TRUE(traced(text_event(30, 1, "3/3 Frame")));
    // Frames are shown counted from 1 and as they stand before the answer, so slot 2 of three
    // reads 3/3.
    EXPECT_TRUE(traced(text_event(5, 12, "Now Frame = 3/3")));
    EXPECT_TRUE(traced(text_event(5, 13, "DELETE this Frame?(Y/N)")));
    EXPECT_EQ(sprite::frame_count, 2);
    EXPECT_EQ(sprite::current_frame, 1);
    EXPECT_FALSE(sprite::has_image(2));
    EXPECT_EQ(sprite::frame_records[2], before.records[2]);
    EXPECT_EQ(sprite::frame_blocks[0], before.blocks[0]);
    EXPECT_EQ(sprite::frame_blocks[1], before.blocks[1]);
    EXPECT_EQ(key_pressed[scan::kDelete], 0);
    EXPECT_TRUE(sprite::frame_table_valid());
}

// With slot 0 deleted, old slot 1 lands in 0 and old slot 2 in 1. The vacated slot 2 ends with a
// zero record, because a move empties its source; this differs from deleting the last frame, where
// the record survives.
TEST_F(FrameCommandsTest, DeleteTheFirstFrameMovesTheOthersDown) {
    make_frames(3, 0);
    const auto before = snapshot();
    begin_script(kAnswerYes);
    key_pressed[scan::kDelete] = 1;
    editor::delete_frame();
    EXPECT_EQ(sprite::frame_count, 2);
    EXPECT_EQ(sprite::current_frame, 0);
    for (size_t slot = 0; slot < 2; ++slot) {
        EXPECT_EQ(sprite::frame_records[slot], before.records[slot + 1]) << slot;
        EXPECT_EQ(sprite::frame_blocks[slot], before.blocks[slot + 1]) << slot;
    }
    EXPECT_FALSE(sprite::has_image(2));
    EXPECT_EQ(sprite::frame_records[2], FrameRecord{});
    EXPECT_EQ(key_pressed[scan::kDelete], 0);
    EXPECT_TRUE(sprite::frame_table_valid());
}

// A sprite has at least one frame, so the last remaining one cannot be deleted. The press must
// still be consumed, or the latch would stay set for the next call.
TEST_F(FrameCommandsTest, DeleteWithOneFrameAsksNothingAndConsumesThePress) {
    make_frames(1);
    const auto before = snapshot();
    key_pressed[scan::kDelete] = 1;
    editor::delete_frame();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(key_pressed[scan::kDelete], 0);
    // Every printed string leaves a text line in the trace, so finding none shows that no question
    // appeared.
    EXPECT_EQ(headless::trace_text().find("text"), std::string::npos);
}

TEST_F(FrameCommandsTest, DeleteOrInsertAnsweredNoChangesNothingAndClearsItsLatch) {
    for (uint8_t key : {scan::kDelete, scan::kInsert}) {
        sprite_test::reset_program_state();  // no key left down from the case before
        make_frames(3, 1);
        const auto before = snapshot();
        begin_script(kAnswerNo);
        key_pressed[key] = 1;
        // An Esc latched before the question must also be gone afterwards, not only the key that
        // started the command.
        key_pressed[scan::kEsc] = 1;
        if (key == scan::kDelete)
            editor::delete_frame();
        else
            editor::insert_frame();
        EXPECT_EQ(snapshot(), before) << int{key};
        EXPECT_EQ(key_pressed[key], 0) << int{key};
        EXPECT_EQ(key_pressed[scan::kEsc], 0) << int{key};
    }
}

// The new frame takes the current slot and the old frames shift up by one: old slot 0 ends in 1
// and old slot 1 in 2. The current index stays 0 and so now names the empty frame.
TEST_F(FrameCommandsTest, InsertAtFrameZeroOpensAnEmptyCurrentFrame) {
    // Given two frames with frame 0 current
    make_frames(2, 0);
    const auto before = snapshot();
    begin_script(kAnswerYes);
    key_pressed[scan::kInsert] = 1;
    // When Insert is answered with Y
    editor::insert_frame();
    // Then frame 0 is new, empty and current, and the old frames follow it
    EXPECT_TRUE(traced(text_event(5, 12, "Now Frame = 1/2")));
    EXPECT_TRUE(traced(text_event(5, 13, "INSERT a New Frame?(Y/N)")));
    EXPECT_EQ(sprite::frame_count, 3);
    EXPECT_EQ(sprite::current_frame, 0);
    EXPECT_FALSE(sprite::has_image(0));
    EXPECT_EQ(sprite::frame_records[0], FrameRecord{});
    for (size_t slot = 1; slot < 3; ++slot) {
        EXPECT_EQ(sprite::frame_records[slot], before.records[slot - 1]) << slot;
        EXPECT_EQ(sprite::frame_blocks[slot], before.blocks[slot - 1]) << slot;
    }
    EXPECT_EQ(key_pressed[scan::kInsert], 0);
    EXPECT_TRUE(sprite::frame_table_valid());
}

TEST_F(FrameCommandsTest, InsertAtTheLastFrameMovesOnlyThatFrame) {
    // Given three frames, the last one current and without an image
    make_frames(3, 2);
    // Releasing the image keeps the record, which gives the insert a frame that has a record to
    // carry but no pixels.
    sprite::release_image(2);
    const auto before = snapshot();
    begin_script(kAnswerYes);
    key_pressed[scan::kInsert] = 1;
    editor::insert_frame();
    EXPECT_EQ(sprite::frame_count, 4);
    EXPECT_EQ(sprite::current_frame, 2);
    EXPECT_EQ(sprite::frame_blocks[0], before.blocks[0]);
    EXPECT_EQ(sprite::frame_blocks[1], before.blocks[1]);
    EXPECT_FALSE(sprite::has_image(2));
    EXPECT_EQ(sprite::frame_records[2], FrameRecord{});
    // The moved frame stays a frame without an image, with its record
    EXPECT_FALSE(sprite::has_image(3));
    EXPECT_EQ(sprite::frame_records[3], before.records[2]);
    EXPECT_TRUE(sprite::frame_table_valid());
}

// A move that fails halfway must be undone completely. With five frames and slot 1 current, a
// delete shifts slots 2, 3 and 4 down, and an insert shifts slots 1 to 4 up, so a countdown of 2
// fails the third move, after two have already succeeded.
TEST_F(FrameCommandsTest, DeleteOrInsertWithoutMemoryForAMoveLeavesTheSpriteAsItWas) {
    struct Case {
        uint8_t key;
        int failing_move;  // 0: the first move
    };
    for (const Case c : {Case{scan::kDelete, 0}, Case{scan::kDelete, 2}, Case{scan::kInsert, 0},
                         Case{scan::kInsert, 2}}) {
        sprite_test::reset_program_state();
        make_frames(5, 1);
        // An insert moves slot 4 into slot 5 and overwrites this record. The nonzero values make
        // it visible if the undo fails to put it back.
        sprite::frame_records[5] = FrameRecord{9, 9, 9, 9, 9, 9, 9, 9};  // kept past the count
        const auto before = snapshot();
        begin_script(kAnswerYes);
        key_pressed[c.key] = 1;
        sprite::allocation_failure_countdown = c.failing_move;
        if (c.key == scan::kDelete)
            editor::delete_frame();
        else
            editor::insert_frame();
        EXPECT_EQ(snapshot(), before) << int{c.key} << " move " << c.failing_move;
        EXPECT_EQ(key_pressed[c.key], 0);
        EXPECT_TRUE(traced("tone 1000"));  // the error beep tells of it
        // Disarmed so that the failure cannot reach the frames built for the next case.
        sprite::allocation_failure_countdown = -1;
    }
}

// Paging stops at both ends instead of wrapping round. The case with both keys at frame 2 of 3
// fixes the order: PgUp first is held at 2 and PgDn then gives 1, whereas PgDn first would give 1
// and then 2 again.
TEST_F(FrameCommandsTest, PageKeysMoveWithinTheFramesAndAreAlwaysConsumed) {
    struct Case {
        const char* what;
        int count, current;
        bool up, down;
        int expected;
    };
    const Case cases[] = {
        {"PgUp", 3, 0, true, false, 1},
        {"PgUp at the last frame", 3, 2, true, false, 2},
        {"PgDn", 3, 2, false, true, 1},
        {"PgDn at frame 0", 3, 0, false, true, 0},
        {"both, PgUp first", 3, 2, true, true, 1},
        {"both with one frame", 1, 0, true, true, 0},
    };
    for (const Case& c : cases) {
        // Paging needs only the count and the current index, so these cases set them directly and
        // build no images.
        sprite::frame_count = static_cast<int16_t>(c.count);
        sprite::current_frame = static_cast<int8_t>(c.current);
        key_pressed[scan::kPgUp] = c.up ? 1 : 0;
        key_pressed[scan::kPgDn] = c.down ? 1 : 0;
        editor::page_frames();
        EXPECT_EQ(sprite::current_frame, c.expected) << c.what;
        EXPECT_EQ(key_pressed[scan::kPgUp], 0) << c.what;
        EXPECT_EQ(key_pressed[scan::kPgDn], 0) << c.what;
    }
}

// The add question accepts a Y latched before it was asked, unlike the new-sprite question, which
// ignores an N latched earlier. The new frame goes at the end, in slot 3, and the current frame
// stays 1.
TEST_F(FrameCommandsTest, AddAnswersAtOnceWithAYStillLatched) {
    // Given three frames, a Y pressed long ago and A held
    make_frames(3, 1);
    key_pressed[scan::kY] = 1;
    key_held[scan::kA] = 1;
    // When add_frame runs
    editor::add_frame();
    // Then a fourth frame exists without waiting for an answer
    EXPECT_TRUE(traced(text_event(5, 12, "Now Total Frame = 3")));
    EXPECT_TRUE(traced(text_event(5, 13, "Add a New Frame?(Y/N)")));
    EXPECT_EQ(sprite::frame_count, 4);
    EXPECT_EQ(sprite::current_frame, 1);
    EXPECT_FALSE(sprite::has_image(3));
    EXPECT_EQ(key_pressed[scan::kY], 0);
    // The virtual clock has not moved, so the question was answered without any waiting.
    EXPECT_EQ(headless::now_us(), 0u);
}

// The command looks at whether A is held down, and without it returns before printing anything.
TEST_F(FrameCommandsTest, AddAnsweredNoKeepsTheCountAndWithoutAIsSilent) {
    make_frames(2);
    editor::add_frame();  // A not held
    EXPECT_EQ(headless::trace_text().find("text"), std::string::npos);
    begin_script(kAnswerNo);
    key_held[scan::kA] = 1;
    editor::add_frame();
    EXPECT_EQ(sprite::frame_count, 2);
}

TEST_F(FrameCommandsTest, AddAfterDeletingTheLastFrameBringsBackItsRecord) {
    make_frames(2, 1);
    const FrameRecord record = sprite::frame_records[1];
    // One Y for the delete question and a later one for the add question.
    begin_script(std::string(kAnswerYes) + kAnswerYes);
    key_pressed[scan::kDelete] = 1;
    editor::delete_frame();
    key_held[scan::kA] = 1;
    editor::add_frame();
    // Adding only raises the count over slot 1 and does not clear what the slot holds, so the
    // record left by the delete returns without its image.
    EXPECT_EQ(sprite::frame_count, 2);
    EXPECT_FALSE(sprite::has_image(1));
    EXPECT_EQ(sprite::frame_records[1], record);
}

TEST_F(FrameCommandsTest, NewSpriteAnsweredNoKeepsEverything) {
    // Given a sprite, and the N of Alt+N latched
    make_frames(4, 2);
    const auto before = snapshot();
    begin_script(kAnswerNo);
    key_pressed[scan::kN] = 1;
    // A Delete latched before the question must not survive it, even when the answer is N.
    key_pressed[scan::kDelete] = 1;
    editor::new_sprite();
    // Then the latched N did not answer: the question waited for the N tapped later
    EXPECT_GE(headless::now_us(), 200'000u);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(key_pressed[scan::kDelete], 0);
    // The error beep comes before the warning
    const size_t beep = sprite_test::find_event("tone 1000");
    const size_t warning = sprite_test::find_event(text_event(5, 10, "   ---  W A R N I N G ---"));
    ASSERT_NE(beep, std::string::npos);
    ASSERT_NE(warning, std::string::npos);
    EXPECT_LT(beep, warning);
    EXPECT_TRUE(traced(text_event(5, 12, "All data will be Deleted!")));
    EXPECT_TRUE(traced(text_event(5, 13, "Edit NEW Sprite?(Y/N)")));
}

TEST_F(FrameCommandsTest, NewSpriteAnsweredYesLeavesOneEmptyFrame) {
    make_frames(4, 2);
    // A record far past the count of 4 must be cleared too, which is why the loop below checks
    // every slot and not just the used ones.
    sprite::frame_records[50] = FrameRecord{1, 1, 1, 1, 1, 1, 1, 1};
    begin_script(kAnswerYes);
    key_pressed[scan::kN] = 1;
    editor::new_sprite();
    EXPECT_EQ(sprite::frame_count, 1);
    EXPECT_EQ(sprite::current_frame, 0);
    for (int slot = 0; slot < sprite::kSlotCount; ++slot) {
        EXPECT_FALSE(sprite::has_image(slot)) << slot;
        EXPECT_EQ(sprite::frame_records[static_cast<size_t>(slot)], FrameRecord{}) << slot;
    }
}

// 99 frames is the most the table may hold; a count of 100 is invalid. Both commands must refuse
// before asking, since a question would take the latched Y: it is still set at the end, while the
// Insert press is consumed.
TEST_F(FrameCommandsTest, AddAndInsertAt99FramesRefuseWithTheErrorBeepAndAskNothing) {
    make_frames(99, 98);
    const auto before = snapshot();
    key_held[scan::kA] = 1;
    key_pressed[scan::kY] = 1;  // would answer at once if a question were asked
    editor::add_frame();
    key_pressed[scan::kInsert] = 1;
    editor::insert_frame();
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(key_pressed[scan::kInsert], 0);
    EXPECT_EQ(key_pressed[scan::kY], 1);
    EXPECT_EQ(sprite_test::count_events("tone 1000"), 4);  // two error beeps of two tones
    EXPECT_EQ(headless::trace_text().find("text"), std::string::npos);
}

}  // namespace
