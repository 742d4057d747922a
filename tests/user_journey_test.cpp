// tests/user_journey_test.cpp -- a user's whole session through the built headless runner:
// load a picture, capture frames, add, insert and delete frames, set offsets and hit boxes in
// edit mode, save, quit; then start again, load the sprite and find every frame as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "files/file_io.h"
#include "files/pcx_writer.h"
#include "tests/headless_test_support.h"

namespace {

int run_runner(const headless_test::TempDir& dir, const std::string& script) {
    headless_test::write_text_file(dir.file("script.txt"), script);
    const std::string command = "cd '" + dir.path.string() +
                                "' && '" FERNLEAF_HEADLESS_EXE
                                "' --trace trace.txt script.txt >/dev/null 2>stderr.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int16_t field(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<int16_t>(bytes[at] | (bytes[at + 1] << 8));
}

struct Frame {
    int16_t rx, ry, width, height, hx1, hy1, hx2, hy2;
    std::vector<uint8_t> pixels;
};

// Reads a sprite file the way its format says, independently of the editor's reader.
std::vector<Frame> frames_of(const std::vector<uint8_t>& bytes) {
    std::vector<Frame> frames;
    if (bytes.size() < 20) return frames;
    size_t at = 20;
    for (int i = 0; i < field(bytes, 18) && at + 16 <= bytes.size(); ++i) {
        Frame f{field(bytes, at),      field(bytes, at + 2),  field(bytes, at + 4),
                field(bytes, at + 6),  field(bytes, at + 8),  field(bytes, at + 10),
                field(bytes, at + 12), field(bytes, at + 14), {}};
        at += 16;
        const size_t size = static_cast<size_t>(f.width) * static_cast<size_t>(f.height);
        if (at + size > bytes.size()) break;
        f.pixels.assign(bytes.begin() + static_cast<ptrdiff_t>(at),
                        bytes.begin() + static_cast<ptrdiff_t>(at + size));
        at += size;
        frames.push_back(f);
    }
    return frames;
}

constexpr const char* kPastIntro = "wait 1000\ntap Space\nwait 1000\n";
constexpr const char* kQuit = "down Alt\ndown X\nwait 200\nup X\nup Alt\n";

TEST(UserJourney, FramesMadeInOneSessionComeBackInTheNext) {
    headless_test::TempDir dir;
    // Given a 320 x 200 picture whose pixel (x, y) is (x + y) % 200 + 1.
    std::vector<uint8_t> pixels(64000);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            pixels[static_cast<size_t>(y * 320 + x)] = static_cast<uint8_t>((x + y) % 200 + 1);
    std::vector<uint8_t> palette(768);
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i);
    ASSERT_TRUE(files::replace_file(dir.file("pic.pcx").c_str(),
                                    files::encode_pcx(320, 200, pixels, palette)));

    // When the user loads it, captures a box into frame 1, adds a frame and captures the box
    // moved right into it, inserts an empty frame before frame 2 and deletes it again, moves
    // frame 2's offset left and frame 1's hit box corner down in edit mode, and saves.
    std::string session = kPastIntro;
    session += "tap F3\nwait 200\ntype \"pic.pcx\"\ntap Enter\nwait 300\n";
    session +=
        "tap Enter\nwait 200\ndown Right\nwait 300\nup Right\ndown Down\nwait 200\nup Down\n";
    session += "tap Enter\nwait 200\ntap Enter\nwait 300\ntap Space\nwait 300\n";  // frame 1
    session += "tap A\nwait 200\ntap Y\nwait 200\ntap PgUp\nwait 200\n";           // frame 2
    session += "down Right\nwait 500\nup Right\ntap Enter\nwait 300\ntap Space\nwait 300\n";
    session += "tap Insert\nwait 200\ntap Y\nwait 300\ntap Delete\nwait 200\ntap Y\nwait 300\n";
    session +=
        "tap F10\nwait 300\ndown 1\nwait 100\ndown Left\nwait 300\nup Left\nup 1\nwait 100\n";
    session +=
        "tap PgDn\nwait 200\ndown 4\nwait 100\ndown Down\nwait 200\nup Down\nup 4\nwait 100\n";
    session +=
        "tap F10\nwait 300\ndown S\nwait 100\nup S\ntype \"walk.spr\"\ntap Enter\nwait 400\n";
    session += "tap Space\nwait 300\n";
    session += kQuit;
    ASSERT_EQ(run_runner(dir, session), 0) << headless_test::read_text_file(dir.file("stderr.txt"));

    // Then the file holds two frames: the box and the box moved right, with the offsets and hit
    // box the user set and the picture's pixels under each box.
    const auto saved = files::read_whole_file(dir.file("walk.spr").c_str());
    ASSERT_TRUE(saved.has_value());
    const std::vector<Frame> frames = frames_of(*saved);
    ASSERT_EQ(frames.size(), 2u);
    const Frame& first = frames[0];
    const Frame& second = frames[1];
    EXPECT_GT(first.width, 1);
    EXPECT_GT(first.height, 1);
    EXPECT_EQ(second.width, first.width);
    EXPECT_EQ(second.height, first.height);
    EXPECT_EQ(first.rx, 0);
    EXPECT_LT(second.rx, 0);
    EXPECT_EQ(second.ry, 0);
    EXPECT_GT(first.hy2, first.height - 1);
    EXPECT_EQ(second.hy2, second.height - 1);
    // The cursor starts at (161, 134); the second box lies further right on the same rows.
    for (int row = 0; row < first.height; ++row) {
        for (int col = 0; col < first.width; ++col) {
            const int y = 134 + row;
            EXPECT_EQ(first.pixels[static_cast<size_t>(row * first.width + col)],
                      pixels[static_cast<size_t>(y * 320 + 161 + col)]);
        }
    }
    EXPECT_NE(first.pixels, second.pixels);

    // When the user starts again, loads the file and looks at both frames in edit mode
    std::string again = kPastIntro;
    again +=
        "down L\nwait 100\nup L\ntype \"walk.spr\"\ntap Enter\nwait 300\ntap Space\nwait 300\n";
    again += "tap F10\nwait 300\ntap PgUp\nwait 300\n";
    again += kQuit;
    ASSERT_EQ(run_runner(dir, again), 0);
    const std::string trace = headless_test::read_text_file(dir.file("trace.txt"));
    // Then it loaded, and edit mode shows each frame's record as it was saved.
    EXPECT_NE(trace.find("\"Loading successfuly! : <walk.spr>\""), std::string::npos);
    char line[96];
    std::snprintf(line, sizeof line, "text 1 25 \"RXY(%d,%d) HXY(%d,%d)(%d,%d)\"", first.rx,
                  first.ry, first.hx1, first.hy1, first.hx2, first.hy2);
    EXPECT_NE(trace.find(line), std::string::npos) << line;
    std::snprintf(line, sizeof line, "text 1 25 \"RXY(%d,%d) HXY(%d,%d)(%d,%d)\"", second.rx,
                  second.ry, second.hx1, second.hy1, second.hx2, second.hy2);
    EXPECT_NE(trace.find(line), std::string::npos) << line;
    EXPECT_NE(trace.find("\"2/2 Frame\""), std::string::npos);
}

}  // namespace
