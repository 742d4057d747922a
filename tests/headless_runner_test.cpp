// tests/headless_runner_test.cpp -- the built fernleaf-spriter-headless run as outside checks
// run it: in a fresh folder, with a script, judged by its exit status, standard output, trace
// and shots.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell.h"
#include "hw/video.h"
#include "tests/file_fixtures.h"
#include "tests/headless_test_support.h"
#include "tests/picture_test_support.h"

namespace {

using headless_test::RunResult;

// Runs the runner in `dir` with `args` (already quoted for the shell where needed).
RunResult run_runner(const headless_test::TempDir& dir, const std::string& args,
                     const std::string& runner = FERNLEAF_HEADLESS_EXE) {
    return headless_test::run_in(dir, "'" + runner + "' " + args);
}

RunResult run_script(const headless_test::TempDir& dir, const std::string& script,
                     const std::string& options = "",
                     const std::string& runner = FERNLEAF_HEADLESS_EXE) {
    headless_test::write_text_file(dir.file("script.txt"), script);
    return run_runner(dir, options + (options.empty() ? "" : " ") + "script.txt", runner);
}

std::string banner() {
    std::string text;
    for (const char* line : app::kBanner) text += line;
    return text;
}

// The intro ends on a typed key at the start of its next cycle; a second later the editor runs.
constexpr const char* kPastIntro = "wait 1000\ntap Space\nwait 1000\n";
constexpr const char* kAltX = "down Alt\ndown X\nwait 200\n";

TEST(HeadlessRunner, AltXEndsTheRunWithOnlyTheBannerOnStandardOutput) {
    headless_test::TempDir dir;
    const RunResult run = run_script(dir, std::string(kPastIntro) + kAltX);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, banner());
}

TEST(HeadlessRunner, SwitchesModesBackAndForthThenQuits) {
    headless_test::TempDir dir;
    const std::string script =
        std::string(kPastIntro) + "tap F10\nwait 500\ntap F10\nwait 500\n" + kAltX;
    const RunResult first = run_script(dir, script, "--trace first.txt");
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, banner());
    // Virtual time makes a second run of the same script the same run.
    const RunResult second = run_script(dir, script, "--trace second.txt");
    EXPECT_EQ(second.status, 0) << second.err;
    const std::string trace = headless_test::read_text_file(dir.file("first.txt"));
    EXPECT_NE(trace.find(" key down 68\n"), std::string::npos);
    EXPECT_EQ(trace, headless_test::read_text_file(dir.file("second.txt")));
}

TEST(HeadlessRunner, AProgramStillRunningTenSecondsAfterTheScriptIsStoppedWithStatus3) {
    headless_test::TempDir dir;
    const RunResult run = run_script(dir, std::string(kPastIntro) + "wait 500\n", "--trace t.txt");
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(run.out, "");  // stopped where it waited: no shutdown, no banner
    const std::string trace = headless_test::read_text_file(dir.file("t.txt"));
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.rfind("0.000 mode 19\n", 0), 0u);
    const std::size_t last = trace.rfind('\n', trace.size() - 2);
    const double last_ms = std::stod(trace.substr(last == std::string::npos ? 0 : last + 1));
    // The script ends at 2600 ms; the program keeps going until ten seconds past that.
    EXPECT_GT(last_ms, 12000.0);
    EXPECT_LE(last_ms, 12600.0);
}

TEST(HeadlessRunner, AShotIsThePictureOnDisplayAsAPalettePng) {
    headless_test::TempDir dir;
    std::filesystem::create_directory(dir.path / "shots");
    // No intro files anywhere: the intro shows colour 0 in the mode's own palette.
    const RunResult run =
        run_script(dir, std::string("wait 300\nshot intro\n") + kPastIntro + kAltX, "--shots shots",
                   headless_test::lone_runner(dir));
    EXPECT_EQ(run.status, 0) << run.err;
    const headless_test::PngImage image = headless_test::read_png(dir.file("shots/intro.png"));
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.width, 320u);
    EXPECT_EQ(image.height, 200u);
    EXPECT_EQ(image.bit_depth, 8);
    EXPECT_EQ(image.color_type, PNG_COLOR_TYPE_PALETTE);
    const hw::Palette& vga = hw::default_palette();
    ASSERT_EQ(image.palette.size(), 256u);
    for (std::size_t i = 0; i < 256; ++i) {
        EXPECT_EQ(image.palette[i].red, hw::widen6(vga[i * 3])) << i;
        EXPECT_EQ(image.palette[i].green, hw::widen6(vga[i * 3 + 1])) << i;
        EXPECT_EQ(image.palette[i].blue, hw::widen6(vga[i * 3 + 2])) << i;
    }
    EXPECT_EQ(image.pixels, std::vector<uint8_t>(hw::kCanvasBytes, 0));
}

TEST(HeadlessRunner, RefusesABadCommandLineOrScript) {
    struct Case {
        const char* args;
        const char* script;  // written to s.txt when not null
        int status;
        const char* message;  // part of what standard error says
    };
    const Case cases[] = {
        {"", nullptr, 1, "usage"},
        {"--trace", nullptr, 1, "usage"},
        {"--frames s.txt", "wait 1\n", 1, "usage"},
        {"s.txt s.txt", "wait 1\n", 2, "s.txt: is not a picture"},
        {"--trace t.txt --trace u.txt s.txt", "wait 1\n", 1, "usage"},
        {"--trace no-such-folder/t.txt s.txt", "wait 1\n", 1, "no-such-folder/t.txt"},
        {"missing.txt", nullptr, 2, "missing.txt"},
        {".", nullptr, 2, "."},
        {"s.txt", "wait 10\n\ntap NoSuchKey\n", 2, "line 3"},
        {"--shots . s.txt", "type \"unterminated\n", 2, "line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        headless_test::TempDir dir;
        if (c.script != nullptr) headless_test::write_text_file(dir.file("s.txt"), c.script);
        const RunResult run = run_runner(dir, c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// A run whose trace, a shot or its standard output cannot be written has failed, even when the
// program ended by itself: a full disk (/dev/full) gives status 1 and says what was lost.
TEST(HeadlessRunner, ATraceShotOrOutputThatCannotBeWrittenEndsWithStatus1) {
    struct Case {
        const char* what;
        const char* args;
        const char* out;  // where standard output goes
        const char* message;
    };
    const Case cases[] = {
        {"trace", "--trace /dev/full s.txt", "out.txt", "trace file /dev/full"},
        {"shot", "--shots shots s.txt", "out.txt", "shot"},
        {"standard output", "s.txt", "/dev/full", "standard output"},
    };
    for (const Case& c : cases) {
        headless_test::TempDir dir;
        std::filesystem::create_directory(dir.path / "shots");
        std::filesystem::create_symlink("/dev/full", dir.path / "shots" / "full.png");
        headless_test::write_text_file(dir.file("s.txt"),
                                       std::string(kPastIntro) + "shot full\n" + kAltX);
        const std::string command = "cd '" + dir.path.string() +
                                    "' && '" FERNLEAF_HEADLESS_EXE "' " + c.args + " >" + c.out +
                                    " 2>err.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.what;
        EXPECT_EQ(WEXITSTATUS(status), 1) << c.what;
        const std::string err = headless_test::read_text_file(dir.file("err.txt"));
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
    }
}

}  // namespace

namespace {

uint8_t bands(int x, int y) {
    return static_cast<uint8_t>(16 + (x / 10 + y / 10) % 64);
}

// A capture-mode shot is the picture, but for the text rows and the cursor at (161, 134).
void expect_picture_rows(const headless_test::PngImage& shot) {
    ASSERT_TRUE(shot.ok);
    for (int y = 8; y < 192; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (x >= 158 && x <= 164 && y >= 131 && y <= 137) continue;
            ASSERT_EQ(shot.pixels[static_cast<size_t>(y * 320 + x)], bands(x, y)) << x << "," << y;
        }
    }
}

TEST(HeadlessRunner, APictureAndASpriteFileAfterTheScriptAreLoadedAndShown) {
    // Given a picture and a sprite file of one 6 x 4 frame of colour 200
    headless_test::TempDir dir;
    picture_test::write_bytes(
        dir.file("pic.pcx"), picture_test::standard_pcx(320, 200, bands, picture_test::palette8()));
    picture_test::write_bytes(dir.file("hero.spr"), file_fixtures::sprite_file(6, 4, 200));
    // (the picture as a PNG, as today's programs write them)
    const std::string to_png = "'" FERNLEAF_SPRITE_TOOL "' pcx-to-png '" + dir.file("pic.pcx") +
                               "' '" + dir.file("pic.png") + "'";
    ASSERT_EQ(std::system(to_png.c_str()), 0);
    std::filesystem::remove(dir.file("pic.pcx"));
    // When both are named after the script, which then answers L's message, looks at capture
    // mode, and at edit mode with the overlay off
    const std::string script = std::string(kPastIntro) +
                               "shot told\ntap Space\nwait 500\nshot capture\n"
                               "tap F10\nwait 300\ntap F8\nwait 300\nshot edit\n" +
                               kAltX;
    headless_test::write_text_file(dir.file("script.txt"), script);
    const RunResult run =
        run_runner(dir, "--trace trace.txt --shots . script.txt pic.png hero.spr");
    // Then the picture shows in capture mode, L's message and beep told of the sprite, and edit
    // mode shows its frame at the anchor (50, 50)
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string trace = headless_test::read_text_file(dir.file("trace.txt"));
    EXPECT_NE(trace.find("text 5 21 \"Loading successfuly! : <hero.spr>\""), std::string::npos);
    EXPECT_NE(trace.find("tone 2000"), std::string::npos);
    expect_picture_rows(headless_test::read_png(dir.file("capture.png")));
    const auto edit = headless_test::read_png(dir.file("edit.png"));
    ASSERT_TRUE(edit.ok);
    for (int y = 46; y < 58; ++y) {
        for (int x = 46; x < 60; ++x) {
            const bool in_frame = x >= 50 && x < 56 && y >= 50 && y < 54;
            EXPECT_EQ(edit.pixels[static_cast<size_t>(y * 320 + x)], in_frame ? 200 : 0)
                << x << "," << y;
        }
    }
}

TEST(HeadlessRunner, F11AndF12NeverEndTheIntroAWaitForAKeyOrTypeIntoAName) {
    headless_test::TempDir dir;
    // Given F11 and F12 tapped during the intro, inside F5's name, and while its message waits
    const std::string display_keys = "tap F12\nwait 100\ntap F11\nwait 100\n";
    const std::string script = "wait 1000\n" + display_keys + "wait 3000\ntap Space\nwait 1000\n" +
                               "tap F5\nwait 200\ntype \"my\"\n" + display_keys +
                               "type \"pal.pal\"\ntap Enter\nwait 500\nshot told\n" + display_keys +
                               "wait 500\nshot still\ntap Space\nwait 500\nshot after\n" + kAltX;
    const RunResult run = run_script(dir, script, "--trace trace.txt --shots .");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string trace = headless_test::read_text_file(dir.file("trace.txt"));
    // Then the intro ran on until the Space at 4.2 s: capture mode's first tick came after it
    const size_t counter = trace.find(" text 30 1 \"1/1 Frame\"");
    ASSERT_NE(counter, std::string::npos);
    const size_t line = trace.rfind('\n', counter);
    EXPECT_GT(std::stod(trace.substr(line == std::string::npos ? 0 : line + 1)), 4200.0);
    // The name holds only the typed characters
    EXPECT_TRUE(std::filesystem::exists(dir.file("mypal.pal")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("my")));
    EXPECT_NE(trace.find("\"PALETTE saved! : <mypal.pal>\""), std::string::npos);
    // The message stayed until Space
    const auto told = headless_test::read_png(dir.file("told.png"));
    const auto still = headless_test::read_png(dir.file("still.png"));
    const auto after = headless_test::read_png(dir.file("after.png"));
    ASSERT_TRUE(told.ok && still.ok && after.ok);
    EXPECT_TRUE(still.pixels == told.pixels);
    EXPECT_FALSE(after.pixels == told.pixels);
}

TEST(HeadlessRunner, TwoFilesOnTheCommandLineShowTheirMessagesOnAScreenRedrawnBetween) {
    headless_test::TempDir dir;
    picture_test::write_bytes(dir.file("a.pal"), file_fixtures::palette_file(11));
    picture_test::write_bytes(dir.file("hero.spr"), file_fixtures::sprite_file(6, 4, 200));
    const std::string script =
        std::string(kPastIntro) + "tap Space\nwait 500\ntap Space\nwait 500\n" + kAltX;
    headless_test::write_text_file(dir.file("script.txt"), script);
    const RunResult run = run_runner(dir, "--trace trace.txt script.txt a.pal hero.spr");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string trace = headless_test::read_text_file(dir.file("trace.txt"));
    const size_t first = trace.find("\"PALETTE loaded! : <a.pal>\"");
    const size_t second = trace.find("\"Loading successfuly! : <hero.spr>\"");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    ASSERT_LT(first, second);
    EXPECT_NE(trace.substr(first, second - first).find(" present\n"), std::string::npos)
        << "the second message is drawn over the first";
}

TEST(HeadlessRunner, SInEditModeSavesOverTheEditScreenAndRedrawsIt) {
    // Given a picture of one colour and a sprite of one 6 x 4 frame, edit mode shown
    headless_test::TempDir dir;
    picture_test::write_bytes(
        dir.file("pic.pcx"),
        picture_test::standard_pcx(
            320, 200, [](int, int) { return uint8_t{77}; }, picture_test::palette8()));
    picture_test::write_bytes(dir.file("hero.spr"), file_fixtures::sprite_file(6, 4, 200));
    // When S is pressed there, a name typed and the message answered
    const std::string script = std::string(kPastIntro) +
                               "tap Space\nwait 500\ntap F10\nwait 500\ntap S\nwait 300\n"
                               "type \"e.spr\"\nwait 100\nshot prompt\ntap Enter\nwait 300\n"
                               "shot told\ntap Space\nwait 500\nshot after\n" +
                               kAltX;
    headless_test::write_text_file(dir.file("script.txt"), script);
    const RunResult run =
        run_runner(dir, "--trace trace.txt --shots . script.txt pic.pcx hero.spr");
    ASSERT_EQ(run.status, 0) << run.err;
    // Then the sprite is saved with the capture mode's prompt and message
    EXPECT_EQ(picture_test::read_bytes(dir.file("e.spr")), file_fixtures::sprite_file(6, 4, 200));
    const std::string trace = headless_test::read_text_file(dir.file("trace.txt"));
    EXPECT_NE(trace.find(" text 3 12 \"Enter file name to save Sprite\""), std::string::npos);
    EXPECT_NE(trace.find(" text 5 20 \"Save successfuly! : <e.spr>\""), std::string::npos);
    // over edit mode's screen (the frame at the anchor, never the picture), which comes back
    // without the prompt's rows
    for (const char* name : {"prompt", "told", "after"}) {
        const auto shot = headless_test::read_png(dir.file(std::string(name) + ".png"));
        ASSERT_TRUE(shot.ok) << name;
        EXPECT_EQ(std::count(shot.pixels.begin(), shot.pixels.end(), 77), 0) << name;
        EXPECT_EQ(shot.pixels[52 * 320 + 52], 200) << name;
    }
    const auto after = headless_test::read_png(dir.file("after.png"));
    for (int y = 88; y < 112; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (x == 50) continue;  // the crosshair's upright
            ASSERT_EQ(after.pixels[static_cast<size_t>(y * 320 + x)], 0) << x << "," << y;
        }
    }
}

TEST(HeadlessRunner, AFileThatCannotBeOpenedEndsWithStatus2AndOneLineBeforeTheRun) {
    struct Case {
        const char* files;
        const char* message;  // the whole line on standard error
    };
    const Case cases[] = {
        {"missing.pcx", "fernleaf-spriter-headless: missing.pcx: No such file or directory\n"},
        {"pic.pcx notes.txt",
         "fernleaf-spriter-headless: notes.txt: is not a picture, a sprite file or a palette "
         "file\n"},
        {"folder", "fernleaf-spriter-headless: folder: is a folder\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        headless_test::TempDir dir;
        picture_test::write_bytes(
            dir.file("pic.pcx"), picture_test::standard_pcx(8, 8, bands, picture_test::palette8()));
        headless_test::write_text_file(dir.file("notes.txt"), "some words\n");
        std::filesystem::create_directory(dir.file("folder"));
        headless_test::write_text_file(dir.file("script.txt"), std::string(kPastIntro) + kAltX);
        const RunResult run =
            run_runner(dir, std::string("--trace trace.txt script.txt ") + c.files);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.message);
        // The run never began: no trace was started
        EXPECT_FALSE(std::filesystem::exists(dir.file("trace.txt")));
    }
}

TEST(HeadlessRunner, AFileDroppedFromTheScriptShowsAtTheNextTick) {
    headless_test::TempDir dir;
    std::filesystem::create_directories(dir.file("my pictures"));
    picture_test::write_bytes(
        dir.file("my pictures/pic.pcx"),
        picture_test::standard_pcx(320, 200, bands, picture_test::palette8()));
    const std::string script =
        std::string(kPastIntro) + "drop \"my pictures/pic.pcx\"\nwait 200\nshot dropped\n" + kAltX;
    const RunResult run = run_script(dir, script, "--shots .");
    EXPECT_EQ(run.status, 0) << run.err;
    expect_picture_rows(headless_test::read_png(dir.file("dropped.png")));
}

}  // namespace
