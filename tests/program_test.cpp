// tests/program_test.cpp -- whole runs of the headless executable: start-up, both modes, the
// switches between them, a capture placed in edit mode, and the farewell banner at the end.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell.h"
#include "tests/headless_test_support.h"

namespace {

using headless_test::read_text_file;
using headless_test::TempDir;
using headless_test::write_text_file;

struct RunResult {
    int status = -1;
    std::string out;
    std::string trace;
};

// Runs the headless executable on `script` inside `dir`, which is its current directory.
RunResult run_program(const TempDir& dir, const std::string& script) {
    write_text_file(dir.file("script.txt"), script);
    const std::string command = "cd '" + dir.path.string() +
                                "' && '" FERNLEAF_HEADLESS_EXE
                                "' --trace trace.txt --shots . script.txt > out.txt";
    RunResult result;
    const int raw = std::system(command.c_str());
    if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
    result.out = read_text_file(dir.file("out.txt"));
    result.trace = read_text_file(dir.file("trace.txt"));
    return result;
}

std::string banner() {
    std::string all;
    for (const char* part : app::kBanner) all += part;
    return all;
}

// Byte position, from `from` on, of the first trace line whose event (after its time stamp) is
// `event`; npos when there is none.
size_t find_event(const std::string& trace, const std::string& event, size_t from = 0) {
    size_t at = from == 0 ? 0 : trace.find('\n', from);
    if (from != 0 && at != std::string::npos) ++at;
    while (at != std::string::npos && at < trace.size()) {
        const size_t end = trace.find('\n', at);
        const std::string line = trace.substr(at, end == std::string::npos ? end : end - at);
        const size_t space = line.find(' ');
        if (space != std::string::npos && line.compare(space + 1, std::string::npos, event) == 0) {
            return at;
        }
        at = end == std::string::npos ? end : end + 1;
    }
    return std::string::npos;
}

TEST(ProgramTest, SwitchBothWaysThenAltXEndsWithTheBanner) {
    // Given a folder without the intro's files
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    // When the intro is ended, F10 goes to edit mode and back, and Alt+X is held
    const RunResult run = run_program(dir,
                                      "wait 200\ntap Space\n"
                                      "wait 1000\ntap F10\n"
                                      "wait 500\ntap F10\n"
                                      "wait 500\ndown Alt\ndown X\nwait 200\n");
    // Then the program ends by itself, and standard output is exactly the banner
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, banner());
    // And the run went capture mode, edit mode, capture mode, then back to text mode
    const size_t capture1 = find_event(run.trace, "text 1 25 \"(161,134)\"");
    ASSERT_NE(capture1, std::string::npos) << run.trace;
    const size_t edit = find_event(run.trace, "text 19 13 \"NULL\"", capture1);
    ASSERT_NE(edit, std::string::npos);
    const size_t capture2 = find_event(run.trace, "text 1 25 \"(161,134)\"", edit);
    ASSERT_NE(capture2, std::string::npos);
    EXPECT_NE(find_event(run.trace, "mode 3", capture2), std::string::npos);
    EXPECT_EQ(find_event(run.trace, "text 19 13 \"NULL\"", capture2), std::string::npos);
}

TEST(ProgramTest, AltXInCaptureModeEndsWithoutEditMode) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const RunResult run =
        run_program(dir, "wait 200\ntap Space\nwait 800\ndown Alt\ndown X\nwait 200\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, banner());
    EXPECT_EQ(find_event(run.trace, "text 19 13 \"NULL\""), std::string::npos);
}

TEST(ProgramTest, CapturedFrameIsPlacedInEditMode) {
    // Given the intro's picture in the folder, so capture mode shows it
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    for (const char* name : {"fernleaf.pcx", "zzz.tvn"}) {
        std::error_code ignored;
        std::filesystem::copy_file(std::string(FERNLEAF_RUN_DIR) + "/" + name, dir.file(name),
                                   ignored);
    }
    // When a box is started, sized by one-pixel steps to 3 x 2, fixed and sent, and in edit mode
    // 1 and Right move the frame's offset by one pixel (TAB is one-pixel step there too)
    const RunResult run =
        run_program(dir,
                    "wait 200\ntap Space\nwait 1000\n"
                    "tap Tab\nwait 100\n"
                    "tap Enter\nwait 100\n"
                    "tap Right\nwait 100\ntap Right\nwait 100\ntap Down\nwait 100\n"
                    "tap Enter\nwait 100\n"
                    "tap Enter\nwait 300\n"
                    "tap Space\nwait 300\n"
                    "tap F10\nwait 300\n"
                    "down 1\nwait 100\ntap Right\nwait 100\nup 1\nwait 300\n"
                    "down Alt\ndown X\nwait 200\nup X\nup Alt\ntap N\nwait 200\n");
    // (N answers the question about the frame that was never saved.)
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, banner());
    // Then the box line showed its size, the capture reported frame 1 of 1, and edit mode shows
    // the new frame's offset and the hit box of its whole image
    const size_t box = find_event(run.trace, "text 1 25 \"(161,134/163,135) L(3,2)\"");
    ASSERT_NE(box, std::string::npos) << run.trace;
    const size_t sent =
        find_event(run.trace, "text 2 20 \"Transpered to 1/1 frame successfuly!\"", box);
    ASSERT_NE(sent, std::string::npos);
    const size_t before_move = find_event(run.trace, "text 1 25 \"RXY(0,0) HXY(0,0)(2,1)\"", sent);
    ASSERT_NE(before_move, std::string::npos);
    EXPECT_NE(find_event(run.trace, "text 1 25 \"RXY(1,0) HXY(0,0)(2,1)\"", before_move),
              std::string::npos);
}

}  // namespace
