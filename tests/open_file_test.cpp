// tests/open_file_test.cpp -- files from outside the prompts (the command line, a drop): their kind
// found from their bytes, opened as F3, L or F6 opens them, and only between ticks.
#include "editor/open_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/mode_loop.h"
#include "editor/capture_mode.h"
#include "editor/edit_mode.h"
#include "editor/file_commands.h"
#include "editor/prompts.h"
#include "hw/file_queue.h"
#include "sprite/frame_table.h"
#include "tests/editor_test_support.h"
#include "tests/file_fixtures.h"
#include "tests/headless_test_support.h"
#include "tests/picture_test_support.h"

namespace {

using editor_test::has_event;
using editor_test::text_event;
using editor_test::texts_since;
using picture_test::Bytes;
namespace fs = std::filesystem;

using file_fixtures::palette_file;
using file_fixtures::sprite_file;

// Two ticks of `mode` through the mode loop: files waiting open between them.
// Runs `count` ticks of `mode`; files queued open one after each tick.
void run_ticks(uint8_t mode, int count) {
    int ticks = 0;
    app::run_mode(mode, [&](uint8_t, int) { return ++ticks < count; });
}

void two_ticks(uint8_t mode) {
    run_ticks(mode, 2);
}

uint8_t diagonal(int x, int y) {
    return static_cast<uint8_t>(1 + (x + y) % 200);
}

class OpenFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        editor_test::reset_editor_state();
        old_cwd = fs::current_path();
        fs::current_path(dir.path);
    }
    void TearDown() override {
        fs::current_path(old_cwd);
        gfx::work_canvas.reset();
        gfx::background_canvas.reset();
        hw::reset_file_queue();
    }
    headless_test::TempDir dir;
    fs::path old_cwd;
};

TEST_F(OpenFileTest, TheKindComesFromTheBytesNeverTheName) {
    picture_test::write_bytes("pic.spr",
                              picture_test::standard_pcx(8, 8, diagonal, picture_test::palette8()));
    picture_test::write_bytes("hero.pcx", sprite_file(4, 4, 7));
    picture_test::write_bytes("colours", palette_file(0));
    Bytes bright = palette_file(0);
    bright[500] = 64;  // beyond the DAC's 6 bits: no palette file
    picture_test::write_bytes("bright.pal", bright);
    Bytes short_palette = palette_file(0);
    short_palette.pop_back();
    picture_test::write_bytes("short.pal", short_palette);
    headless_test::write_text_file("notes.txt", "not a picture\n");
    headless_test::write_text_file("empty", "");
    fs::create_directory("folder");

    struct Case {
        const char* name;
        std::optional<editor::FileKind> kind;
        const char* why;  // part of the reason when refused
    };
    const Case cases[] = {
        {"pic.spr", editor::FileKind::kPicture, ""},
        {"hero.pcx", editor::FileKind::kSprite, ""},
        {"colours", editor::FileKind::kPalette, ""},
        {"bright.pal", std::nullopt, "not a picture, a sprite file or a palette file"},
        {"short.pal", std::nullopt, "not a picture"},
        {"notes.txt", std::nullopt, "not a picture"},
        {"empty", std::nullopt, "not a picture"},
        {"missing.pcx", std::nullopt, "No such file"},
        {"folder", std::nullopt, "folder"},
        {"/dev/null", std::nullopt, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_EQ(editor::recognise_file(c.name, why), c.kind);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

TEST_F(OpenFileTest, QueuedFilesOpenInOrderAtTheNextTickAsTheirCommands) {
    // Given a picture, a sprite file and a palette file, queued in that order
    picture_test::write_bytes(
        "pic.pcx", picture_test::standard_pcx(320, 200, diagonal, picture_test::palette8()));
    picture_test::write_bytes("hero.spr", sprite_file(6, 5, 9));
    picture_test::write_bytes("p.pal", palette_file(3));
    hw::queue_file("pic.pcx");
    hw::queue_file("hero.spr");
    hw::queue_file("p.pal");
    // When capture mode runs, with a key for each message, one file after each tick
    editor_test::begin_script("wait 500\ntap Space\nwait 500\ntap Space\n");
    run_ticks(app::kCaptureMode, 4);
    // Then the picture is the background, the sprite is loaded, and the palette file's colours
    // are on display, each with the message of its command
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            ASSERT_EQ((*gfx::background_canvas)[static_cast<size_t>(y * 320 + x)], diagonal(x, y));
        }
    }
    EXPECT_EQ(sprite::frame_records[0].width, 6);
    EXPECT_EQ(sprite::frame_records[0].height, 5);
    EXPECT_TRUE(sprite::has_image(0));
    EXPECT_EQ(std::vector<uint8_t>(hw::dac.begin(), hw::dac.end()), palette_file(3));
    const auto texts = texts_since(0);
    EXPECT_TRUE(has_event(texts, text_event(5, 21, "Loading successfuly! : <hero.spr>")));
    EXPECT_TRUE(has_event(texts, text_event(3, 21, "PALETTE loaded! : <p.pal>")));
    EXPECT_FALSE(hw::file_queued());
    // and the last name is in the load prompt's buffer as if it had been typed
    EXPECT_STREQ(editor::load_name, "p.pal");
}

TEST_F(OpenFileTest, ALongPathOpensAndShowsItsLastPartLeavingThePromptsName) {
    fs::create_directories("pictures/sprites/of/the/hero");
    const std::string path = (dir.path / "pictures/sprites/of/the/hero/walk-cycle.spr").string();
    picture_test::write_bytes(path, sprite_file(3, 3, 4));
    std::strcpy(editor::load_name, "old.spr");
    hw::queue_file(path);
    editor_test::begin_script("wait 500\ntap Space\n");
    two_ticks(app::kCaptureMode);
    EXPECT_TRUE(sprite::has_image(0));
    EXPECT_TRUE(
        has_event(texts_since(0), text_event(5, 21, "Loading successfuly! : <walk-cycle.spr>")));
    EXPECT_STREQ(editor::load_name, "old.spr");
}

TEST_F(OpenFileTest, AFileOfNoKnownKindBeepsAndSaysSoChangingNothing) {
    headless_test::write_text_file("notes.txt", "not a picture\n");
    hw::current_palette = hw::Palette{};
    hw::queue_file("notes.txt");
    hw::queue_file("gone.pcx");
    editor_test::begin_script("wait 500\ntap Space\nwait 500\ntap Space\n");
    run_ticks(app::kCaptureMode, 3);
    const auto texts = texts_since(0);
    EXPECT_TRUE(has_event(texts, text_event(3, 21, "Can't open file: <notes.txt>")));
    EXPECT_TRUE(has_event(texts, text_event(3, 21, "Can't open file: <gone.pcx>")));
    // the error beep (two tones) for each
    size_t tones = 0;
    for (const std::string& e : editor_test::events_since(0)) tones += e == "tone 1000";
    EXPECT_EQ(tones, 4u);
    EXPECT_EQ(editor::load_name[0], 0);
    EXPECT_FALSE(sprite::has_image(0));
}

TEST_F(OpenFileTest, ADropWaitsWhileAPromptIsOpenAndOpensAtTheNextTickOfEitherMode) {
    picture_test::write_bytes("p.pal", palette_file(5));
    const hw::Palette before = hw::dac;
    // Given a drop that arrives while F3's prompt waits for a name
    editor_test::begin_script(
        "wait 20\ndrop \"p.pal\"\nwait 20\ntype \"x\"\ntap Esc\n"
        "wait 500\ntap Space\n");
    editor::load_pcx_command();
    // Then the prompt went on to its end and the file still waits
    EXPECT_TRUE(hw::file_queued());
    EXPECT_EQ(hw::dac, before);
    EXPECT_TRUE(has_event(texts_since(0), text_event(20, 14, "x")));
    // When edit mode runs, the file opens after its first tick
    two_ticks(app::kEditMode);
    EXPECT_FALSE(hw::file_queued());
    EXPECT_EQ(std::vector<uint8_t>(hw::dac.begin(), hw::dac.end()), palette_file(5));
    EXPECT_TRUE(has_event(texts_since(0), text_event(3, 21, "PALETTE loaded! : <p.pal>")));
}

}  // namespace
