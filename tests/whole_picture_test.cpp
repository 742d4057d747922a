// tests/whole_picture_test.cpp -- pictures larger than the screen: the 320 x 200 view over them,
// panning it, and what a capture takes from the picture; and that a picture the screen holds
// (or a larger one never panned) gives the trace, shots and files it gave before the view came.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell.h"
#include "editor/capture_mode.h"
#include "editor/move.h"
#include "editor/picture_view.h"
#include "files/sprite_file.h"
#include "hw/keyboard.h"
#include "sprite/frame_table.h"
#include "tests/editor_test_support.h"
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

// A pattern with no short repeat across or down, for pictures larger than the screen.
uint8_t sheet_pattern(int x, int y) {
    return static_cast<uint8_t>(1 + (x * 31 + y * 17 + (x * y) / 7) % 251);
}

// The numbers of `pattern` matched at `at` of `text`, where each '#' in it stands for an integer.
bool match_at(const std::string& text, size_t at, const std::string& pattern,
              std::vector<int>& numbers) {
    numbers.clear();
    for (const char c : pattern) {
        if (c != '#') {
            if (at >= text.size() || text[at] != c) return false;
            ++at;
            continue;
        }
        size_t end = at < text.size() && text[at] == '-' ? at + 1 : at;
        const size_t digits = end;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        if (end == digits) return false;
        numbers.push_back(std::stoi(text.substr(at, end - at)));
        at = end;
    }
    return true;
}

// The numbers of the last match of `pattern` in the trace, before byte `until`.
std::vector<int> last_numbers(const std::string& trace, const std::string& pattern,
                              size_t until = std::string::npos) {
    const std::string part = trace.substr(0, until);
    std::vector<int> numbers;
    for (size_t at = part.size(); at-- > 0;) {
        if (match_at(part, at, pattern, numbers)) return numbers;
    }
    return {};
}

// How many pixels of rows [y0, y1) of a shot differ from the picture seen from (vx, vy).
int differences(const headless_test::PngImage& shot, int vx, int vy, int y0, int y1) {
    int wrong = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (shot.pixels[static_cast<size_t>(y * 320 + x)] != sheet_pattern(x + vx, y + vy)) {
                ++wrong;
            }
        }
    }
    return wrong;
}

TEST(WholePicture, CtrlArrowsPanOverTheWholePictureAndACaptureTakesThePicturesPixels) {
    TempDir dir;
    picture_test::write_bytes(
        dir.file("sheet.pcx"),
        picture_test::standard_pcx(1000, 600, sheet_pattern, picture_test::palette8(5)));
    fs::create_directories(dir.path / "shots");
    const std::string script =
        std::string(kPastIntro) +
        // Panned right a little: the cursor keeps its place on the picture.
        "down Ctrl\ndown Right\nwait 500\nup Right\nup Ctrl\nwait 100\nshot right\n"
        // A box there, captured and saved.
        "tap Enter\nwait 100\ndown Right\ndown Down\nwait 300\nup Right\nup Down\n"
        "tap Enter\nwait 100\ntap Enter\nwait 300\ntap Space\nwait 300\n"
        "tap S\nwait 200\ntype \"out.spr\"\ntap Enter\nwait 300\ntap Space\nwait 300\n"
        // Far right and down: the view stops at the picture's edges.
        "down Ctrl\ndown Right\ndown Down\nwait 6000\nup Right\nup Down\nup Ctrl\n"
        "wait 100\nshot corner\n"
        // Back to the top-left corner.
        "down Ctrl\ntap Home\nup Ctrl\nwait 200\nshot home\n" +
        kAltX;
    const RunResult run =
        run_script(dir, script, "--trace trace.txt --shots shots script.txt sheet.pcx");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string trace = read_text_file(dir.file("trace.txt"));
    const size_t saved = trace.find("Save successfuly!");
    ASSERT_NE(saved, std::string::npos);

    // After the first pan: the view moved right by whole steps of 8, the cursor line still
    // names the picture pixel the cursor was on, and the screen shows the picture from there.
    const size_t box_started = trace.find("key down 28");
    const auto right = last_numbers(trace, R"re(text 1 24 "V(#,#)")re", box_started);
    ASSERT_EQ(right.size(), 2u) << "no view line";
    EXPECT_GT(right[0], 0);
    EXPECT_LT(right[0], 161);
    EXPECT_EQ(right[0] % 8, 0);
    EXPECT_EQ(right[1], 0);
    EXPECT_EQ(last_numbers(trace, R"re(text 1 25 "(#,#)")re", box_started),
              (std::vector<int>{161, 134}));
    const auto shot_right = headless_test::read_png(dir.file("shots/right.png"));
    ASSERT_TRUE(shot_right.ok);
    EXPECT_EQ(differences(shot_right, right[0], 0, 16, 120), 0);
    // The cursor's centre, colour 15, now on the screen where that picture pixel shows.
    EXPECT_EQ(shot_right.pixels[static_cast<size_t>(134 * 320 + 161 - right[0])], 15);

    // The box line names the box on the picture; the saved frame holds the picture's pixels
    // there, not those at the box's place on the screen.
    const auto box = last_numbers(trace.substr(0, saved), "(#,#/#,#) L(#,#)");
    ASSERT_EQ(box.size(), 6u);
    EXPECT_EQ(box[0], 161);
    EXPECT_EQ(box[1], 134);
    app::reset_program_state();
    ASSERT_EQ(files::decode_sprite(picture_test::read_bytes(dir.file("out.spr"))), 0);
    const sprite::FrameRecord& record = sprite::frame_records[0];
    ASSERT_EQ(record.width, box[4]);
    ASSERT_EQ(record.height, box[5]);
    std::vector<uint8_t> expected;
    for (int y = box[1]; y <= box[3]; ++y)
        for (int x = box[0]; x <= box[2]; ++x) expected.push_back(sheet_pattern(x, y));
    EXPECT_TRUE(sprite::frame_blocks[0] == expected);
    app::reset_program_state();

    // The view never passes the picture's edges.
    const size_t home_key = trace.find("key down 71");
    ASSERT_NE(home_key, std::string::npos);
    EXPECT_EQ(last_numbers(trace, "V(#,#)", home_key), (std::vector<int>{680, 400}));
    const auto corner = headless_test::read_png(dir.file("shots/corner.png"));
    ASSERT_TRUE(corner.ok);
    EXPECT_EQ(differences(corner, 680, 400, 16, 180), 0);

    // Ctrl+Home: the top-left corner again and no view line.
    const auto home = headless_test::read_png(dir.file("shots/home.png"));
    ASSERT_TRUE(home.ok);
    EXPECT_EQ(differences(home, 0, 0, 16, 120), 0);
    EXPECT_LT(trace.rfind("V("), home_key);
}

// One tick of capture mode with Ctrl held and an arrow held (or, in one-pixel steps, pressed)
// or Home pressed: where the view and the cursor end up.
TEST(WholePicture, CtrlArrowsStepByEightOrOneAndStopAtTheEdges) {
    struct Case {
        const char* what;
        int width, height;
        int16_t start_x;
        int16_t fine;
        uint8_t key;
        int16_t view_x, view_y;  // after the tick
    };
    namespace scan = hw::scan;
    const Case cases[] = {
        {"held: 8 a tick", 1000, 600, 0, 0, scan::kRight, 8, 0},
        {"one-pixel steps: 1 a press", 1000, 600, 0, 1, scan::kRight, 1, 0},
        {"down", 1000, 600, 0, 0, scan::kDown, 0, 8},
        {"not past the right edge", 1000, 600, 678, 0, scan::kRight, 680, 0},
        {"not past the left edge", 1000, 600, 3, 0, scan::kLeft, 0, 0},
        {"a picture the screen holds does not move", 320, 200, 0, 0, scan::kRight, 0, 0},
        {"Ctrl+Home", 1000, 600, 40, 0, scan::kHome, 0, 0},
    };
    for (const Case& c : cases) {
        editor_test::reset_editor_state();
        editor::take_picture(
            hw::Picture{c.width, c.height, std::vector<uint8_t>(size_t(c.width) * c.height, 3)});
        editor::view_x = c.start_x;
        editor::fine_step = c.fine;
        hw::key_held[scan::kCtrl] = 1;
        if (c.key == scan::kHome || c.fine == 1) {
            hw::key_pressed[c.key] = 1;
        } else {
            hw::key_held[c.key] = 1;
        }
        editor::capture_tick();
        EXPECT_EQ(editor::view_x, c.view_x) << c.what;
        EXPECT_EQ(editor::view_y, c.view_y) << c.what;
        EXPECT_EQ(hw::key_pressed[c.key], 0) << c.what << ": the press is used up";
        // The cursor keeps its place on the picture: the arrows moved the view, not it.
        EXPECT_EQ(editor::cursor_x + editor::view_x, 161 + c.start_x) << c.what;
        EXPECT_EQ(editor::cursor_y + editor::view_y, 134) << c.what;
    }
    app::reset_program_state();
}

}  // namespace
