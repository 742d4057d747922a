// tests/whole_picture_test.cpp -- pictures larger than the screen: the 320 x 200 view over them,
// panning it, and what a capture takes from the picture; and that a picture the screen holds
// (or a larger one never panned) gives the trace, shots and files it gave before the view came.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/headless_test_support.h"
#include "tests/picture_test_support.h"

namespace {

namespace fs = std::filesystem;
using headless_test::read_text_file;
using headless_test::RunResult;
using headless_test::TempDir;

constexpr const char* kPastIntro = "wait 1000\ntap Space\nwait 1000\n";
constexpr const char* kAltX = "down Alt\ndown X\nwait 200\n";

RunResult run_script(const TempDir& dir, const std::string& script, const std::string& args) {
    headless_test::write_text_file(dir.file("script.txt"), script);
    return headless_test::run_in(dir, "'" FERNLEAF_HEADLESS_EXE "' " + args);
}

// Pixel (x, y) of the test pictures: a value that differs from its neighbours and never repeats
// within 251 columns, so a shifted or cut picture shows.
uint8_t pattern(int x, int y) {
    return static_cast<uint8_t>(1 + (x + 7 * y) % 251);
}

// A file kept beside this test, or written there (and the test failed) when it is not yet.
void expect_golden(const std::string& actual_path, const std::string& name) {
    const fs::path golden = fs::path(FERNLEAF_SOURCE_DIR) / "tests/golden/unchanged" / name;
    const std::string got = read_text_file(actual_path);
    ASSERT_FALSE(got.empty()) << actual_path;
    if (!fs::exists(golden)) {
        fs::create_directories(golden.parent_path());
        fs::copy_file(actual_path, golden);
        ADD_FAILURE() << "no " << golden.string() << " yet: written now, check and commit it";
        return;
    }
    EXPECT_TRUE(got == read_text_file(golden.string()))
        << name << " differs from " << golden.string() << "; the new one is " << actual_path;
}

// A 320 x 200 picture, then a 640 x 400 one dropped, each boxed and captured, edit mode, a save:
// with no view key pressed the run is the run the editor gave before pictures were kept whole.
TEST(WholePicture, PicturesNeverPannedGiveTheRunTheyGaveBefore) {
    TempDir dir;
    const auto p8 = picture_test::palette8(3);
    picture_test::write_bytes(dir.file("small.pcx"),
                              picture_test::standard_pcx(320, 200, pattern, p8));
    picture_test::write_bytes(dir.file("big.pcx"),
                              picture_test::standard_pcx(640, 400, pattern, p8));
    fs::create_directories(dir.path / "shots");
    const std::string box =
        "down Left\nwait 300\nup Left\ntap Enter\nwait 100\ndown Right\ndown Down\nwait 400\n"
        "up Right\nup Down\ntap Enter\nwait 200\n";
    const std::string script =
        std::string(kPastIntro) + "shot loaded\n" + box + "shot box\ntap Enter\nwait 300\n" +
        "shot captured\ntap Space\nwait 300\n" + "down A\nwait 100\nup A\ntap Y\nwait 200\n" +
        "tap PgUp\nwait 200\ndrop \"big.pcx\"\nwait 500\nshot big\n" +
        "down Down\nwait 800\nup Down\nshot low\n" + "tap Enter\nwait 300\n" +
        "shot big-captured\ntap Space\nwait 300\ntap F10\nwait 500\nshot edit\ntap F10\nwait "
        "300\n" +
        "tap S\nwait 200\ntype \"out.spr\"\ntap Enter\nwait 300\ntap Space\nwait 300\n" + kAltX;
    const RunResult run =
        run_script(dir, script, "--trace trace.txt --shots shots script.txt small.pcx");
    ASSERT_EQ(run.status, 0) << run.err;
    expect_golden(dir.file("trace.txt"), "trace.txt");
    expect_golden(dir.file("out.spr"), "out.spr");
    for (const char* shot : {"loaded", "box", "captured", "big", "low", "big-captured", "edit"}) {
        expect_golden(dir.file(std::string("shots/") + shot + ".png"), std::string(shot) + ".png");
    }
}

}  // namespace
