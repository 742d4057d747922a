// tests/odd_names_test.cpp -- names at the load prompts that are no plain file (a named pipe
// nobody writes to, a folder, a device) through the built runner: each load is refused with the
// command's usual message at once, and the editor goes on to a normal end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <string>

#include "tests/headless_test_support.h"

namespace {

constexpr const char* kPastIntro = "wait 1000\ntap Space\nwait 1000\n";
constexpr const char* kQuit = "down Alt\ndown X\nwait 200\nup X\nup Alt\n";

// Runs the script in `dir`; a load that waits for good is cut off by `timeout` (status 124).
int run_runner(const headless_test::TempDir& dir, const std::string& script) {
    headless_test::write_text_file(dir.file("script.txt"), script);
    const std::string command = "cd '" + dir.path.string() +
                                "' && timeout 60 '" FERNLEAF_HEADLESS_EXE
                                "' --trace trace.txt script.txt >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string answer(const std::string& key, const std::string& name) {
    return "tap " + key + "\nwait 300\ntype \"" + name +
           "\"\ntap Enter\nwait 500\ntap Space\nwait 500\n";
}

TEST(OddNamesTest, PipeFolderOrDeviceAtLF3AndF6IsRefusedAndTheEditorGoesOn) {
    headless_test::TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.path / "folder");
    for (const char* name : {"pipe", "folder", "/dev/null"}) {
        std::string script = kPastIntro;
        script += answer("L", name) + answer("F3", name) + answer("F6", name) + kQuit;
        EXPECT_EQ(run_runner(dir, script), 0)
            << name << headless_test::read_text_file(dir.file("err.txt"));
        const std::string trace = headless_test::read_text_file(dir.file("trace.txt"));
        EXPECT_NE(trace.find(std::string("\"Can't open sprite! : <") + name + ">\""),
                  std::string::npos)
            << name;
        EXPECT_NE(trace.find(std::string("\"Can't open PALETTE: <") + name + ">\""),
                  std::string::npos)
            << name;
        EXPECT_NE(headless_test::read_text_file(dir.file("out.txt")).find("Thanks for using!!"),
                  std::string::npos)
            << name;
    }
}

}  // namespace
