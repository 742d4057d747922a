// tests/frame_table_test.cpp -- the frame table: its start, the two slot operations and the
// invariant check.
#include "sprite/frame_table.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/sprite_test_support.h"

namespace {

using sprite::FrameRecord;
using sprite_test::give_image;
using sprite_test::snapshot;

// The table is a set of globals that the tests write directly, so it is reset on both sides of
// each test to keep slots and counts from leaking into the next one.
class FrameTableTest : public ::testing::Test {
  protected:
    void SetUp() override { sprite::reset_frame_table(); }
    void TearDown() override { sprite::reset_frame_table(); }
};

TEST_F(FrameTableTest, StartsAsOneFrameWithoutAnImage) {
    // Given a table that held frames
    sprite_test::make_frames(5, 3);
    // When it is reset
    sprite::reset_frame_table();
    // Then it is one empty frame, every slot empty with a zero record
    EXPECT_EQ(sprite::frame_count, 1);
    EXPECT_EQ(sprite::current_frame, 0);
    for (int slot = 0; slot < sprite::kSlotCount; ++slot) {
        EXPECT_FALSE(sprite::has_image(slot)) << slot;
        EXPECT_EQ(sprite::frame_records[static_cast<size_t>(slot)], FrameRecord{}) << slot;
    }
    EXPECT_TRUE(sprite::frame_table_valid());
}

// Releasing drops only the pixels; the record stays, unlike in a move, which also zeroes the
// source's record.
TEST_F(FrameTableTest, ReleaseImageKeepsTheRecord) {
    give_image(0, 4, 2, 9);
    const FrameRecord record = sprite::frame_records[0];
    sprite::release_image(0);
    EXPECT_FALSE(sprite::has_image(0));
    EXPECT_EQ(sprite::frame_records[0], record);
    sprite::release_image(0);  // a slot without an image stays so
    EXPECT_FALSE(sprite::has_image(0));
}

TEST_F(FrameTableTest, MoveFrameCarriesImageAndRecordAndEmptiesTheSource) {
    // Given a frame of 320 x 200 in slot 3
    give_image(3, 320, 200, 5);
    // With a count of 5 the slots in use are 0 to 4, so the destination lies inside the count; an
    // image past it would fail the validity check below.
    sprite::frame_count = 5;
    // Record and pixels are copied first because the move empties slot 3, leaving nothing there to
    // compare with.
    const FrameRecord record = sprite::frame_records[3];
    const sprite::PixelBlock pixels = sprite::frame_blocks[3];
    // When it moves to slot 4
    ASSERT_TRUE(sprite::move_frame(3, 4));
    // Then slot 4 holds its 64000 pixels and its record, slot 3 nothing and a zero record
    EXPECT_EQ(sprite::frame_blocks[4], pixels);
    EXPECT_EQ(sprite::frame_blocks[4].size(), 64000u);
    EXPECT_EQ(sprite::frame_records[4], record);
    EXPECT_FALSE(sprite::has_image(3));
    EXPECT_EQ(sprite::frame_records[3], FrameRecord{});
    EXPECT_TRUE(sprite::frame_table_valid());
}

// An empty source is no error: the move still returns true and the record travels alone.
TEST_F(FrameTableTest, MovingAFrameWithoutAnImageMovesOnlyItsRecord) {
    sprite::frame_records[1] = FrameRecord{1, 2, 3, 4, 5, 6, 7, 8};
    sprite::frame_count = 3;
    ASSERT_TRUE(sprite::move_frame(1, 2));
    EXPECT_FALSE(sprite::has_image(2));
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(sprite::frame_records[2], (FrameRecord{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(sprite::frame_records[1], FrameRecord{});
}

TEST_F(FrameTableTest, MoveFrameThatCannotHaveMemoryChangesNothing) {
    give_image(0, 6, 6, 1);
    sprite::frame_count = 2;
    const auto before = snapshot();
    // At 0 the move must fail for lack of memory, and the equal snapshots show that it leaves no
    // half-moved frame behind.
    sprite::allocation_failure_countdown = 0;
    EXPECT_FALSE(sprite::move_frame(0, 1));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(FrameTableTest, MoveFrameRefusesAnOccupiedDestinationOrABadSlot) {
    give_image(0, 2, 2, 1);
    give_image(1, 3, 3, 2);
    sprite::frame_count = 2;
    const auto before = snapshot();
    EXPECT_FALSE(sprite::move_frame(0, 1));
    EXPECT_FALSE(sprite::move_frame(0, 99));
    EXPECT_FALSE(sprite::move_frame(-1, 5));
    // Slot 1 holds an image, so as its own destination it counts as occupied.
    EXPECT_FALSE(sprite::move_frame(1, 1));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(FrameTableTest, ValidityCheckFindsEachBrokenInvariant) {
    struct Case {
        const char* what;
        void (*breakit)();
    };
    // Each entry breaks a table of two frames with a 2 x 2 image in slot 0. Current frame 2 equals
    // the count, one past the last slot, 1. Width 1 makes the record's size 1 * 2 = 2 while the
    // block still holds 4 pixels.
    const Case cases[] = {
        {"count 0", [] { sprite::frame_count = 0; }},
        {"count 100", [] { sprite::frame_count = 100; }},
        {"current at the count", [] { sprite::current_frame = 2; }},
        {"current negative", [] { sprite::current_frame = -1; }},
        {"image past the count", [] { give_image(2, 2, 2, 1); }},
        {"block larger than its record", [] { sprite::frame_records[0].width = 1; }},
        {"image with width 0",
         [] {
             sprite::frame_records[0].width = 0;
             sprite::frame_records[0].height = 0;
         }},
    };
    for (const Case& c : cases) {
        sprite::reset_frame_table();
        give_image(0, 2, 2, 1);
        sprite::frame_count = 2;
        // Checked before the break, so that a failure afterwards comes from that one change.
        ASSERT_TRUE(sprite::frame_table_valid());
        c.breakit();
        EXPECT_FALSE(sprite::frame_table_valid()) << c.what;
    }
}

TEST_F(FrameTableTest, BlockSizeIsTheProductTakenAs16BitsWithoutSign) {
    // 64000 fits in 16 bits only without a sign; read as signed it would be -1536.
    EXPECT_EQ(sprite::block_size(FrameRecord{0, 0, 320, 200, 0, 0, 0, 0}), 64000);
    // 256 * 256 = 65536 wraps to 0 in 16 bits, so a size of 0 does not prove that a side is 0.
    EXPECT_EQ(sprite::block_size(FrameRecord{0, 0, 256, 256, 0, 0, 0, 0}), 0);
    EXPECT_EQ(sprite::block_size(FrameRecord{0, 0, 0, 7, 0, 0, 0, 0}), 0);
}

}  // namespace
