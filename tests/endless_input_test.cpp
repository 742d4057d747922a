// tests/endless_input_test.cpp -- a name typed at a prompt can be a device that never ends
// (/dev/zero) or a file far larger than any picture: the editor must not read it all into memory,
// which ends the run and loses the unsaved sprite.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/headless_test_support.h"
#include "tests/sanitizer.h"

namespace {

// A name that is no picture file at all but a device that never ends: the reader must not take
// all of it into memory, which ends the program (and loses the unsaved sprite).
TEST(EndlessInputTest, F3WithTheNameOfAnEndlessDeviceLeavesTheEditorRunning) {
#if FERNLEAF_ASAN
    GTEST_SKIP() << "AddressSanitizer cannot run under the address-space limit this test sets";
#endif
    if (!std::filesystem::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero here";
    headless_test::TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    headless_test::write_text_file(
        dir.file("keys.txt"),
        "wait 500\ntap Space\nwait 500\ntap F3\nwait 300\ntype \"/dev/zero\"\n"
        "tap Enter\nwait 1000\ntap Space\nwait 300\ndown Alt\ndown X\nwait 300\n");
    // 2 GB of address space: far more than the editor needs, far less than /dev/zero offers.
    const std::string command = "cd '" + dir.path.string() +
                                "' && ulimit -v 2000000 && '" FERNLEAF_HEADLESS_EXE
                                "' keys.txt >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << headless_test::read_text_file(dir.file("err.txt"));
    EXPECT_EQ(WEXITSTATUS(status), 0) << headless_test::read_text_file(dir.file("err.txt"));
    EXPECT_NE(headless_test::read_text_file(dir.file("out.txt")).find("Thanks for using!!"),
              std::string::npos);
}

}  // namespace
