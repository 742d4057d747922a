// tests/intro_test.cpp -- the title screen: which images show when, how a key ends it, what it
// leaves in the background picture, and the artwork the build draws for it.
#include "intro/intro.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "files/pcx.h"
#include "gfx/canvas.h"
#include "hw/clock.h"
#include "hw/keyboard.h"
#include "hw/platform.h"
#include "hw/text.h"
#include "hw/video.h"
#include "intro/intro_files.h"
#include "intro/intro_images.h"
#include "platform/headless/headless.h"
#include "tests/headless_test_support.h"
#include "tests/picture_test_support.h"

namespace {

using picture_test::Bytes;
namespace fs = std::filesystem;

constexpr uint8_t kPictureColour = 40;
// Slot s of the test images is a solid block of colour 100 + s.
uint8_t slot_colour(int slot) {
    return static_cast<uint8_t>(100 + slot);
}

constexpr const char* kImageNames[8] = {"dog1.tvn",   "dog2.tvn", "wal.tvn",      "press.tvn",
                                        "hungry.tvn", "made.tvn", "director.tvn", "zzz.tvn"};

// The nine files with contents that tell them apart on screen: a picture of one colour, ten by
// ten blocks for slots 0 to 6, and a 10 x 4 strip for slot 7.
void write_intro_files(const headless_test::TempDir& dir) {
    picture_test::write_bytes(
        dir.file("fernleaf.pcx"),
        picture_test::standard_pcx(
            320, 200, [](int, int) { return kPictureColour; }, picture_test::palette8()));
    for (int slot = 0; slot < 8; ++slot) {
        const int height = slot == 7 ? 4 : 10;
        picture_test::write_bytes(
            dir.file(kImageNames[slot]),
            picture_test::raw_image(10, height, Bytes(10 * height, slot_colour(slot))));
    }
}

// Times (ms) of the trace's present lines.
std::vector<double> present_times() {
    std::vector<double> times;
    std::istringstream in(headless::trace_text());
    std::string line;
    while (std::getline(in, line)) {
        const size_t space = line.find(' ');
        if (line.substr(space + 1) == "present") times.push_back(std::stod(line.substr(0, space)));
    }
    return times;
}

class IntroTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hw::reset_keyboard();
        hw::reset_clock();
        hw::reset_video();
        hw::reset_text();
        intro::release_intro_images();
        // Only the files each test writes into its folder, never the build's own artwork.
        intro::look_beside_executable = false;
        old_cwd = fs::current_path();
        fs::current_path(dir.path);
    }
    void TearDown() override {
        intro::look_beside_executable = true;
        fs::current_path(old_cwd);
        intro::release_intro_images();
        gfx::work_canvas.reset();
        gfx::background_canvas.reset();
    }

    // The machine as start-up leaves it for the intro: mode 0x13, the clock running, both
    // canvases 0, the keyboard handler not yet installed; keys and shots from `script`.
    void start(const std::string& script) {
        headless::Script parsed;
        std::string error;
        ASSERT_TRUE(headless::parse_script(script, parsed, error)) << error;
        headless::RunOptions options;
        options.echo_stdout = false;
        options.grace_us = 2'000'000;
        options.shots_dir = dir.path.string();
        headless::begin_run(parsed, options);
        hw::set_video_mode(hw::kGraphicsMode);
        hw::start_clock(8);
        gfx::work_canvas = std::make_unique<hw::Layer>();
        gfx::work_canvas->fill(0);
        gfx::background_canvas = std::make_unique<hw::Canvas>();
        gfx::background_canvas->fill(0);
    }
    // Runs the intro; false when it was still running as the script ran out.
    bool run_intro() {
        try {
            intro::run_intro();
            return true;
        } catch (const hw::ProgramStop&) {
            return false;
        }
    }
    // The colour of (x, y) in the shot NAME.
    uint8_t shot_pixel(const std::string& name, int x, int y) {
        const headless_test::PngImage png = headless_test::read_png(dir.file(name + ".png"));
        EXPECT_TRUE(png.ok) << name;
        if (!png.ok || png.pixels.size() < 64000) return 255;
        return png.pixels[static_cast<size_t>(y * 320 + x)];
    }
    uint8_t background_at(int x, int y) { return picture_test::at(*gfx::background_canvas, x, y); }

    headless_test::TempDir dir;
    fs::path old_cwd;
};

// Where the left image (slots 0 and 1) and the right image (slots 2 to 6) are looked at.
constexpr int kLeftX = 115, kLeftY = 145, kRightX = 165, kRightY = 145;

TEST_F(IntroTest, LeftImageBlinksAndRightImageStepsThroughItsFiveSlots) {
    write_intro_files(dir);
    // A first run finds when the animation starts (after the palette's retrace wait).
    start("wait 100\ntap Space\n");
    ASSERT_TRUE(run_intro());
    const double t0 = present_times().at(0);

    // Given shots in the middle of every step of seven cycles, and a key in the seventh
    std::string script;
    std::vector<std::string> names;
    double now = 0;
    auto wait_until = [&](double t) {
        script += "wait " + std::to_string(static_cast<long>(t - now)) + "\n";
        now = static_cast<double>(static_cast<long>(t - now)) + now;
    };
    const double steps[5] = {35, 105, 175, 245, 280 + 175};
    for (int cycle = 0; cycle < 7; ++cycle) {
        for (int step = 0; step < 5; ++step) {
            wait_until(t0 + cycle * 630 + steps[step]);
            std::string name = "c";         // c<cycle>s<step>, built in place: GCC 12 warns falsely
            name += std::to_string(cycle);  // at -O3 on "c" + a temporary string
            name += 's';
            name += std::to_string(step);
            names.push_back(name);
            script += "shot " + names.back() + "\n";
        }
    }
    wait_until(t0 + 6 * 630 + 500);
    script += "tap Space\n";
    start(script);
    // When the intro runs
    ASSERT_TRUE(run_intro());

    // Then each cycle presents at 0, 70, 140, 210 and 280 ms and the next one 630 ms after it;
    // the key ends the intro when its cycle is over
    std::vector<double> expected_times;
    for (int cycle = 0; cycle < 7; ++cycle) {
        for (int step = 0; step < 5; ++step) expected_times.push_back(t0 + cycle * 630 + step * 70);
    }
    const std::vector<double> times = present_times();
    ASSERT_EQ(times.size(), expected_times.size());
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], expected_times[i], 0.0005) << i;
    EXPECT_EQ(headless::now_us(), static_cast<uint64_t>(std::llround(t0 * 1000)) + 7 * 630'000);
    // and the left image shows slots 1, 0, 1, 0, 0 while the right one stays on 2, 3, 4, 5, 6, 2, 3
    const int left[5] = {1, 0, 1, 0, 0};
    for (int cycle = 0; cycle < 7; ++cycle) {
        for (int step = 0; step < 5; ++step) {
            const std::string name = names[static_cast<size_t>(cycle * 5 + step)];
            EXPECT_EQ(shot_pixel(name, kLeftX, kLeftY), slot_colour(left[step])) << name;
            EXPECT_EQ(shot_pixel(name, kRightX, kRightY), slot_colour(2 + cycle % 5)) << name;
            EXPECT_EQ(shot_pixel(name, 5, 5), kPictureColour) << name;
        }
    }
}

TEST_F(IntroTest, KeyMidCycleEndsItAfterThatCycleAndIsConsumed) {
    write_intro_files(dir);
    start("wait 100\ntap Space\n");
    ASSERT_TRUE(run_intro());
    const std::vector<double> times = present_times();
    ASSERT_EQ(times.size(), 5u);
    // Ended after the cycle's 350 ms hold, with the key taken out of the queue
    EXPECT_EQ(headless::now_us(), static_cast<uint64_t>(std::llround(times[0] * 1000)) + 630'000);
    EXPECT_EQ(hw::peek_typed_key(), 0);
    // Slot 7 is stamped into the background picture at (110, 140); the rest is the picture
    EXPECT_EQ(background_at(110, 140), slot_colour(7));
    EXPECT_EQ(background_at(119, 143), slot_colour(7));
    EXPECT_EQ(background_at(115, 145), kPictureColour);  // slot 0 is not in it
    EXPECT_EQ(background_at(kRightX, kRightY), kPictureColour);
    EXPECT_EQ(background_at(109, 140), kPictureColour);
    // The screen still shows the last composed step, which the stamp did not touch
    EXPECT_EQ(hw::screen[static_cast<size_t>(kLeftY * 320 + kLeftX)], slot_colour(0));
    EXPECT_EQ(hw::screen[static_cast<size_t>(kRightY * 320 + kRightX)], slot_colour(2));
    EXPECT_EQ(hw::screen[140 * 320 + 110], slot_colour(0));
    // The picture's palette is on display; the images stay loaded
    EXPECT_EQ(hw::dac, picture_test::shifted(picture_test::palette8()));
    EXPECT_EQ(intro::intro_images[6].width, 10);
}

TEST_F(IntroTest, WithoutItsFilesItShowsColourZeroUntilAKey) {
    start("wait 500\nshot empty\nwait 500\ntap Space\n");
    ASSERT_TRUE(run_intro());
    const headless_test::PngImage shot = headless_test::read_png(dir.file("empty.png"));
    ASSERT_TRUE(shot.ok);
    EXPECT_EQ(std::count(shot.pixels.begin(), shot.pixels.end(), 0), 64000);
    EXPECT_EQ(std::count(gfx::background_canvas->begin(), gfx::background_canvas->end(), 0), 64000);
    EXPECT_EQ(hw::dac, hw::default_palette());
    for (const files::RawImage& image : intro::intro_images) EXPECT_TRUE(image.pixels.empty());
}

// The built editor, run in `dir` by its headless runner with `script`; returns the exit status.
int run_editor(const headless_test::TempDir& dir, const std::string& script,
               const std::string& runner = FERNLEAF_HEADLESS_EXE) {
    headless_test::write_text_file(dir.file("script.txt"), script);
    const std::string command =
        "cd '" + dir.path.string() + "' && '" + runner + "' --shots . script.txt >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr const char* kIntroThenCapture =
    "wait 1000\ntap Space\nwait 1000\nshot capture\ndown Alt\ndown X\nwait 200\n";

TEST_F(IntroTest, CaptureModeShowsThePictureWithSlotSevenStamped) {
    write_intro_files(dir);
    ASSERT_EQ(run_editor(dir, kIntroThenCapture), 0);
    EXPECT_EQ(shot_pixel("capture", 110, 140), slot_colour(7));
    EXPECT_EQ(shot_pixel("capture", 119, 143), slot_colour(7));
    EXPECT_EQ(shot_pixel("capture", kLeftX, kLeftY), kPictureColour);
    EXPECT_EQ(shot_pixel("capture", kRightX, kRightY), kPictureColour);
}

TEST_F(IntroTest, WithoutItsFilesCaptureModeStartsOnAnAllZeroPicture) {
    ASSERT_EQ(run_editor(dir, kIntroThenCapture, headless_test::lone_runner(dir)), 0);
    const headless_test::PngImage shot = headless_test::read_png(dir.file("capture.png"));
    ASSERT_TRUE(shot.ok);
    // Below the frame counter's row and above the status line, away from the cursor at (161, 134)
    for (int y = 8; y < 184; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (x >= 150 && x <= 172 && y >= 123 && y <= 145) continue;
            ASSERT_EQ(shot.pixels[static_cast<size_t>(y * 320 + x)], 0) << x << "," << y;
        }
    }
}

// The artwork that the build draws into the editor's run folder.
TEST(IntroArtwork, BuiltFilesAreAPictureAndEightImagesThatFit) {
    const std::string run_dir = FERNLEAF_RUN_DIR;
    const Bytes pcx = picture_test::read_bytes(run_dir + "/fernleaf.pcx");
    auto canvas = std::make_unique<hw::Canvas>();
    hw::Palette palette{};
    ASSERT_TRUE(files::decode_pcx(pcx, *canvas, palette));
    // The first 16 colours are the usual EGA ones
    const uint8_t ega[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    for (int i = 0; i < 16; ++i) {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(palette[static_cast<size_t>(3 * i + c)], ega[i][c]) << i;
    }
    // A whole 320 x 200 picture (no 0 left over from a short file)
    EXPECT_EQ(std::count(canvas->begin(), canvas->end(), 0), 0);
    for (int slot = 0; slot < 8; ++slot) {
        files::RawImage image;
        const Bytes file = picture_test::read_bytes(run_dir + "/" + kImageNames[slot]);
        ASSERT_TRUE(files::decode_raw_image(file, image)) << kImageNames[slot];
        EXPECT_EQ(file.size(), 4 + image.pixels.size()) << kImageNames[slot];
        EXPECT_GT(std::count_if(image.pixels.begin(), image.pixels.end(),
                                [](uint8_t v) { return v != 0; }),
                  100)
            << kImageNames[slot];
        const bool character = slot <= 1 || slot == 7;
        if (character) {
            EXPECT_EQ(image.width, 40) << kImageNames[slot];
            EXPECT_EQ(image.height, 32) << kImageNames[slot];
        } else {
            // Captions fit on the screen from (160, 140) and stay below the picture's bottom
            EXPECT_LE(image.width, 160) << kImageNames[slot];
            EXPECT_LE(image.height, 24) << kImageNames[slot];
            // coloured letters on a transparent ground, not a solid block
            EXPECT_GT(std::count(image.pixels.begin(), image.pixels.end(), 0),
                      static_cast<long>(image.pixels.size() / 10))
                << kImageNames[slot];
        }
    }
}

TEST(IntroFiles, TheFirstFolderWithThePictureProvidesEveryFile) {
    headless_test::TempDir dir;
    const fs::path old_cwd = fs::current_path();
    fs::current_path(dir.path);
    // Given an empty folder, then one with the user's own picture but none of the images
    const fs::path without = intro::find_intro_folder("fernleaf.pcx");
    headless_test::write_text_file("fernleaf.pcx", "mine");
    const fs::path with = intro::find_intro_folder("fernleaf.pcx");
    fs::current_path(old_cwd);
    // Then the empty folder takes the artwork the build drew beside the executable (build/run),
    // and the user's folder is the intro's, images and all
    EXPECT_EQ(fs::canonical(without), fs::canonical(fs::path(FERNLEAF_RUN_DIR)));
    EXPECT_EQ(with, fs::path());
}

TEST_F(IntroTest, AUsersOwnPictureShowsWithNoneOfTheInstalledImages) {
    // Given only the user's picture in the current folder, with the build's artwork beside the
    // runner
    picture_test::write_bytes(
        dir.file("fernleaf.pcx"),
        picture_test::standard_pcx(
            320, 200, [](int, int) { return kPictureColour; }, picture_test::palette8()));
    // When the intro runs and capture mode starts
    ASSERT_EQ(run_editor(dir, "wait 700\nshot intro\n" + std::string(kIntroThenCapture)), 0);
    // Then neither the intro nor the picture captured from shows the installed images
    for (const char* shot : {"intro", "capture"}) {
        for (int y = 140; y < 172; ++y) {
            for (int x = 110; x < 150; ++x) {
                ASSERT_EQ(shot_pixel(shot, x, y), kPictureColour) << shot << " " << x << "," << y;
            }
        }
    }
    for (int x = 160; x < 320; ++x) EXPECT_EQ(shot_pixel("intro", x, 150), kPictureColour) << x;
}

}  // namespace
