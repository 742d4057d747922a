// tests/prompts_test.cpp -- the file-name prompt's rules, the Y/N question, the wait for any key,
// the beep patterns and the frame counter line.
#include "editor/prompts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "hw/key_names.h"
#include "hw/keyboard.h"
#include "hw/platform.h"
#include "sprite/frame_table.h"
#include "tests/editor_test_support.h"

namespace {

using editor_test::begin_script;
using editor_test::text_event;
using editor_test::texts_since;

class PromptsTest : public ::testing::Test {
  protected:
    void SetUp() override { editor_test::reset_editor_state(); }
};

// The prompt's buffer with guard bytes behind it, so a write past the 20 bytes shows.
struct GuardedName {
    char name[editor::kNameBytes];
    char guard[8];
};

// Runs read_file_name on `script`; nullopt when the prompt was still waiting as the script ran
// out.
std::optional<int16_t> run_prompt(const std::string& script, GuardedName& buffer) {
    std::memset(&buffer, 'G', sizeof buffer);
    hw::reset_keyboard();
    hw::install_keyboard();
    begin_script(script);
    try {
        return editor::read_file_name(buffer.name);
    } catch (const hw::ProgramStop&) {
        return std::nullopt;
    }
}

TEST_F(PromptsTest, FileNameRules) {
    struct Case {
        const char* what;
        std::string script;
        std::optional<int16_t> result;
        std::string name;  // up to the first 0 byte, when a name was accepted
    };
    const Case cases[] = {
        {"ENTER before any character is refused, ESC then cancels", "tap Enter\ntap Esc", 1, ""},
        {"ESC cancels at once", "tap Esc", 1, ""},
        {"three letters erased give an empty name",
         "type \"abc\"\ntap Backspace\ntap Backspace\ntap Backspace\ntap Enter", 0, ""},
        {"Backspace with nothing typed does nothing", "tap Backspace\ntype \"ab\"\ntap Enter", 0,
         "ab"},
        {"a name beginning with 0 is refused", "type \"0ab\"\ntap Enter", std::nullopt, ""},
        {"a leading 0 erased lets ENTER through",
         "type \"0a\"\ntap Enter\ntap Backspace\ntap Backspace\ntype \"b.spr\"\ntap Enter", 0,
         "b.spr"},
        {"an arrow stores a 0 byte that ends the name",
         "type \"ab\"\ntap Left\ntype \"c\"\ntap Enter", 0, "ab"},
        // Keys as the PC gives them: Ctrl plus a letter is its control code, Alt plus a letter the
        // key word with character 0 (which ends the name like an arrow).
        {"Ctrl plus a letter stores its control code",
         "type \"a\"\ndown Ctrl\ntap B\ntap Z\nup Ctrl\ntype \"c\"\ntap Enter", 0,
         "a\x02\x1a"
         "c"},
        {"Alt plus a letter stores a 0 byte",
         "type \"a\"\ndown Alt\ntap B\nup Alt\ntype \"c\"\ntap Enter", 0, "a"},
        {"Enter with Ctrl held still ends the name", "type \"ab\"\ndown Ctrl\ntap Enter", 0, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuardedName buffer;
        const std::optional<int16_t> result = run_prompt(c.script, buffer);
        EXPECT_EQ(result, c.result);
        if (result == 0) {
            EXPECT_EQ(std::string(buffer.name), c.name);
        }
        EXPECT_EQ(std::string(buffer.guard, sizeof buffer.guard), std::string(8, 'G'));
        // The handler is back after ENTER or ESC, with both arrays cleared.
        if (result.has_value()) {
            EXPECT_TRUE(hw::keyboard_installed());
            for (int code = 0; code < hw::kKeyCount; ++code) {
                EXPECT_EQ(hw::key_pressed[static_cast<size_t>(code)], 0) << code;
            }
        }
    }
}

TEST_F(PromptsTest, ArrowKeepsCountingColumns) {
    // Given "ab", an arrow, then "c"
    GuardedName buffer;
    ASSERT_EQ(run_prompt("type \"ab\"\ntap Left\ntype \"c\"\ntap Enter", buffer), 0);
    // Then the 0 byte sits in byte 2, "c" in byte 3, and "c" shows in column 23
    EXPECT_EQ(buffer.name[2], 0);
    EXPECT_EQ(buffer.name[3], 'c');
    EXPECT_EQ(buffer.name[4], 0);
    EXPECT_TRUE(editor_test::has_event(texts_since(), text_event(23, 14, "c")));
}

TEST_F(PromptsTest, EchoAndErase) {
    // When "ab" is typed, one character erased and ENTER pressed
    GuardedName buffer;
    ASSERT_EQ(run_prompt("type \"ab\"\ntap Backspace\ntap Enter", buffer), 0);
    // Then the arrow, both characters and the blank over "b" show at their columns of row 14
    const std::vector<std::string> expected = {text_event(16, 14, " -> "), text_event(20, 14, "a"),
                                               text_event(21, 14, "b"), text_event(21, 14, " ")};
    EXPECT_EQ(texts_since(), expected);
    EXPECT_EQ(std::string(buffer.name), "a");
}

TEST_F(PromptsTest, NineteenCharactersFitATwentiethIsRefusedWithTheErrorBeep) {
    const std::string nineteen = "abcdefghijklmnopqrs";
    // Given 19 characters typed and accepted
    GuardedName buffer;
    ASSERT_EQ(run_prompt("type \"" + nineteen + "\"\ntap Enter", buffer), 0);
    // Then all show, in columns 20 to 38 of row 14, and the name is complete
    EXPECT_EQ(std::string(buffer.name), nineteen);
    const std::vector<std::string> texts = texts_since();
    for (int i = 0; i < 19; ++i) {
        EXPECT_TRUE(editor_test::has_event(texts, text_event(20 + i, 14, nineteen.substr(i, 1))))
            << i;
    }
    EXPECT_EQ(headless::trace_text().find("tone"), std::string::npos);

    // When a 20th is typed before ENTER
    ASSERT_EQ(run_prompt("type \"" + nineteen + "t\"\ntap Enter", buffer), 0);
    // Then it is refused with the error beep: not stored, not shown, nothing written past the 20
    EXPECT_EQ(std::string(buffer.name), nineteen);
    EXPECT_EQ(std::string(buffer.guard, sizeof buffer.guard), std::string(8, 'G'));
    EXPECT_FALSE(editor_test::has_event(texts_since(), text_event(39, 14, "t")));
    const std::vector<std::string> events = editor_test::events_since();
    int tones = 0;
    for (const std::string& e : events) tones += e == "tone 1000" ? 1 : 0;
    EXPECT_EQ(tones, 2);
}

TEST_F(PromptsTest, ConfirmAnswers) {
    struct Case {
        const char* what;
        std::vector<uint8_t> latched;  // pressed before the question
        bool clear_first;
        std::string script;
        bool answer;
    };
    const Case cases[] = {
        {"Y and N latched together answer yes", {hw::scan::kY, hw::scan::kN}, false, "", true},
        {"a latched Y answers at once", {hw::scan::kY}, false, "", true},
        {"clearing first drops an earlier Y", {hw::scan::kY}, true, "wait 100\ntap N", false},
        {"ESC does not answer", {}, true, "tap Esc\nwait 100\ntap Y", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hw::reset_keyboard();
        hw::install_keyboard();
        for (uint8_t code : c.latched) hw::key_pressed[code] = 1;
        begin_script(c.script);
        bool answer = !c.answer;
        ASSERT_NO_THROW(answer = editor::confirm(c.clear_first, editor::kNoLatch));
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(PromptsTest, ConfirmNoClearsNEscAndTheCallersLatch) {
    // Given Delete and ESC latched
    hw::key_pressed[hw::scan::kDelete] = 1;
    hw::key_pressed[hw::scan::kInsert] = 1;
    hw::key_pressed[hw::scan::kEsc] = 1;
    begin_script("tap N");
    // When the question is answered N
    EXPECT_FALSE(editor::confirm(false, hw::scan::kDelete));
    // Then N, ESC and Delete are clear, and Insert still latched
    EXPECT_EQ(hw::key_pressed[hw::scan::kN], 0);
    EXPECT_EQ(hw::key_pressed[hw::scan::kEsc], 0);
    EXPECT_EQ(hw::key_pressed[hw::scan::kDelete], 0);
    EXPECT_EQ(hw::key_pressed[hw::scan::kInsert], 1);
}

TEST_F(PromptsTest, WaitAnyKeyEndsOnAKeyWordAndClearsTheArrays) {
    // Given a latch from before, and Shift alone pressed first
    hw::key_pressed[hw::scan::kA] = 1;
    begin_script("tap LShift\nwait 400\ntap Q");
    // When waiting for any key
    editor::wait_any_key();
    // Then only Q ends the wait, and the handler is back with the arrays cleared
    EXPECT_GE(headless::now_us(), 500'000u);
    EXPECT_TRUE(hw::keyboard_installed());
    EXPECT_EQ(hw::key_pressed[hw::scan::kA], 0);
    EXPECT_EQ(hw::peek_typed_key(), 0);
}

// The typed-key queue holds 15 key words; a sixteenth typed before any is read is dropped with
// the BIOS's short beep (1760 Hz for 4/64 s), and the keys already in it stay.
TEST_F(PromptsTest, ASixteenthTypedKeyIsDroppedWithAShortBeep) {
    const std::string letters = "QWERTYUIOPASDFGH";  // 16 keys down at the same moment
    std::string script = "wait 100\n";
    for (char c : letters) script += std::string("down ") + c + "\n";
    script += "wait 1000\ntap Space\n";
    hw::reset_keyboard();
    begin_script(script);
    hw::wait_key_event();  // the keys arrive
    std::string got;
    while (hw::peek_typed_key() != 0) {
        got += hw::us_ascii(static_cast<uint8_t>(hw::read_typed_key() >> 8), true);
    }
    hw::wait_key_event();  // returns when the beep ends
    EXPECT_EQ(got, letters.substr(0, 15));
    std::vector<std::string> tones;
    std::istringstream in(headless::trace_text());
    std::string line;
    while (std::getline(in, line)) {
        if (line.find(" tone") != std::string::npos) tones.push_back(line);
    }
    ASSERT_EQ(tones.size(), 2u) << headless::trace_text();
    EXPECT_EQ(tones[0].substr(tones[0].find(' ')), " tone 1760");
    EXPECT_EQ(tones[1].substr(tones[1].find(' ')), " tone off");
    EXPECT_DOUBLE_EQ(std::stod(tones[1]) - std::stod(tones[0]), 62.5);
}

TEST_F(PromptsTest, BeepPatterns) {
    struct Case {
        const char* what;
        void (*beep)();
        std::vector<std::string> events;  // "<ms> <event>"
    };
    const Case cases[] = {
        {"error beep",
         editor::error_beep,
         {"0.000 tone 1000", "50.000 tone off", "100.000 tone 1000", "150.000 tone off"}},
        {"success beep", editor::success_beep, {"0.000 tone 2000", "50.000 tone off"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        begin_script("");
        c.beep();
        std::vector<std::string> tones;
        std::istringstream in(headless::trace_text());
        std::string line;
        while (std::getline(in, line)) {
            if (line.find(" tone") != std::string::npos) tones.push_back(line);
        }
        EXPECT_EQ(tones, c.events);
        EXPECT_EQ(headless::now_us(), c.events.size() == 4 ? 150'000u : 50'000u);
    }
}

TEST_F(PromptsTest, FrameCounterCountsFromOne) {
    struct Case {
        int16_t count;
        int8_t current;
        std::string text;
    };
    const Case cases[] = {{1, 0, "1/1 Frame"}, {99, 98, "99/99 Frame"}, {12, 3, "4/12 Frame"}};
    for (const Case& c : cases) {
        begin_script("");
        sprite::frame_count = c.count;
        sprite::current_frame = c.current;
        editor::draw_frame_counter();
        EXPECT_EQ(texts_since(), std::vector<std::string>{text_event(30, 1, c.text)});
    }
    // With 99 frames the line ends in column 40 of row 1: its "e" is on screen there and
    // nothing wrapped onto row 2.
    hw::screen.fill(0);
    sprite::frame_count = 99;
    sprite::current_frame = 98;
    editor::draw_frame_counter();
    int last_cell = 0;
    int row_two = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            last_cell += editor_test::screen_at(312 + x, y) == hw::kTextColor ? 1 : 0;
            row_two += editor_test::screen_at(x, 8 + y) != 0 ? 1 : 0;
        }
    }
    EXPECT_GT(last_cell, 0);
    EXPECT_EQ(row_two, 0);
}

}  // namespace
