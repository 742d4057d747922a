// tests/golden_pictures_test.cpp -- the README's four shots, taken again by the headless runner
// from docs/screenshots.script, are byte for byte the committed pictures in docs/images. On a
// difference the new picture is kept as build/golden/NAME-ACTUAL.png to look at;
// tools/update_golden.sh makes new pictures on purpose.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/headless_test_support.h"

namespace {

namespace fs = std::filesystem;
using headless_test::read_text_file;
using headless_test::TempDir;

TEST(GoldenPicturesTest, ReadmeShotsAreTheCommittedPictures) {
    // The runner in a copy of the folder it runs in (the intro's artwork), shots into `shots`.
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    for (const auto& entry : fs::directory_iterator(FERNLEAF_RUN_DIR)) {
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), dir.path / entry.path().filename());
    }
    fs::create_directories(dir.path / "shots");
    const std::string command = "cd '" + dir.path.string() +
                                "' && '" FERNLEAF_HEADLESS_EXE
                                "' --shots shots '" FERNLEAF_SOURCE_DIR
                                "/docs/screenshots.script' > /dev/null";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(raw != -1 && WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;

    const fs::path kept = fs::path(FERNLEAF_RUN_DIR).parent_path() / "golden";
    for (const char* name : {"intro", "capture-mode", "edit-mode", "help"}) {
        const fs::path actual = dir.path / "shots" / (std::string(name) + ".png");
        const fs::path golden =
            fs::path(FERNLEAF_SOURCE_DIR) / "docs/images" / (std::string(name) + ".png");
        const std::string got = read_text_file(actual.string());
        ASSERT_FALSE(got.empty()) << "the script took no shot " << name;
        const fs::path keep = kept / (std::string(name) + "-ACTUAL.png");
        std::error_code ignored;
        fs::remove(keep, ignored);
        if (got == read_text_file(golden.string())) continue;
        fs::create_directories(kept);
        fs::copy_file(actual, keep, fs::copy_options::overwrite_existing);
        ADD_FAILURE()
            << golden.string() << " is not what the runner shows now; the new picture is "
            << keep.string()
            << " (bash tools/update_golden.sh takes new pictures when the change is meant)";
    }
}

}  // namespace
