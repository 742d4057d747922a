// tests/sprite_file_test.cpp -- the sprite file byte for byte, saving that never spoils an
// existing file, loading that checks the whole file first, and the S and L commands.
#include "files/sprite_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "editor/file_commands.h"
#include "files/file_io.h"
#include "sprite/frame_table.h"
#include "tests/headless_test_support.h"
#include "tests/sprite_test_support.h"

namespace {

using sprite::FrameRecord;
using sprite_test::begin_script;
using sprite_test::give_image;
using sprite_test::snapshot;
using sprite_test::text_event;
using sprite_test::traced;
namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

// The range constructor turns each char into its byte value, so a char of -3 comes back as 0xFD,
// the form the expected vectors use. Working from iterators keeps zero bytes, which the header
// contains.
Bytes read_bytes(const std::string& path) {
    const std::string text = headless_test::read_text_file(path);
    return Bytes(text.begin(), text.end());
}

// Builds the string from a range, not from a C string: a C string would end at the first zero
// byte, which in a sprite file comes right after the 13 letters of the magic.
void write_bytes(const std::string& path, const Bytes& bytes) {
    headless_test::write_text_file(path, std::string(bytes.begin(), bytes.end()));
}

// Low byte first. Negative values come out in two's complement: -3 gives 0xFD 0xFF, and 258 gives
// 0x02 0x01.
void put16(Bytes& out, int v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// A sprite file made by hand: header with `count`, then each frame's record and pixels.
struct FileFrame {
    // The width and height here go into the file as they are. Nothing ties them to the size of
    // `pixels`, so whoever fills the struct keeps the two in step; file_frame does.
    FrameRecord record;
    Bytes pixels;
};
// `count` is passed apart from `frames` so that a header can claim frames that do not follow, as
// in sprite_file(1, {}). The bytes are put together here, not by files::encode_sprite, so the
// loader is tested against a layout stated independently. Header: 13 letters, 5 bytes, 2 of count,
// 20 in all; each frame then adds 16 bytes and its pixels.
Bytes sprite_file(int count, const std::vector<FileFrame>& frames) {
    Bytes out = {'T', 'A', 'L', 'V', 'O', 'R', 'N', 's', 'p', 'r', 'i', 't', 'e', 0, 0, 1, 5, 0};
    put16(out, count);
    for (const FileFrame& f : frames) {
        const FrameRecord& r = f.record;
        // This order fixes the offsets the damaged-file cases rely on: within a record, width is
        // at byte 4 and height at byte 6.
        for (int v : {r.rx, r.ry, r.width, r.height, r.hx1, r.hy1, r.hx2, r.hy2}) put16(out, v);
        out.insert(out.end(), f.pixels.begin(), f.pixels.end());
    }
    return out;
}

// The seed goes into both the offsets and the pixels, so frames of one size still differ.
// file_frame(3, 2, 1) has the record -1, 1, 3, 2, -1, 0, 8, 2 and the pixels 1, 8, 15, 22, 29, 36.
// A width or height of 0 gives an empty pixel vector.
FileFrame file_frame(int16_t width, int16_t height, uint8_t seed) {
    return {FrameRecord{static_cast<int16_t>(-seed), seed, width, height, -1, 0,
                        static_cast<int16_t>(width + 5), 2},
            sprite_test::pattern(static_cast<size_t>(width) * static_cast<size_t>(height), seed)};
}

// The frame table, canvases and injected failures are globals that outlive a test, so the fixture
// resets state on both sides of each test. Files go into a temporary folder belonging to that one
// fixture object, which lets tests check the folder's whole listing.
class SpriteFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sprite_test::reset_program_state();
        begin_script("");
        gfx::work_canvas = std::make_unique<hw::Layer>();
        gfx::background_canvas = std::make_unique<hw::Canvas>();
        // Values 0 to 12 repeating, not one flat colour, so that comparing the screen with this
        // canvas after a redraw cannot succeed on a screen that was merely cleared.
        for (size_t i = 0; i < gfx::background_canvas->size(); ++i) {
            (*gfx::background_canvas)[i] = static_cast<uint8_t>(i % 13);
        }
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its folder.
        ASSERT_FALSE(dir.path.empty());
    }
    void TearDown() override {
        // Empty unless enter_folder ran. TearDown comes before the fixture's members are
        // destroyed, so the process has left the folder by the time `dir` goes away.
        if (!old_cwd.empty()) fs::current_path(old_cwd);
        files::injected_save_failure.reset();
        gfx::work_canvas.reset();
        gfx::background_canvas.reset();
        sprite::reset_frame_table();
    }

    // The S and L prompts take names of up to 19 characters: run them inside the folder.
    void enter_folder() {
        // Must be read before the change of folder on the next line, or TearDown would have
        // nothing to go back to.
        old_cwd = fs::current_path();
        fs::current_path(dir.path);
    }

    // Names in the folder, in order.
    std::vector<std::string> folder_listing() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path)) {
            names.push_back(entry.path().filename().string());
        }
        // directory_iterator gives entries in no specified order; without the sort, comparing with
        // a fixed list could fail by chance.
        std::sort(names.begin(), names.end());
        return names;
    }

    headless_test::TempDir dir;
    fs::path old_cwd;
};

// 86 is 20 bytes of header, 16 of record and 10 x 5 = 50 pixels. The negative offsets and the 258
// show sign and byte order: a swap of bytes would turn 0x02 0x01 round. The test sets no frame
// count, so the 1, 0 in the expected bytes is the count of a freshly reset table.
TEST_F(SpriteFileTest, OneFrameOf10By5IsSavedAs86Bytes) {
    // Given one frame of 10 x 5 with offsets and a hit box
    sprite::frame_records[0] = FrameRecord{-3, 258, 10, 5, 1, -2, 8, 3};
    const Bytes pixels = sprite_test::pattern(50, 40);
    sprite::frame_blocks[0].assign(pixels.begin(), pixels.end());
    // When it is saved
    ASSERT_EQ(files::save_sprite(dir.file("one.spr").c_str()), 0);
    // Then the file is the magic, 0 0 1 5 0, the count, the record and the 50 pixels
    Bytes expected = {'T', 'A', 'L', 'V', 'O', 'R', 'N',  's',  'p',  'r',  'i',  't',
                      'e', 0,   0,   1,   5,   0,   1,    0,    0xFD, 0xFF, 0x02, 0x01,
                      10,  0,   5,   0,   1,   0,   0xFE, 0xFF, 8,    0,    3,    0};
    expected.insert(expected.end(), pixels.begin(), pixels.end());
    const Bytes file = read_bytes(dir.file("one.spr"));
    EXPECT_EQ(file.size(), 86u);
    EXPECT_EQ(file, expected);
}

TEST_F(SpriteFileTest, SaveThenLoadGivesBackTheSprite) {
    // Given three frames, one of them the whole canvas, with odd records, frame 3 current
    give_image(0, 320, 200, 3);
    // 1 x 1 and 320 x 200 are the small and large ends here; the latter's 64000 pixels lie just
    // under the 65535 a frame may have.
    give_image(1, 1, 1, 200);
    give_image(2, 17, 9, 77);
    // Replaces the record give_image wrote, but must keep 17 x 9 because the block already holds
    // 153 pixels. The offsets are the extremes of 16 bits and the hit box has its second corner
    // before its first: both must come back as they were, not clamped or put in order.
    sprite::frame_records[2] = FrameRecord{-32768, 32767, 17, 9, 20, 30, -5, -6};
    // give_image fills a slot without touching the count, so the count is set by hand.
    sprite::frame_count = 3;
    sprite::current_frame = 2;
    const auto saved = snapshot();
    ASSERT_EQ(files::save_sprite(dir.file("round.spr").c_str()), 0);
    // 64222 bytes: the header, three records of 16, then 320 x 200, 1 x 1 and 17 x 9 pixels.
    EXPECT_EQ(read_bytes(dir.file("round.spr")).size(), 20u + 3 * 16 + 64000 + 1 + 153);
    // When another sprite is made and the file is loaded
    sprite::reset_frame_table();
    // Five frames with slot 4 current, so the load has to change both the count and the current
    // frame; neither check below could pass on leftover values.
    sprite_test::make_frames(5, 4);
    ASSERT_EQ(files::load_sprite(dir.file("round.spr").c_str()), 0);
    // Then count, records and pixels are back, with frame 1 current
    EXPECT_EQ(sprite::frame_count, 3);
    EXPECT_EQ(sprite::current_frame, 0);
    for (size_t slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(sprite::frame_records[slot], saved.records[slot]) << slot;
        EXPECT_EQ(sprite::frame_blocks[slot], saved.blocks[slot]) << slot;
    }
    EXPECT_TRUE(sprite::frame_table_valid());
}

TEST_F(SpriteFileTest, SaveWithAFrameWithoutAnImageTouchesNoFile) {
    sprite_test::make_frames(3);
    // Leaves the middle one of three frames without pixels, so looking at just the first or last
    // frame would not find it.
    sprite::release_image(1);
    const Bytes old = {1, 2, 3};
    write_bytes(dir.file("old.spr"), old);
    EXPECT_EQ(files::save_sprite(dir.file("old.spr").c_str()), -2);
    EXPECT_EQ(files::save_sprite(dir.file("new.spr").c_str()), -2);
    EXPECT_EQ(read_bytes(dir.file("old.spr")), old);
    // The listing covers two things at once: new.spr was not created, and no other file was left
    // beside old.spr.
    EXPECT_EQ(folder_listing(), std::vector<std::string>{"old.spr"});
}

TEST_F(SpriteFileTest, FailedSaveLeavesTheOldFileByteForByte) {
    struct Case {
        const char* what;
        // nullopt means nothing is injected and the failure comes from the path itself.
        std::optional<files::SaveStep> inject;
        std::string name;  // in the folder
    };
    fs::create_directory(dir.path / "folder.spr");
    const Case cases[] = {
        {"create fails", files::SaveStep::kCreate, "old.spr"},
        {"a write fails", files::SaveStep::kWrite, "old.spr"},
        {"the close fails", files::SaveStep::kClose, "old.spr"},
        {"the replace fails", files::SaveStep::kReplace, "old.spr"},
        {"folder that does not exist", std::nullopt, "missing/old.spr"},
        {"name that is a folder", std::nullopt, "folder.spr"},
    };
    // Both frames have images, so the save gets past the check that returns -2 and reaches the
    // file steps under test.
    sprite_test::make_frames(2);
    const Bytes old = {9, 8, 7, 6, 5};
    write_bytes(dir.file("old.spr"), old);
    for (const Case& c : cases) {
        files::injected_save_failure = c.inject;
        EXPECT_EQ(files::save_sprite(dir.file(c.name).c_str()), -1) << c.what;
        files::injected_save_failure.reset();
        EXPECT_EQ(read_bytes(dir.file("old.spr")), old) << c.what;
        EXPECT_TRUE(fs::is_directory(dir.path / "folder.spr")) << c.what;
        // The listing does not look inside subfolders, so a file left within folder.spr would show
        // up only here.
        EXPECT_TRUE(fs::is_empty(dir.path / "folder.spr")) << c.what;
        EXPECT_EQ(folder_listing(), (std::vector<std::string>{"folder.spr", "old.spr"})) << c.what;
    }
    // A folder that nobody may write to, not even the superuser.
    EXPECT_EQ(files::save_sprite("/proc/self/fernleaf.spr"), -1);
}

TEST_F(SpriteFileTest, FilesThatAreNotSpriteFilesAreRefusedWithTheTableUnchanged) {
    // 74 bytes: 20 of header, 16 + 6 for the first frame and 16 + 16 for the second.
    const Bytes good = sprite_file(2, {file_frame(3, 2, 1), file_frame(4, 4, 2)});
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Overwrites bytes in a fresh copy of `good` without changing its length, so each case differs
    // from a loadable file in one respect. `at` plus the number of values must stay within the
    // file.
    auto with = [&](size_t at, std::initializer_list<uint8_t> values) {
        Bytes b = good;
        std::copy(values.begin(), values.end(), b.begin() + static_cast<ptrdiff_t>(at));
        return b;
    };
    auto cut = [&](size_t size) {
        return Bytes(good.begin(), good.begin() + static_cast<ptrdiff_t>(size));
    };
    const size_t second = 20 + 16 + 6;  // where the second frame's entry starts
    // Offset 18 is the count. In the second frame's record, 0xFC 0xFF makes the width -4 and 0xFF
    // 0xFF makes the height -1; the bytes 0, 1, 0, 1 make both 256, and 256 x 256 = 65536 is one
    // too many. Damage in the second frame comes after a sound first one, so a loader that stored
    // frames as it went would be caught by the snapshot.
    const Case cases[] = {
        {"magic in other letter case", with(0, {'t', 'a', 'l', 'v', 'o', 'r', 'n'})},
        {"magic with one capital more", with(7, {'S'})},
        {"count 0", with(18, {0, 0})},
        {"count 100", with(18, {100, 0})},
        {"count negative", with(18, {0xFF, 0xFF})},
        {"negative width", with(second + 4, {0xFC, 0xFF})},
        {"negative height", with(second + 6, {0xFF, 0xFF})},
        {"width x height above 65535", with(second + 4, {0, 1, 0, 1})},
        {"cut in the last frame's pixels", cut(good.size() - 1)},
        {"cut in a record", cut(second + 10)},
        {"cut in the header", cut(19)},
        {"the header alone", cut(20)},
        {"the header alone, claiming one frame", sprite_file(1, {})},
        {"only the magic", cut(13)},
        {"empty", {}},
    };
    // Slot 3 is current, so even a refused load that just set the current frame back to 0 would
    // show.
    sprite_test::make_frames(4, 3);
    const auto before = snapshot();
    for (const Case& c : cases) {
        write_bytes(dir.file("bad.spr"), c.bytes);
        EXPECT_EQ(files::load_sprite(dir.file("bad.spr").c_str()), -2) << c.what;
        EXPECT_EQ(snapshot(), before) << c.what;
    }
    // The file it came from loads.
    write_bytes(dir.file("good.spr"), good);
    // The control for the cases above: the unchanged bytes load, so each refusal came from the
    // change made.
    EXPECT_EQ(files::load_sprite(dir.file("good.spr").c_str()), 0);
}

// A disk error part-way through a load is a file that cannot be read (-1), not a damaged one.
TEST_F(SpriteFileTest, AReadFailingPartWayIsAFileThatCannotBeRead) {
    const Bytes good = sprite_file(2, {file_frame(30, 20, 1), file_frame(40, 40, 2)});
    write_bytes(dir.file("good.spr"), good);
    sprite_test::make_frames(4, 3);
    const auto before = snapshot();
    // The file has 2252 bytes. Offset 0 fails in the header, 25 in the first record (bytes 20 to
    // 35), and 2251 at the last pixel, when all the rest could already have been read.
    for (uint64_t at : {uint64_t{0}, uint64_t{25}, uint64_t{good.size() - 1}}) {
        files::injected_read_failure_at = at;
        EXPECT_EQ(files::load_sprite(dir.file("good.spr").c_str()), -1) << at;
        files::injected_read_failure_at.reset();
        // Holds for the late failure too, so a frame that was read whole must not reach the table
        // before the last one has.
        EXPECT_EQ(snapshot(), before) << at;
    }
    EXPECT_EQ(files::load_sprite(dir.file("good.spr").c_str()), 0);
}

TEST_F(SpriteFileTest, OtherHeaderBytesAndBytesAfterTheLastFrameAreIgnored) {
    Bytes bytes = sprite_file(1, {file_frame(5, 3, 9)});
    // Covers bytes 13 to 17, between the magic and the count; the count at 18 stays 1.
    std::fill(bytes.begin() + 13, bytes.begin() + 18, uint8_t{0xAB});
    // 17 bytes are more than a 16-byte record, so a loader that went on to the end of the file
    // would find something to take for a second frame. The count decides where reading stops.
    bytes.insert(bytes.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17});
    write_bytes(dir.file("odd.spr"), bytes);
    ASSERT_EQ(files::load_sprite(dir.file("odd.spr").c_str()), 0);
    EXPECT_EQ(sprite::frame_count, 1);
    EXPECT_EQ(sprite::frame_records[0], file_frame(5, 3, 9).record);
    EXPECT_EQ(sprite::frame_blocks[0], file_frame(5, 3, 9).pixels);
    // A save writes its own header bytes again.
    ASSERT_EQ(files::save_sprite(dir.file("again.spr").c_str()), 0);
    const Bytes again = read_bytes(dir.file("again.spr"));
    EXPECT_EQ(again, sprite_file(1, {file_frame(5, 3, 9)}));
}

TEST_F(SpriteFileTest, LoadingTwoFramesOverFiveEmptiesTheRestAndKeepsTheirRecords) {
    // Slot 4 is current, which a sprite of two frames does not have, so the load must move it.
    sprite_test::make_frames(5, 4);
    const auto before = snapshot();
    write_bytes(dir.file("two.spr"), sprite_file(2, {file_frame(3, 2, 1), file_frame(4, 4, 2)}));
    ASSERT_EQ(files::load_sprite(dir.file("two.spr").c_str()), 0);
    EXPECT_EQ(sprite::frame_count, 2);
    EXPECT_EQ(sprite::current_frame, 0);
    EXPECT_EQ(sprite::frame_records[1], file_frame(4, 4, 2).record);
    EXPECT_EQ(sprite::frame_blocks[1], file_frame(4, 4, 2).pixels);
    // The slots past the new count lose their pixels but keep the records make_frames gave them.
    for (size_t slot = 2; slot < 5; ++slot) {
        EXPECT_FALSE(sprite::has_image(static_cast<int>(slot))) << slot;
        EXPECT_EQ(sprite::frame_records[slot], before.records[slot]) << slot;
    }
    EXPECT_TRUE(sprite::frame_table_valid());
}

TEST_F(SpriteFileTest, FrameOfNoPixelsLoadsWithoutAnImageAnd99FramesLoad) {
    std::vector<FileFrame> frames(99, file_frame(1, 1, 5));
    // 0 x 7 takes up a record of 16 bytes and no pixels, so the next record follows at once. 99 is
    // the largest count that loads: the damaged-file cases show 100 refused.
    frames[4] = file_frame(0, 7, 3);
    write_bytes(dir.file("many.spr"), sprite_file(99, frames));
    ASSERT_EQ(files::load_sprite(dir.file("many.spr").c_str()), 0);
    EXPECT_EQ(sprite::frame_count, 99);
    EXPECT_FALSE(sprite::has_image(4));
    EXPECT_EQ(sprite::frame_records[4], file_frame(0, 7, 3).record);
    EXPECT_TRUE(sprite::has_image(98));
    EXPECT_TRUE(sprite::frame_table_valid());
    // Such a sprite cannot be saved until the frame gets an image.
    EXPECT_EQ(files::save_sprite(dir.file("again.spr").c_str()), -2);
}

// Frames of several sizes, some of no pixels, over an earlier sprite of other sizes.
TEST_F(SpriteFileTest, FramesChangingSizeAfterRunsLoadWholeOverAnEarlierSprite) {
    // Fifteen frames whose seeds equal their position from 1, so pixels that ended up in a
    // neighbour's slot would differ. The first five, of 200 pixels each, form a run; the sizes
    // after it are 0, 16 and 900, then four of 200, then 250, 200 and 4.
    std::vector<FileFrame> frames;
    for (uint8_t seed = 1; seed <= 5; ++seed) frames.push_back(file_frame(20, 10, seed));
    frames.push_back(file_frame(0, 5, 6));    // no pixels
    frames.push_back(file_frame(4, 4, 7));    // smaller than the run
    frames.push_back(file_frame(30, 30, 8));  // larger than any block the last sprite left
    for (uint8_t seed = 9; seed <= 12; ++seed) frames.push_back(file_frame(20, 10, seed));
    frames.push_back(file_frame(25, 10, 13));  // larger than the run
    frames.push_back(file_frame(20, 10, 14));
    frames.push_back(file_frame(2, 2, 15));  // smaller, at the end of the file
    const Bytes mixed = sprite_file(static_cast<int>(frames.size()), frames);
    write_bytes(dir.file("mixed.spr"), mixed);
    // One frame more than mixed.spr, so loading that file also has to shrink the sprite.
    write_bytes(dir.file("even.spr"),
                sprite_file(16, std::vector<FileFrame>(16, file_frame(20, 10, 1))));
    ASSERT_EQ(files::load_sprite(dir.file("even.spr").c_str()), 0);
    ASSERT_EQ(files::load_sprite(dir.file("even.spr").c_str()), 0);
    // Then as it is, and with reads past its end failing as a disk error there would.
    for (const bool error_past_the_end : {false, true}) {
        // mixed.size() is 3430: 20 of header, 15 x 16 of records and 3170 pixels. That is the
        // first offset past the file, so the load must succeed without depending on what a read
        // there returns.
        if (error_past_the_end) files::injected_read_failure_at = mixed.size();
        ASSERT_EQ(files::load_sprite(dir.file("mixed.spr").c_str()), 0) << error_past_the_end;
        files::injected_read_failure_at.reset();
        ASSERT_EQ(sprite::frame_count, static_cast<int16_t>(frames.size()));
        for (size_t slot = 0; slot < frames.size(); ++slot) {
            EXPECT_EQ(sprite::frame_records[slot], frames[slot].record) << slot;
            EXPECT_EQ(sprite::frame_blocks[slot], frames[slot].pixels) << slot;
        }
        EXPECT_TRUE(sprite::frame_table_valid());
        // Slot 5 has no image, a state save_sprite answers with -2. With true, encode_sprite still
        // gives the whole file back, that frame included.
        EXPECT_EQ(files::encode_sprite(true), mixed);
    }
}

TEST_F(SpriteFileTest, LoadThatCannotOpenOrHaveMemoryChangesNothing) {
    sprite_test::make_frames(3, 1);
    const auto before = snapshot();
    EXPECT_EQ(files::load_sprite(dir.file("missing.spr").c_str()), -1);
    // A path that exists but is not a readable file gives the same result as one that does not
    // exist.
    EXPECT_EQ(files::load_sprite(dir.path.c_str()), -1);  // a folder
    write_bytes(dir.file("two.spr"), sprite_file(2, {file_frame(3, 2, 1), file_frame(4, 4, 2)}));
    // One allocation goes through and the next fails. The first frame's block has been obtained by
    // then, yet the snapshot below must still match.
    sprite::allocation_failure_countdown = 1;  // the second frame's block
    EXPECT_EQ(files::load_sprite(dir.file("two.spr").c_str()), -1);
    EXPECT_EQ(snapshot(), before);
}

// The S command: prompt, name, result line, key, redraw.
TEST_F(SpriteFileTest, SaveCommandReportsEachResult) {
    // The cases share this folder and run in order: the a.spr saved by the first is what the third
    // checks for change.
    enter_folder();
    fs::create_directory("folder.spr");
    struct Case {
        const char* what;
        bool null_frame;
        const char* name;
        const char* tone;
        std::string message;
    };
    const Case cases[] = {
        {"saved", false, "a.spr", "tone 2000", "Save successfuly! : <a.spr>"},
        {"cannot write", false, "folder.spr", "tone 1000", "Can't write sprite! : <folder.spr>"},
        // (A new name: a.spr is another sprite's file now, which S would ask about.)
        {"frame without an image", true, "c.spr", "tone 1000",
         "NULL Frame is exist! Please Check!"},
    };
    for (const Case& c : cases) {
        // Has to come before make_frames, because it resets the frame table too.
        sprite_test::reset_program_state();
        sprite_test::make_frames(2);
        if (c.null_frame) sprite::release_image(1);
        const Bytes before = fs::exists("a.spr") ? read_bytes("a.spr") : Bytes{};
        // Must be set up before the command, which takes its keys from it. Enter ends the name;
        // Space, 300 later, answers the wait after the result line.
        begin_script(std::string("type \"") + c.name + "\"\ntap Enter\nwait 300\ntap Space\n");
        editor::save_sprite_command();
        EXPECT_TRUE(traced(text_event(3, 12, "Enter file name to save Sprite"))) << c.what;
        EXPECT_TRUE(traced(c.tone)) << c.what;
        const size_t message = sprite_test::find_event(text_event(5, 20, c.message));
        // Fatal because the search for the redraw starts at this position, which would be
        // meaningless if the message was missing.
        ASSERT_NE(message, std::string::npos) << c.what;
        // The key was waited for, then the picture put back over prompt and message.
        EXPECT_NE(headless::trace_text().find(" present\n", message), std::string::npos) << c.what;
        EXPECT_EQ(hw::screen, *gfx::background_canvas) << c.what;
        if (c.null_frame) {
            EXPECT_EQ(read_bytes("a.spr"), before) << c.what;
            EXPECT_FALSE(fs::exists("c.spr")) << c.what;
        }
    }
    // The last case released an image, so the table is built afresh. make_frames(2) gives the same
    // frames each time, so encoding them now must match the a.spr of the first case.
    sprite_test::reset_program_state();
    sprite_test::make_frames(2);
    EXPECT_EQ(read_bytes("a.spr"), files::encode_sprite());
}

// The L command: prompt, name, result line, key; no redraw.
TEST_F(SpriteFileTest, LoadCommandReportsEachResult) {
    enter_folder();
    write_bytes("good.spr", sprite_file(1, {file_frame(2, 2, 1)}));
    // Four bytes, shorter than the magic.
    write_bytes("bad.spr", {'n', 'o', 'p', 'e'});
    struct Case {
        const char* name;
        const char* tone;
        std::string message;
        // 1 is the frame in good.spr; 3 is the make_frames sprite, still there after a load that
        // failed.
        int16_t count_after;
    };
    const Case cases[] = {
        {"good.spr", "tone 2000", "Loading successfuly! : <good.spr>", 1},
        {"bad.spr", "tone 1000", "<bad.spr> is not a SPRITE file", 3},
        {"none.spr", "tone 1000", "Can't open sprite! : <none.spr>", 3},
    };
    for (const Case& c : cases) {
        sprite_test::reset_program_state();
        sprite_test::make_frames(3);
        begin_script(std::string("type \"") + c.name + "\"\ntap Enter\nwait 300\ntap Space\n");
        editor::load_sprite_command();
        EXPECT_TRUE(traced(text_event(8, 12, "Enter file name to load Sprite"))) << c.name;
        EXPECT_TRUE(traced(c.tone)) << c.name;
        EXPECT_TRUE(traced(text_event(5, 21, c.message))) << c.name;
        EXPECT_TRUE(traced("key down 57")) << c.name;  // it waited for the key
        EXPECT_FALSE(traced("present")) << c.name;
        EXPECT_EQ(sprite::frame_count, c.count_after) << c.name;
    }
}

TEST_F(SpriteFileTest, EscAtEitherPromptReturnsAtOnce) {
    enter_folder();
    sprite_test::make_frames(2);
    // The elements of a braced list need one common type: the + turns the lambda into a plain
    // function pointer to match load_sprite_command.
    for (void (*command)() :
         {+[] { editor::save_sprite_command(); }, editor::load_sprite_command}) {
        sprite_test::reset_program_state();
        sprite_test::make_frames(2);
        const auto before = snapshot();
        // The Space is bait: a command that went on to wait for a key after Esc would take it, and
        // the key would show in the trace.
        begin_script("tap Esc\nwait 300\ntap Space\n");
        command();
        const std::string& trace = headless::trace_text();
        EXPECT_EQ(trace.find("tone"), std::string::npos);
        EXPECT_EQ(trace.find("present"), std::string::npos);
        EXPECT_EQ(trace.find("key down 57"), std::string::npos);  // no wait for a key
        // A prefix that matches column 5 in both row 20, where S reports, and row 21, where L
        // does. The prompts stand in columns 3 and 8.
        EXPECT_EQ(trace.find("text 5 2"), std::string::npos);     // no result line
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_TRUE(folder_listing().empty());
}

}  // namespace
