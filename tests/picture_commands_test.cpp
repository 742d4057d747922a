// tests/picture_commands_test.cpp -- F3 (load a PCX picture), F5 (save the palette) and F6 (load
// a palette) as the user sees them: prompts, the picture and colours, beeps, messages, files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "editor/file_commands.h"
#include "files/file_io.h"
#include "gfx/canvas.h"
#include "hw/video.h"
#include "tests/editor_test_support.h"
#include "tests/headless_test_support.h"
#include "tests/picture_test_support.h"

namespace {

using editor_test::events_since;
using editor_test::has_event;
using editor_test::text_event;
using picture_test::Bytes;
namespace fs = std::filesystem;

// Types `name`, ENTER, and a key a little later for the result message.
std::string answer(const std::string& name) {
    return "wait 20\ntype \"" + name + "\"\ntap Enter\nwait 300\ntap Space\n";
}

// The tone events with their times, made relative to the first one.
std::vector<std::string> tones() {
    std::vector<std::string> out;
    double first = -1;
    std::istringstream in(headless::trace_text());
    std::string line;
    while (std::getline(in, line)) {
        const size_t space = line.find(' ');
        if (line.compare(space + 1, 4, "tone") != 0) continue;
        const double t = std::stod(line.substr(0, space));
        if (first < 0) first = t;
        out.push_back(std::to_string(static_cast<int>(t - first + 0.5)) + " " +
                      line.substr(space + 1));
    }
    return out;
}

// Index of the first event equal to `event`, or -1.
int index_of(const std::vector<std::string>& events, const std::string& event) {
    const auto it = std::find(events.begin(), events.end(), event);
    return it == events.end() ? -1 : static_cast<int>(it - events.begin());
}

int last_tone_index(const std::vector<std::string>& events) {
    int last = -1;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].rfind("tone", 0) == 0) last = static_cast<int>(i);
    }
    return last;
}

hw::Palette pattern_palette(uint8_t seed) {
    hw::Palette p{};
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>((seed + i * 5) % 64);
    return p;
}

class PictureCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        editor_test::reset_editor_state();
        old_cwd = fs::current_path();
        fs::current_path(dir.path);  // names typed at the prompts are short and relative
        gfx::background_canvas->fill(9);
    }
    void TearDown() override {
        fs::current_path(old_cwd);
        files::injected_save_failure.reset();
        gfx::work_canvas.reset();
        gfx::background_canvas.reset();
    }
    headless_test::TempDir dir;
    fs::path old_cwd;
};

uint8_t stripes(int x, int y) {
    return static_cast<uint8_t>(10 + (x / 7 + y / 3) % 40);
}

TEST_F(PictureCommandsTest, F3ShowsThePicturesPixelsAndColours) {
    // Given a 100 x 50 picture whose palette starts 0, 3, 4, 128, 255
    Bytes p8 = picture_test::palette8();
    const uint8_t first[5] = {0, 3, 4, 128, 255};
    std::copy(first, first + 5, p8.begin());
    picture_test::write_bytes("pic.pcx", picture_test::standard_pcx(100, 50, stripes, p8));
    // When F3 loads it
    editor_test::begin_script(answer("pic.pcx"));
    editor::load_pcx_command();
    const auto events = events_since(0);
    // Then the prompt was shown, and the screen shows the picture top left on 0 in its colours
    EXPECT_TRUE(has_event(events, text_event(8, 12, "Enter file name to load picture")));
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const uint8_t expected = x < 100 && y < 50 ? stripes(x, y) : 0;
            ASSERT_EQ(editor_test::screen_at(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(*gfx::background_canvas, *gfx::work_canvas);
    EXPECT_EQ(hw::screen, *gfx::work_canvas);
    const uint8_t six_bit[5] = {0, 0, 1, 32, 63};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(hw::dac[static_cast<size_t>(i)], six_bit[i]) << i;
    EXPECT_EQ(hw::dac, picture_test::shifted(p8));
    EXPECT_EQ(hw::current_palette, hw::dac);
    // The colours went in before the picture was presented; nothing sounded
    EXPECT_LT(index_of(events, "palette"), index_of(events, "present"));
    EXPECT_TRUE(tones().empty());
}

TEST_F(PictureCommandsTest, F3ThatFailsChangesNothingAndSaysSo) {
    // A name that does not exist, a text file, and a picture of a kind no reader takes.
    picture_test::write_bytes("notes.txt", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
    Bytes huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint8_t b : {0, 0, 0x40, 1, 0, 0, 0, 1, 8, 3, 0, 0, 0}) huge.push_back(b);  // 16385 x 1
    picture_test::write_bytes("wide.png", huge);
    for (const char* name : {"nothere.pcx", "notes.txt", "wide.png"}) {
        hw::current_palette = pattern_palette(3);
        const hw::Palette dac_before = hw::dac;
        editor_test::begin_script(answer(name));
        editor::load_pcx_command();
        const auto events = events_since(0);
        // The redraw shows the old picture again, which wipes the prompt and message off.
        EXPECT_EQ(std::count(gfx::background_canvas->begin(), gfx::background_canvas->end(), 9),
                  hw::kCanvasBytes)
            << name;
        EXPECT_EQ(hw::screen, *gfx::background_canvas) << name;
        EXPECT_EQ(hw::current_palette, pattern_palette(3)) << name;
        EXPECT_EQ(hw::dac, dac_before) << name;
        EXPECT_FALSE(has_event(events, "palette")) << name;
        // The error beep, then the message naming the file, as F6 says it.
        EXPECT_EQ(tones(), (std::vector<std::string>{"0 tone 1000", "50 tone off", "100 tone 1000",
                                                     "150 tone off"}))
            << name;
        const int message =
            index_of(events, text_event(3, 21, std::string("Can't open PICTURE: <") + name + ">"));
        EXPECT_GT(message, last_tone_index(events)) << name;
    }
}

TEST_F(PictureCommandsTest, EscAtAPromptReturnsWithoutRedrawBeepOrMessage) {
    struct Case {
        const char* what;
        void (*command)();
        std::string request;
    };
    const Case cases[] = {
        {"F3", editor::load_pcx_command, text_event(8, 12, "Enter file name to load picture")},
        {"F5", editor::save_palette_command, text_event(3, 12, "Enter file name to Save PALETTE")},
        {"F6", editor::load_palette_command, text_event(3, 12, "Enter file name to load PALETTE")},
    };
    for (const Case& c : cases) {
        hw::current_palette = pattern_palette(1);
        editor_test::begin_script("wait 20\ntap Esc\n");
        c.command();
        const auto events = events_since(0);
        EXPECT_TRUE(has_event(events, c.request)) << c.what;
        EXPECT_FALSE(has_event(events, "present")) << c.what;
        EXPECT_TRUE(tones().empty()) << c.what;
        EXPECT_EQ(editor_test::texts_since(0).size(), 2u) << c.what;  // the request and " -> "
        EXPECT_EQ(hw::current_palette, pattern_palette(1)) << c.what;
        EXPECT_TRUE(fs::is_empty(dir.path)) << c.what;
    }
}

TEST_F(PictureCommandsTest, F5ThenF6WithTheSameNameGivesThePaletteBack) {
    // Given a palette on display
    const hw::Palette saved = pattern_palette(7);
    hw::current_palette = saved;
    // When F5 saves it as pal.pal
    editor_test::begin_script(answer("pal.pal"));
    editor::save_palette_command();
    auto events = events_since(0);
    // Then the file is the palette's 768 bytes, and one 1000 Hz beep of 50 ms came before the
    // message
    EXPECT_TRUE(has_event(events, text_event(3, 12, "Enter file name to Save PALETTE")));
    EXPECT_EQ(picture_test::read_bytes("pal.pal"), Bytes(saved.begin(), saved.end()));
    EXPECT_EQ(tones(), (std::vector<std::string>{"0 tone 1000", "50 tone off"}));
    const int saved_message = index_of(events, text_event(3, 21, "PALETTE saved! : <pal.pal>"));
    EXPECT_GT(saved_message, last_tone_index(events));
    EXPECT_EQ(hw::current_palette, saved);

    // When the palette is changed and F6 loads pal.pal
    hw::current_palette.fill(1);
    editor_test::begin_script(answer("pal.pal"));
    editor::load_palette_command();
    events = events_since(0);
    // Then the palette is as it was, on display too, with the message and no beep
    EXPECT_TRUE(has_event(events, text_event(3, 12, "Enter file name to load PALETTE")));
    EXPECT_EQ(hw::current_palette, saved);
    EXPECT_EQ(hw::dac, saved);
    EXPECT_LT(index_of(events, "palette"),
              index_of(events, text_event(3, 21, "PALETTE loaded! : <pal.pal>")));
    EXPECT_TRUE(tones().empty());
}

TEST_F(PictureCommandsTest, F6OfAThreeByteFileChangesOnlyColourZero) {
    picture_test::write_bytes("three", {10, 20, 30});
    const hw::Palette before = pattern_palette(2);
    hw::current_palette = before;
    editor_test::begin_script(answer("three"));
    editor::load_palette_command();
    hw::Palette expected = before;
    expected[0] = 10;
    expected[1] = 20;
    expected[2] = 30;
    EXPECT_EQ(hw::current_palette, expected);
    EXPECT_EQ(hw::dac, expected);
    EXPECT_TRUE(has_event(events_since(0), text_event(3, 21, "PALETTE loaded! : <three>")));
}

TEST_F(PictureCommandsTest, FailuresSoundTheErrorBeepAndKeepFilesAndPalette) {
    struct Case {
        const char* what;
        void (*command)();
        std::string name;
        std::optional<files::SaveStep> failure;
    };
    const Case cases[] = {
        {"F5 into a folder that does not exist", editor::save_palette_command, "nodir/p.pal", {}},
        {"F5 whose write fails over an existing file", editor::save_palette_command, "old.pal",
         files::SaveStep::kWrite},
        {"F6 of a missing file", editor::load_palette_command, "none.pal", {}},
    };
    const Bytes old_file(768, 42);
    for (const Case& c : cases) {
        picture_test::write_bytes("old.pal", old_file);
        hw::current_palette = pattern_palette(5);
        const hw::Palette dac_before = hw::dac;
        files::injected_save_failure = c.failure;
        editor_test::begin_script(answer(c.name));
        c.command();
        files::injected_save_failure.reset();
        const auto events = events_since(0);
        EXPECT_EQ(tones(), (std::vector<std::string>{"0 tone 1000", "50 tone off", "100 tone 1000",
                                                     "150 tone off"}))
            << c.what;
        const int message =
            index_of(events, text_event(3, 21, "Can't open PALETTE: <" + c.name + ">"));
        EXPECT_GT(message, last_tone_index(events)) << c.what;
        EXPECT_EQ(picture_test::read_bytes("old.pal"), old_file) << c.what;
        EXPECT_EQ(hw::current_palette, pattern_palette(5)) << c.what;
        EXPECT_EQ(hw::dac, dac_before) << c.what;
    }
    // Nothing but the untouched file is left in the folder: no temporary files
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"old.pal"});
}

TEST_F(PictureCommandsTest, ResultMessagesWaitForAKey) {
    // The command holds until the key after the message: here it comes 2 s later.
    editor_test::begin_script("wait 20\ntype \"p\"\ntap Enter\nwait 2000\ntap Space\n");
    editor::save_palette_command();
    EXPECT_GE(headless::now_us(), 2'000'000u);
}

}  // namespace
