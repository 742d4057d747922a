// tests/save_failure_test.cpp -- a save that fails at any step (creating, writing, closing,
// putting the new file in place) or cannot start (no such folder, a folder of that name, no name)
// loses nothing: the previous file stays byte for byte, nothing is left beside it, and the user
// is told. Both savers: the sprite (S) and the palette (F5).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/file_commands.h"
#include "files/file_io.h"
#include "files/palette_file.h"
#include "files/sprite_file.h"
#include "gfx/canvas.h"
#include "hw/video.h"
#include "sprite/frame_table.h"
#include "tests/headless_test_support.h"
#include "tests/sprite_test_support.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using files::SaveStep;
using sprite_test::begin_script;
using sprite_test::text_event;
using sprite_test::traced;

Bytes read_bytes(const fs::path& path) {
    const std::string text = headless_test::read_text_file(path.string());
    return Bytes(text.begin(), text.end());
}

void write_bytes(const fs::path& path, const Bytes& bytes) {
    headless_test::write_text_file(path.string(), std::string(bytes.begin(), bytes.end()));
}

const Bytes kOldSprite = {'o', 'l', 'd', ' ', 's', 'p', 'r', 'i', 't', 'e', 0, 1, 2};
const Bytes kOldPalette = {'o', 'l', 'd', ' ', 'p', 'a', 'l', 0, 63, 63};

class SaveFailureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sprite_test::reset_program_state();
        begin_script("");
        gfx::work_canvas = std::make_unique<hw::Layer>();
        gfx::background_canvas = std::make_unique<hw::Canvas>();
        ASSERT_FALSE(dir.path.empty());
        old_cwd = fs::current_path();
        fs::current_path(dir.path);  // the prompts take short names
        // Given a sprite of two frames and a palette that differ from what is on the disk,
        sprite_test::make_frames(2);
        for (size_t i = 0; i < hw::current_palette.size(); ++i) {
            hw::current_palette[i] = static_cast<uint8_t>(i % 64);
        }
        // and the files saved before, with permissions of their own.
        write_bytes("old.spr", kOldSprite);
        write_bytes("old.pal", kOldPalette);
        fs::permissions("old.spr",
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        fs::permissions("old.pal",
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        fs::create_directory("dir.spr");
        fs::create_directory("dir.pal");
    }
    void TearDown() override {
        files::injected_save_failure.reset();
        if (!old_cwd.empty()) fs::current_path(old_cwd);
        gfx::work_canvas.reset();
        gfx::background_canvas.reset();
        sprite::reset_frame_table();
    }

    // What the folder holds: every name, sorted, folders' contents included.
    static std::vector<std::string> listing() {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(".")) {
            names.push_back(entry.path().lexically_relative(".").string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static const std::vector<std::string>& untouched_listing() {
        static const std::vector<std::string> names = {"dir.pal", "dir.spr", "old.pal", "old.spr"};
        return names;
    }
    // Both files as they were, and nothing beside them.
    static void expect_nothing_lost(const std::string& what) {
        EXPECT_EQ(read_bytes("old.spr"), kOldSprite) << what;
        EXPECT_EQ(read_bytes("old.pal"), kOldPalette) << what;
        EXPECT_EQ(listing(), untouched_listing()) << what;
    }

    headless_test::TempDir dir;
    fs::path old_cwd;
};

struct StepCase {
    const char* what;
    SaveStep step;
};
const StepCase kSteps[] = {
    {"creating the new file fails", SaveStep::kCreate},
    {"a write fails", SaveStep::kWrite},
    {"the close fails", SaveStep::kClose},
    {"putting the new file in place fails", SaveStep::kReplace},
};

TEST_F(SaveFailureTest, SpriteSaveFailingAtAnyStepKeepsTheOldFileAndReportsMinusOne) {
    for (const StepCase& c : kSteps) {
        // When the save fails at that step,
        files::injected_save_failure = c.step;
        EXPECT_EQ(files::save_sprite("old.spr"), -1) << c.what;
        files::injected_save_failure.reset();
        // then the old file is there byte for byte, with no temporary file beside it.
        expect_nothing_lost(c.what);
    }
    // A save that goes through afterwards replaces the file whole and keeps its permissions.
    ASSERT_EQ(files::save_sprite("old.spr"), 0);
    EXPECT_EQ(read_bytes("old.spr"), files::encode_sprite());
    EXPECT_EQ(fs::status("old.spr").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(listing(), untouched_listing());
}

TEST_F(SaveFailureTest, PaletteSaveFailingAtAnyStepKeepsTheOldFileAndReportsFalse) {
    for (const StepCase& c : kSteps) {
        files::injected_save_failure = c.step;
        EXPECT_FALSE(files::save_palette_file("old.pal", hw::current_palette)) << c.what;
        files::injected_save_failure.reset();
        expect_nothing_lost(c.what);
    }
    ASSERT_TRUE(files::save_palette_file("old.pal", hw::current_palette));
    EXPECT_EQ(read_bytes("old.pal"), Bytes(hw::current_palette.begin(), hw::current_palette.end()));
    EXPECT_EQ(listing(), untouched_listing());
}

// The names a save cannot go to: a folder that does not exist, a folder, no name at all.
TEST_F(SaveFailureTest, NamesThatCannotBeSavedToAreRefusedAndTouchNothing) {
    for (const char* name : {"nodir/a.spr", "dir.spr", "dir.pal", "", "old.spr/x"}) {
        EXPECT_EQ(files::save_sprite(name), -1) << name;
        EXPECT_FALSE(files::save_palette_file(name, hw::current_palette)) << name;
        expect_nothing_lost(name);
    }
}

// What the user sees: the S command's and the F5 command's failure lines, with the error beep.
TEST_F(SaveFailureTest, CommandsTellTheUserWhenTheSaveFailed) {
    struct CommandCase {
        const char* what;
        std::optional<SaveStep> step;
        const char* palette_name;  // typed at the F5 prompt ("" : a name typed and erased)
        const char* sprite_name;   // typed at the S prompt
    };
    const CommandCase cases[] = {
        {"create fails", SaveStep::kCreate, "old.pal", "old.spr"},
        {"write fails", SaveStep::kWrite, "old.pal", "old.spr"},
        {"close fails", SaveStep::kClose, "old.pal", "old.spr"},
        {"replace fails", SaveStep::kReplace, "old.pal", "old.spr"},
        {"no such folder", std::nullopt, "nodir/p.pal", "nodir/p.spr"},
        {"a folder", std::nullopt, "dir.pal", "dir.spr"},
        {"a name typed and erased", std::nullopt, "", ""},
    };
    auto typing = [](const std::string& name, const char* answer = "") {
        return (name.empty() ? std::string("type \"q\"\ntap Backspace\n")
                             : "type \"" + name + "\"\n") +
               "tap Enter\nwait 400\n" + answer + "tap Space\n";
    };
    for (const CommandCase& c : cases) {
        // When F5 saves to that name and fails,
        begin_script(typing(c.palette_name));
        files::injected_save_failure = c.step;
        editor::save_palette_command();
        files::injected_save_failure.reset();
        // then the user hears the error beep and reads the failure line, and nothing is lost.
        EXPECT_TRUE(
            traced(text_event(3, 21, std::string("Can't open PALETTE: <") + c.palette_name + ">")))
            << c.what << "\n"
            << headless::trace_text();
        EXPECT_EQ(headless::trace_text().find("PALETTE saved!"), std::string::npos) << c.what;
        EXPECT_TRUE(traced("tone 1000")) << c.what;
        expect_nothing_lost(std::string("F5: ") + c.what);

        // (Y replaces old.spr, another file than the sprite's own; elsewhere it is the key that
        // the result line waits for.)
        begin_script(typing(c.sprite_name, "tap Y\nwait 400\n"));
        files::injected_save_failure = c.step;
        editor::save_sprite_command();
        files::injected_save_failure.reset();
        EXPECT_TRUE(
            traced(text_event(5, 20, std::string("Can't write sprite! : <") + c.sprite_name + ">")))
            << c.what << "\n"
            << headless::trace_text();
        EXPECT_TRUE(traced("tone 1000")) << c.what;
        expect_nothing_lost(std::string("S: ") + c.what);
    }
}

}  // namespace
