// tests/program_state_test.cpp -- the whole program run twice in one process gives the same
// trace and shots: the reset before each run leaves nothing of the run before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell.h"
#include "tests/headless_test_support.h"

namespace {

using headless_test::read_text_file;
using headless_test::TempDir;
using headless_test::write_text_file;

// The README's shots with more on top: the cursor and box moved, a frame captured, edit mode's
// anchor, background colour and view switched, and a sprite file dropped on the window (its load
// keeps blocks for the next one).
std::string script() {
    std::string shots = read_text_file(FERNLEAF_SOURCE_DIR "/docs/screenshots.script");
    shots.resize(std::min(shots.size(), shots.rfind("down Alt")));  // it ends with Alt+X
    return shots + R"(tap Space
wait 400
tap F10
wait 300
tap Backspace
tap F8
tap F12
down Right
wait 300
up Right
tap F10
wait 300
drop "dog.spr"
wait 300
tap N
wait 300
tap Tab
down Up
wait 200
up Up
shot again
down Alt
down X
wait 200
)";
}

// The program as the runner's main() runs it, in `dir`; the trace and shots go to `out`.
int run_in_process(const TempDir& dir, const std::string& out) {
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    std::filesystem::create_directories(out);
    std::vector<std::string> words = {
        "fernleaf-spriter-headless", "--trace", out + "/trace.txt", "--shots", out, "script.txt"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int status = app::program_main(static_cast<int>(words.size()), argv.data());
    std::filesystem::current_path(before);
    return status;
}

TEST(ProgramStateTest, TwoRunsInOneProcessGiveTheSameTraceAndShots) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    for (const auto& entry : std::filesystem::directory_iterator(FERNLEAF_RUN_DIR)) {
        if (entry.is_regular_file())
            std::filesystem::copy_file(entry.path(), dir.path / entry.path().filename());
    }
    std::filesystem::copy_file(FERNLEAF_SOURCE_DIR "/docs/images/dog.spr", dir.path / "dog.spr");
    write_text_file(dir.file("script.txt"), script());

    ASSERT_EQ(run_in_process(dir, dir.file("first")), 0);
    ASSERT_EQ(run_in_process(dir, dir.file("second")), 0);

    const std::string first = read_text_file(dir.file("first/trace.txt"));
    ASSERT_NE(first.find("mode 3"), std::string::npos) << "the first run did not reach its end";
    EXPECT_NE(first.find("\"1/4 Frame\""), std::string::npos) << "the dropped sprite did not load";
    EXPECT_EQ(read_text_file(dir.file("second/trace.txt")), first);
    for (const char* shot : {"intro", "capture-mode", "edit-mode", "help", "again"}) {
        const std::string name = std::string("/") + shot + ".png";
        const std::string a = read_text_file(dir.file("first") + name);
        EXPECT_FALSE(a.empty()) << shot;
        EXPECT_EQ(read_text_file(dir.file("second") + name), a) << shot;
    }
}

}  // namespace
