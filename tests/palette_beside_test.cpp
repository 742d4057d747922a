// tests/palette_beside_test.cpp -- the palette file that travels with a sprite: S writes it
// beside the sprite in one step with it, L and opened sprites load it, and the sprite tool takes
// it when no --palette is named, or takes any picture the editor opens for its colours.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files/file_io.h"
#include "files/palette_file.h"
#include "files/picture_read.h"
#include "files/sprite_file.h"
#include "hw/png_writer.h"
#include "hw/video.h"
#include "tests/sprite_test_support.h"
#include "tests/sprite_tool_test_support.h"

namespace {

using namespace tool_test;

// Two frames of 2 x 1 and 1 x 2 pixels of colours 1 to 3.
Bytes two_frames() {
    // Each pixel list holds width times height values, so both frames carry two, although one is a
    // row and the other a column.
    return sprite_file({{{0, 0, 2, 1, 0, 0, 1, 0}, {1, 2}}, {{-1, 0, 1, 2, 0, 0, 0, 1}, {3, 1}}});
}

// 768 bytes of 6-bit colours, each entry its own.
Bytes six_bit_palette(int seed) {
    Bytes palette(768);
    // The modulo keeps every byte within 0 to 63, the range of a 6-bit level: with seed 7 the
    // bytes run 7, 12, 17, and byte 12 wraps from 67 to 3. Palettes of seeds 1 and 9 differ in
    // every byte, so an old palette cannot pass for a new one.
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<uint8_t>((i * 5 + seed) % 64);
    return palette;
}

// The tool's pictures hold 8-bit colours while a palette file holds 6-bit ones, so expected values
// go through this before they are compared.
Bytes widened(const Bytes& palette6) {
    Bytes out;
    for (uint8_t v : palette6) out.push_back(hw::widen6(v));
    return out;
}

// Flattens the GIF's global colour map to red, green, blue bytes. A file that cannot be opened or
// read, or that has no global map, gives an empty result, which then fails the caller's comparison
// instead of crashing the test.
Bytes gif_palette(const std::string& path) {
    Bytes out;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) return out;
    if (DGifSlurp(gif) == GIF_OK && gif->SColorMap != nullptr) {
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType c = gif->SColorMap->Colors[i];
            out.insert(out.end(), {c.Red, c.Green, c.Blue});
        }
    }
    // The colour map belongs to the open GIF and is freed here, so its colours have to be copied
    // out first.
    DGifCloseFile(gif, &error);
    return out;
}

Bytes png_palette(const std::string& path) {
    const headless_test::PngImage png = headless_test::read_png(path);
    Bytes out;
    for (const png_color& c : png.palette) out.insert(out.end(), {c.red, c.green, c.blue});
    return out;
}

// Only an extension in the last part of the path is replaced, whatever its case: the dot in
// "dir.d/walk" belongs to the folder, and "a.b.spr" loses just its last suffix.
TEST(PaletteBeside, TheNameOfThePaletteFileBesideASprite) {
    const struct {
        const char* sprite;
        const char* palette;
    } cases[] = {
        {"walk.spr", "walk.pal"},
        {"walk", "walk.pal"},
        {"dir.d/walk", "dir.d/walk.pal"},
        {"a.b.spr", "a.b.pal"},
        {"/tmp/x/walk.SPR", "/tmp/x/walk.pal"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files::palette_name_beside(c.sprite), c.palette) << c.sprite;
}

TEST(PaletteBeside, TheToolTakesThePaletteBesideTheSpriteWithoutPalette) {
    TempDir dir;
    write_bytes(dir.file("walk.spr"), two_frames());
    const Bytes palette = six_bit_palette(7);
    write_bytes(dir.file("walk.pal"), palette);

    const RunResult anim = run_tool(dir, "anim walk.spr --out walk.gif");
    ASSERT_EQ(anim.status, 0) << anim.err;
    EXPECT_EQ(gif_palette(dir.file("walk.gif")), widened(palette));

    const RunResult sheet = run_tool(dir, "export walk.spr --out sheet.png");
    ASSERT_EQ(sheet.status, 0) << sheet.err;
    EXPECT_EQ(png_palette(dir.file("sheet.png")), widened(palette));

    // Without one beside it, one line names the file that is missing, and nothing is written.
    std::filesystem::remove(dir.file("walk.pal"));
    // Both commands must fail the same way: status 1 and a single newline in the error text, which
    // shows that one line was printed.
    for (const char* args : {"anim walk.spr --out other.gif", "export walk.spr --out other.png"}) {
        const RunResult r = run_tool(dir, args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.err.find("walk.pal"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("other.gif")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("other.png")));
}

// The expected colours come from the editor's own decoder, so this checks that tool and editor
// agree. No walk.pal exists here, so the colours have to come from the named picture.
TEST(PaletteBeside, AnyPictureTheEditorOpensGivesTheColoursF3PutsOnDisplay) {
    TempDir dir;
    write_bytes(dir.file("walk.spr"), two_frames());
    // A palette PNG of five colours, and a true-colour PNG of three.
    const Bytes indices = {0, 1, 2, 3, 4, 4, 3, 2};
    const Bytes colours = {250, 10, 3, 0, 255, 128, 17, 33, 201, 99, 99, 99, 1, 2, 254};
    hw::PngPicture indexed{8, 1, indices, colours};
    write_bytes(dir.file("indexed.png"), hw::encode_png(indexed));
    // Four pixels, the last repeating the first, which leaves three different colours.
    const Bytes rgb = {200, 0, 0, 0, 200, 0, 0, 0, 200, 200, 0, 0};
    hw::PngPicture true_colour{4, 1, rgb, {}};
    write_bytes(dir.file("true.png"), hw::encode_png(true_colour));

    for (const char* picture : {"indexed.png", "true.png"}) {
        SCOPED_TRACE(picture);
        // What F3 would put into the palette on display.
        const auto bytes = files::read_whole_file(dir.file(picture).c_str());
        ASSERT_TRUE(bytes);
        hw::Picture decoded;
        // Starts as all zeros, so entries that the decoder does not set are expected to be black
        // in the tool's output too.
        hw::Palette shown{};
        ASSERT_NE(files::decode_any_picture(*bytes, decoded, shown), files::PictureLoad::kRefused);
        const Bytes expected = widened(Bytes(shown.begin(), shown.end()));

        const RunResult anim =
            run_tool(dir, std::string("anim walk.spr --out a.gif --palette ") + picture);
        ASSERT_EQ(anim.status, 0) << anim.err;
        EXPECT_EQ(gif_palette(dir.file("a.gif")), expected);
        const RunResult sheet =
            run_tool(dir, std::string("export walk.spr --out s.png --palette ") + picture);
        ASSERT_EQ(sheet.status, 0) << sheet.err;
        EXPECT_EQ(png_palette(dir.file("s.png")), expected);
    }
}

// Runs each test inside its own temporary folder, so that a bare name such as "walk.spr" means a
// file there.
class PaletteBesideSave : public ::testing::Test {
  protected:
    void SetUp() override {
        sprite_test::reset_program_state();
        ASSERT_FALSE(dir.path.empty());
        before = std::filesystem::current_path();
        std::filesystem::current_path(dir.path);
    }
    void TearDown() override {
        // The injected failure is global state and would reach later tests if one stopped before
        // clearing it.
        files::injected_save_failure.reset();
        std::filesystem::current_path(before);
    }
    TempDir dir;
    std::filesystem::path before;
};

TEST_F(PaletteBesideSave, BothFilesAreReplacedOrNeither) {
    const Bytes old_sprite = two_frames();
    const Bytes old_palette = six_bit_palette(1);
    // The sprite in memory now differs from the two-frame file on disk, so an overwritten file
    // would show.
    sprite_test::make_frames(3);
    const Bytes palette = six_bit_palette(9);
    hw::Palette on_display{};
    std::copy(palette.begin(), palette.end(), on_display.begin());

    // A failure at any step of either file, or a palette name that is a folder: both old files
    // stay as they were.
    const std::optional<files::SaveStep> steps[] = {
        files::SaveStep::kCreate, files::SaveStep::kWrite, files::SaveStep::kClose,
        files::SaveStep::kReplace, std::nullopt};
    // Every round lays out both old files afresh. The last one, with no step, injects nothing and
    // relies on the folder named walk.pal to make the save fail.
    for (const auto& step : steps) {
        write_bytes(dir.file("walk.spr"), old_sprite);
        std::filesystem::remove_all(dir.file("walk.pal"));
        if (step) {
            write_bytes(dir.file("walk.pal"), old_palette);
        } else {
            std::filesystem::create_directory(dir.file("walk.pal"));
        }
        files::injected_save_failure = step;
        EXPECT_EQ(files::save_sprite_with_palette("walk.spr", on_display), -1);
        files::injected_save_failure.reset();
        EXPECT_EQ(read_bytes(dir.file("walk.spr")), old_sprite);
        // In the folder round there is no old palette to compare, so the unchanged sprite is the
        // evidence.
        if (step) {
            EXPECT_EQ(read_bytes(dir.file("walk.pal")), old_palette);
        }
    }
    // The last round left a folder under this name, which would make the save below fail as well.
    std::filesystem::remove_all(dir.file("walk.pal"));
    ASSERT_EQ(files::save_sprite_with_palette("walk.spr", on_display), 0);
    // The file holds the 768 palette bytes as displayed, still 6-bit and with no header.
    EXPECT_EQ(read_bytes(dir.file("walk.pal")), palette);
    EXPECT_EQ(read_bytes(dir.file("walk.spr")), files::encode_sprite());
}

}  // namespace
