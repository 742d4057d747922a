// tests/unsaved_work_test.cpp -- whole runs of the headless runner over work that is not saved:
// the palette saved and loaded beside the sprite, the question before the work goes (Alt+X, L,
// Alt+N, a dropped sprite) and its three answers, and S over another sprite's file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/pcx_writer.h"
#include "files/recovery_files.h"
#include "hw/pixels.h"
#include "tests/headless_test_support.h"
#include "tests/sprite_tool_test_support.h"

namespace {

using headless_test::read_text_file;
using headless_test::TempDir;
using headless_test::write_text_file;
using tool_test::Bytes;
using tool_test::read_bytes;
using tool_test::sprite_file;
using tool_test::write_bytes;

struct RunnerRun {
    int status = -1;
    std::string out;
    std::string trace;
};

RunnerRun run_runner(const TempDir& dir, const std::string& script, const std::string& files = "") {
    write_text_file(dir.file("script.txt"), script);
    // The folder's own recovery copies: a run left unfinished is offered to the next run in it.
    const std::string command =
        "cd '" + dir.path.string() + "' && XDG_STATE_HOME='" + dir.file("state") +
        "' '" FERNLEAF_HEADLESS_EXE "' --trace trace.txt --shots . script.txt " + files +
        " > out.txt 2>err.txt";
    RunnerRun run;
    const int raw = std::system(command.c_str());
    if (raw != -1 && WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
    run.out = read_text_file(dir.file("out.txt"));
    run.trace = read_text_file(dir.file("trace.txt"));
    return run;
}

bool has_text(const RunnerRun& run, int col, int row, const std::string& text) {
    return run.trace.find(" text " + std::to_string(col) + " " + std::to_string(row) + " \"" +
                          text + "\"\n") != std::string::npos;
}

// The count in a sprite file's header.
int frame_count_of(const Bytes& file) {
    return file.size() >= 20 ? file[18] | file[19] << 8 : -1;
}

constexpr char kStart[] = "wait 200\ntap Space\nwait 1000\n";
constexpr char kQuestion[] = "Sprite not saved! Save it?(Y/N)";

Bytes three_frames() {
    return sprite_file({{{0, 0, 2, 1, 0, 0, 1, 0}, {1, 2}},
                        {{-1, 0, 1, 2, 0, 0, 0, 1}, {3, 1}},
                        {{0, 0, 1, 1, 0, 0, 0, 0}, {4}}});
}

TEST(UnsavedWork, SSavesThePaletteBesideAndANewRunsLShowsTheFramesInIt) {
    TempDir dir;
    // A picture whose 8-bit colours are all multiples of 4, so that they are exact at 6 bits.
    std::vector<uint8_t> pixels(64000);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 251);
    std::vector<uint8_t> palette8(768);
    for (size_t i = 0; i < palette8.size(); ++i)
        palette8[i] = static_cast<uint8_t>((i * 12) % 256 & ~3u);
    write_bytes(dir.file("pic.pcx"), files::encode_pcx(320, 200, pixels, palette8));

    // Load the picture, capture one pixel, S as walk.spr, Alt+X (saved: no question).
    const RunnerRun first = run_runner(
        dir, std::string(kStart) +
                 "tap F3\nwait 200\ntype \"pic.pcx\"\ntap Enter\nwait 300\n"
                 "tap Enter\nwait 100\ntap Enter\nwait 100\ntap Enter\nwait 300\ntap Space\n"
                 "wait 300\ntap S\nwait 200\ntype \"walk.spr\"\ntap Enter\nwait 300\ntap Space\n"
                 "wait 300\ndown Alt\ndown X\nwait 200\n");
    ASSERT_EQ(first.status, 0) << first.trace;
    EXPECT_FALSE(has_text(first, 5, 13, kQuestion));
    Bytes palette6;
    for (uint8_t v : palette8) palette6.push_back(static_cast<uint8_t>(v >> 2));
    EXPECT_EQ(read_bytes(dir.file("walk.pal")), palette6);

    // A new run's L puts those colours on display with the frames; nothing changed: no question.
    std::filesystem::remove(dir.file("pic.pcx"));
    const RunnerRun second = run_runner(dir, std::string(kStart) +
                                                 "tap L\nwait 200\ntype \"walk.spr\"\ntap Enter\n"
                                                 "wait 300\nshot loaded\ntap Space\nwait 300\n"
                                                 "down Alt\ndown X\nwait 200\n");
    ASSERT_EQ(second.status, 0) << second.trace;
    EXPECT_TRUE(has_text(second, 5, 21, "Loading successfuly! : <walk.spr>"));
    const headless_test::PngImage shot = headless_test::read_png(dir.file("loaded.png"));
    ASSERT_EQ(shot.palette.size(), 256u);
    for (size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(shot.palette[i].red, hw::widen6(palette6[i * 3])) << i;
        EXPECT_EQ(shot.palette[i].blue, hw::widen6(palette6[i * 3 + 2])) << i;
    }
}

// The sprite opened from the command line, a frame deleted (Delete, Y): work not saved.
constexpr char kChange[] = "tap Space\nwait 300\ntap Delete\nwait 100\ntap Y\nwait 300\n";

TEST(UnsavedWork, EveryWayTheWorkWouldGoAsksFirstAndEachAnswerDoesWhatItSays) {
    const struct {
        const char* what;
        const char* trigger;
        char answer;            // 'Y', 'N' or 'E' (ESC)
        const char* then_text;  // shown when the action goes on
        int col, row;
    } cases[] = {
        {"Alt+X, N", "down Alt\ndown X\nwait 200\nup X\nup Alt\n", 'N', nullptr, 0, 0},
        {"Alt+X, ESC", "down Alt\ndown X\nwait 200\nup X\nup Alt\n", 'E', nullptr, 0, 0},
        {"Alt+X, Y", "down Alt\ndown X\nwait 200\nup X\nup Alt\n", 'Y', nullptr, 0, 0},
        {"L, N", "tap L\nwait 200\n", 'N', "Enter file name to load Sprite", 8, 12},
        {"L, ESC", "tap L\nwait 200\n", 'E', "Enter file name to load Sprite", 8, 12},
        {"Alt+N, N", "down Alt\ndown N\nwait 200\nup N\nup Alt\n", 'N', "Edit NEW Sprite?(Y/N)", 5,
         13},
        {"Alt+N, ESC", "down Alt\ndown N\nwait 200\nup N\nup Alt\n", 'E', "Edit NEW Sprite?(Y/N)",
         5, 13},
        {"drop, N", "drop \"other.spr\"\nwait 300\n", 'N', "Loading successfuly! : <other.spr>", 5,
         21},
        {"drop, ESC", "drop \"other.spr\"\nwait 300\n", 'E', "Loading successfuly! : <other.spr>",
         5, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        write_bytes(dir.file("walk.spr"), three_frames());
        write_bytes(dir.file("other.spr"), three_frames());
        std::string answer = c.answer == 'Y'   ? "tap Y\nwait 300\ntap Enter\nwait 300\ntap Space\n"
                             : c.answer == 'N' ? "tap N\n"
                                               : "tap Esc\n";
        const RunnerRun run = run_runner(
            dir, std::string(kStart) + kChange + c.trigger + "wait 100\n" + answer + "wait 500\n",
            "walk.spr");
        EXPECT_TRUE(has_text(run, 5, 13, kQuestion)) << run.trace;
        const bool quits = std::string(c.what).starts_with("Alt+X");
        if (quits) {
            EXPECT_EQ(run.status, c.answer == 'E' ? 3 : 0);
        }
        if (c.then_text != nullptr) {
            EXPECT_EQ(has_text(run, c.col, c.row, c.then_text), c.answer == 'N');
        }
        if (c.answer == 'Y') {
            // The S prompt held the sprite's own name; ENTER saved the two frames left.
            EXPECT_TRUE(has_text(run, 20, 14, "walk.spr")) << run.trace;
            EXPECT_TRUE(has_text(run, 5, 20, "Save successfuly! : <walk.spr>"));
            EXPECT_EQ(frame_count_of(read_bytes(dir.file("walk.spr"))), 2);
        } else {
            EXPECT_EQ(read_bytes(dir.file("walk.spr")), three_frames());
        }
    }
}

TEST(UnsavedWork, NothingChangedAsksNothing) {
    TempDir dir;
    write_bytes(dir.file("walk.spr"), three_frames());
    // Opened, looked at in edit mode (anchor moved, frames paged), Alt+X: ends at once.
    const RunnerRun run =
        run_runner(dir,
                   std::string(kStart) +
                       "tap Space\nwait 300\ntap F10\nwait 200\ndown Up\nwait 200\n"
                       "up Up\ntap PgDn\nwait 200\ndown Alt\ndown X\nwait 200\n",
                   "walk.spr");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.trace.find(kQuestion), std::string::npos);
}

TEST(UnsavedWork, SOverAnotherExistingFileAsksAndOverItsOwnDoesNot) {
    for (const char answer : {'N', 'Y'}) {
        SCOPED_TRACE(answer);
        TempDir dir;
        write_bytes(dir.file("walk.spr"), three_frames());
        const Bytes other = sprite_file({{{0, 0, 1, 1, 0, 0, 0, 0}, {9}}});
        write_bytes(dir.file("other.spr"), other);
        // S over other.spr asks; then S over the sprite's own file (walk.spr, or other.spr once
        // saved there) does not.
        const std::string own = answer == 'N' ? "walk.spr" : "other.spr";
        const RunnerRun run = run_runner(
            dir,
            std::string(kStart) + kChange +
                "tap S\nwait 200\ntype \"other.spr\"\ntap Enter\nwait 300\ntap " + answer +
                "\nwait 300\ntap Space\nwait 300\n"
                "tap S\nwait 200\ntype \"" +
                own + "\"\ntap Enter\nwait 300\ntap Space\nwait 300\n",
            "walk.spr");
        EXPECT_TRUE(has_text(run, 3, 16, "<other.spr> exists! Replace it?(Y/N)")) << run.trace;
        size_t asked = 0;
        for (size_t at = run.trace.find("exists! Replace it?"); at != std::string::npos;
             at = run.trace.find("exists! Replace it?", at + 1)) {
            ++asked;
        }
        EXPECT_EQ(asked, 1u);
        const Bytes saved = read_bytes(dir.file(own));
        EXPECT_EQ(frame_count_of(saved), 2);
        if (answer == 'N') {
            EXPECT_EQ(read_bytes(dir.file("other.spr")), other);
        } else {
            EXPECT_EQ(read_bytes(dir.file("walk.spr")), three_frames());
        }
    }
}

// The copies in the folder's recovery folder, by extension.
std::vector<std::filesystem::path> copies_in(const TempDir& dir, const std::string& extension) {
    std::vector<std::filesystem::path> found;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(
             dir.file("state/fernleaf-spriter/recovery"), ignored)) {
        if (entry.path().extension() == extension) found.push_back(entry.path());
    }
    return found;
}

mode_t mode_of(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

constexpr char kRestore[] = "Restore unsaved sprite?(Y/N)";

TEST(Recovery, ARunThatDidNotEndLeavesACopyTheNextRunOffersAndYBringsBackExactly) {
    TempDir dir;
    write_bytes(dir.file("walk.spr"), three_frames());
    Bytes palette(768);
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i * 7 % 64);
    write_bytes(dir.file("walk.pal"), palette);
    // A frame deleted, then the script runs out (exit 3): the run did not end.
    const RunnerRun first =
        run_runner(dir, std::string(kStart) + kChange + "wait 3000\n", "walk.spr");
    ASSERT_EQ(first.status, 3);
    EXPECT_EQ(first.trace.find(kRestore), std::string::npos);
    const auto sprites = copies_in(dir, ".spr");
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(mode_of(sprites[0]), 0600u);
    EXPECT_EQ(mode_of(dir.file("state/fernleaf-spriter/recovery")), 0700u);
    const Bytes copy = read_bytes(sprites[0].string());
    EXPECT_EQ(frame_count_of(copy), 2);

    // The next run offers it after the intro; Y brings it back, unsaved: S saves it as back.spr
    // and Alt+X then ends without a question.
    const RunnerRun second = run_runner(
        dir, std::string(kStart) +
                 "tap Y\nwait 300\ntap S\nwait 200\ntype \"back.spr\"\ntap Enter\nwait 300\n"
                 "tap Space\nwait 300\ndown Alt\ndown X\nwait 200\n");
    EXPECT_EQ(second.status, 0) << second.trace;
    EXPECT_TRUE(has_text(second, 5, 13, kRestore)) << second.trace;
    EXPECT_EQ(read_bytes(dir.file("back.spr")), copy);
    EXPECT_EQ(read_bytes(dir.file("back.pal")), palette);
    EXPECT_TRUE(copies_in(dir, ".spr").empty()) << "taken by the run that restored it";
    EXPECT_TRUE(copies_in(dir, ".lock").empty()) << "that run ended normally";
}

TEST(Recovery, NRemovesTheCopyAndItIsNotOfferedAgain) {
    TempDir dir;
    write_bytes(dir.file("walk.spr"), three_frames());
    ASSERT_EQ(run_runner(dir, std::string(kStart) + kChange + "wait 3000\n", "walk.spr").status, 3);
    ASSERT_EQ(copies_in(dir, ".spr").size(), 1u);
    const RunnerRun second = run_runner(dir, std::string(kStart) + "tap N\nwait 300\n");
    EXPECT_TRUE(has_text(second, 5, 13, kRestore));
    EXPECT_TRUE(copies_in(dir, ".spr").empty());
    const RunnerRun third = run_runner(dir, std::string(kStart) + "wait 300\n");
    EXPECT_EQ(third.trace.find(kRestore), std::string::npos);
}

TEST(Recovery, ARunningEditorsCopyIsNeverTakenByAnother) {
    TempDir dir;
    // This process is an editor running with unsaved work: its copy written, its lock held.
    const char* old = std::getenv("XDG_STATE_HOME");
    const std::string old_state = old != nullptr ? old : "";
    setenv("XDG_STATE_HOME", dir.file("state").c_str(), 1);
    std::optional<files::RecoveryRun> running = files::start_recovery_run();
    ASSERT_TRUE(running);
    const Bytes sprite = three_frames();
    const Bytes palette(768, 9);
    const std::span<const uint8_t> pieces[] = {sprite};
    ASSERT_TRUE(files::write_recovery_copy(*running, pieces, palette, "walk.spr"));

    const RunnerRun other = run_runner(dir, std::string(kStart) + "wait 300\n");
    EXPECT_EQ(other.trace.find(kRestore), std::string::npos);
    ASSERT_EQ(copies_in(dir, ".spr").size(), 1u);
    EXPECT_EQ(read_bytes(copies_in(dir, ".spr")[0].string()), sprite);

    // Once that editor is gone without ending (its lock let go), the copy is offered.
    running.reset();
    const RunnerRun after = run_runner(dir, std::string(kStart) + "wait 300\n");
    EXPECT_TRUE(has_text(after, 5, 13, kRestore));
    setenv("XDG_STATE_HOME", old_state.c_str(), 1);
}

}  // namespace
