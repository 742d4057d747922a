// tests/palette_file_test.cpp -- palette files: the current palette byte for byte, short and
// long files, and saves that never spoil the file they replace.
#include "files/palette_file.h"

#include <gtest/gtest.h>

#include "files/file_io.h"
#include "hw/video.h"
#include "tests/headless_test_support.h"
#include "tests/picture_test_support.h"

namespace {

using picture_test::Bytes;

class PaletteFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hw::reset_video();
        // The failure switch is a global that outlives a test, so it is cleared here and again in
        // TearDown; a failed ASSERT then cannot leave it set for the next test.
        files::injected_save_failure.reset();
    }
    void TearDown() override { files::injected_save_failure.reset(); }
    headless_test::TempDir dir;
};

hw::Palette pattern_palette(uint8_t seed) {
    hw::Palette p{};
    // Values stay within 0 to 63 and step by 5: seed 9 gives 9, 14, 19, 24. Two seeds below 64
    // differ in every entry, so a wrongly kept or replaced byte shows.
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>((seed + i * 5) % 64);
    return p;
}

TEST_F(PaletteFileTest, SavedFileIsThePaletteByteForByte) {
    hw::current_palette = pattern_palette(1);
    ASSERT_TRUE(files::save_palette_file(dir.file("a.pal").c_str(), hw::current_palette));
    const Bytes file = picture_test::read_bytes(dir.file("a.pal"));
    // Vector equality compares length too, so a header or trailing bytes would fail as well as a
    // changed value.
    EXPECT_EQ(file, Bytes(hw::current_palette.begin(), hw::current_palette.end()));
}

TEST_F(PaletteFileTest, LoadReplacesOnlyWhatTheFileHolds) {
    struct Case {
        const char* what;
        Bytes file;
        hw::Palette expected;
    };
    const hw::Palette old_palette = pattern_palette(9);
    hw::Palette three = old_palette;
    three[0] = 200;  // values above 63 are kept as read
    three[1] = 1;
    three[2] = 2;
    Bytes long_file(1000, 33);
    hw::Palette from_long{};
    from_long.fill(33);
    const Case cases[] = {
        {"3 bytes: colour 0 only", {200, 1, 2}, three},
        {"empty: nothing", {}, old_palette},
        {"1000 bytes: the first 768", long_file, from_long},
    };
    for (const Case& c : cases) {
        // Each case starts again from the old palette; otherwise 200, 1, 2 from the first case
        // would still be there when the empty file is loaded.
        hw::current_palette = old_palette;
        picture_test::write_bytes(dir.file("p.pal"), c.file);
        // Short and empty files count as loaded; the return value does not tell how many bytes
        // were replaced.
        EXPECT_TRUE(files::load_palette_file(dir.file("p.pal").c_str(), hw::current_palette))
            << c.what;
        EXPECT_EQ(hw::current_palette, c.expected) << c.what;
    }
}

TEST_F(PaletteFileTest, MissingFileLeavesThePalette) {
    hw::current_palette = pattern_palette(4);
    EXPECT_FALSE(files::load_palette_file(dir.file("none.pal").c_str(), hw::current_palette));
    EXPECT_EQ(hw::current_palette, pattern_palette(4));
}

TEST_F(PaletteFileTest, FailedSaveAtAnyStepKeepsTheOldFile) {
    const Bytes old_file(768, 42);
    hw::current_palette = pattern_palette(2);
    for (files::SaveStep step : {files::SaveStep::kCreate, files::SaveStep::kWrite,
                                 files::SaveStep::kClose, files::SaveStep::kReplace}) {
        // The old file is rewritten for each step, so one round's damage cannot carry into the
        // next.
        picture_test::write_bytes(dir.file("keep.pal"), old_file);
        files::injected_save_failure = step;
        EXPECT_FALSE(files::save_palette_file(dir.file("keep.pal").c_str(), hw::current_palette));
        EXPECT_EQ(picture_test::read_bytes(dir.file("keep.pal")), old_file);
    }
    // With no injected step left, the next failure has to come from the folder that does not
    // exist.
    files::injected_save_failure.reset();
    EXPECT_FALSE(
        files::save_palette_file(dir.file("no/such/folder.pal").c_str(), hw::current_palette));
}

}  // namespace
