// tests/headless_script_test.cpp -- the headless backend: key scripts read into timed actions,
// the virtual clock and its idle points, delivery of keys and shots, the trace and the stop rules.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "hw/key_names.h"
#include "hw/keyboard.h"
#include "hw/platform.h"
#include "hw/pointer.h"
#include "hw/video.h"
#include "platform/headless/headless.h"
#include "tests/headless_test_support.h"

namespace {

using headless::Script;
using headless::ScriptAction;

// An expected action: a key byte, or a shot when `shot` is not empty.
struct Expected {
    // Microseconds of virtual time since the script began, so "wait 7" puts the next action at
    // 7'000.
    uint64_t at_us;
    // Scan code in the low seven bits; bit 7 is set for a release. For an expected shot it is 0
    // and is not compared.
    uint8_t byte;
    std::string shot;
};

// Leaves `shot` empty, which is what sends the comparison below down its key branch.
Expected key_at(uint64_t at_us, uint8_t byte) {
    return {at_us, byte, {}};
}

struct ParseCase {
    const char* what;
    std::string text;
    std::vector<Expected> actions;
    // The time reached after the last command, which can be later than the last action: typing
    // "ab" releases the b at 90'000 but ends at 120'000, because the 30 ms pause after a key
    // counts too.
    uint64_t end_us;
};

TEST(HeadlessScript, ReadsEachCommandIntoTimedActions) {
    // The release bit: Alt is 56 going down and 56 | 0x80 = 184 coming up.
    constexpr uint8_t kUp = 0x80;
    // Time moves on with wait, tap and type; down, up and shot take none, so several actions may
    // share one time and then their order in the list matters. A tap ends at its release with no
    // pause after it, so "wait 1" and "tap Enter 40" end at 41'000.
    const ParseCase cases[] = {
        {"wait only moves time", "wait 250\nwait 0\n", {}, 250'000},
        {"down and up, names in any case",
         "DOWN Alt\nwait 5\nup aLT",
         {key_at(0, 56), key_at(5'000, 56 | kUp)},
         5'000},
        {"tap holds 100 ms by default",
         "tap F10",
         {key_at(0, 68), key_at(100'000, 68 | kUp)},
         100'000},
        {"tap with its own time",
         "wait 1\ntap Enter 40",
         {key_at(1'000, 28), key_at(41'000, 28 | kUp)},
         41'000},
        {"scan codes by number, hex or decimal",
         "down code:0x1C\nup CODE:28\ndown code:0X7f",
         {key_at(0, 28), key_at(0, 28 | kUp), key_at(0, 127)},
         0},
        {"the codes of the far keys",
         "down F11\ndown F12\ndown Home\ndown End\ndown PgUp\ndown Delete",
         {key_at(0, 87), key_at(0, 88), key_at(0, 71), key_at(0, 79), key_at(0, 73), key_at(0, 83)},
         0},
        {"digits and punctuation keys",
         "down 1\ndown 0\ndown Minus\ndown Equals\ndown RShift",
         {key_at(0, 2), key_at(0, 11), key_at(0, 12), key_at(0, 13), key_at(0, 54)},
         0},
        {"comments, blank lines, CRLF",
         "  # a comment\r\n\r\n\tWAIT 10 # later\r\nDown Esc#x\r\n",
         {key_at(10'000, 1)},
         10'000},
        {"shot at the time reached",
         "wait 7\nshot first # the start",
         {{7'000, 0, "first"}},
         7'000},
        {"type: 30 ms down, 30 ms up",
         "type \"ab\"",
         {key_at(0, 30), key_at(30'000, 30 | kUp), key_at(60'000, 48), key_at(90'000, 48 | kUp)},
         120'000},
        {"type holds LShift around a capital",
         "type \"aB\"",
         {key_at(0, 30), key_at(30'000, 30 | kUp), key_at(60'000, 42), key_at(60'000, 48),
          key_at(90'000, 48 | kUp), key_at(90'000, 42 | kUp)},
         120'000},
        {"type: escapes, and # inside the quotes is text",
         "type \"\\\"\\\\#\" # comment",
         {key_at(0, 42), key_at(0, 40), key_at(30'000, 40 | kUp), key_at(30'000, 42 | kUp),
          key_at(60'000, 43), key_at(90'000, 43 | kUp), key_at(120'000, 42), key_at(120'000, 4),
          key_at(150'000, 4 | kUp), key_at(150'000, 42 | kUp)},
         180'000},
        {"type a space and a file name",
         "type \"x .\"",
         {key_at(0, 45), key_at(30'000, 45 | kUp), key_at(60'000, 57), key_at(90'000, 57 | kUp),
          key_at(120'000, 52), key_at(150'000, 52 | kUp)},
         180'000},
        {"type nothing", "type \"\"", {}, 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        Script script;
        std::string error;
        // The parse has to succeed before the actions mean anything, so a failure here ends the
        // test instead of going on to compare an unusable script.
        ASSERT_TRUE(headless::parse_script(c.text, script, error)) << error;
        EXPECT_EQ(script.end_us, c.end_us);
        // Checked with ASSERT because the loop below indexes both lists by the same i.
        ASSERT_EQ(script.actions.size(), c.actions.size());
        for (std::size_t i = 0; i < c.actions.size(); ++i) {
            const ScriptAction& got = script.actions[i];
            const Expected& want = c.actions[i];
            EXPECT_EQ(got.at_us, want.at_us) << "action " << i;
            // An empty shot name marks a key. The two kinds are compared by different fields: keys
            // by byte, shots by name.
            if (want.shot.empty()) {
                EXPECT_EQ(got.kind, ScriptAction::kKey) << "action " << i;
                EXPECT_EQ(got.byte, want.byte) << "action " << i;
            } else {
                EXPECT_EQ(got.kind, ScriptAction::kShot) << "action " << i;
                EXPECT_EQ(got.name, want.shot) << "action " << i;
            }
        }
    }
}

TEST(HeadlessScript, TypesEveryPrintableCharacterWithTheKeyOfAUsKeyboard) {
    // Given every printable character, when typed, then each is one key (with LShift for the
    // upper row) and the key and Shift give that character back.
    std::string all;
    // Space (32) to tilde (126) makes 95 characters. The loop ends with c at 127, which still fits
    // a signed char.
    for (char c = ' '; c <= '~'; ++c) {
        // A bare quote would end the typed string and a bare backslash would begin an escape, so
        // both get a backslash in front. The parser takes it away again, so the number of typed
        // characters stays 95.
        if (c == '"' || c == '\\') all += '\\';
        all += c;
    }
    Script script;
    std::string error;
    ASSERT_TRUE(headless::parse_script("type \"" + all + "\"", script, error)) << error;
    // Each character takes 30 ms down and 30 ms up, shifted or not, since LShift moves at the same
    // times as its key: 95 * 60'000 = 5'700'000.
    EXPECT_EQ(script.end_us, 95u * 60'000);
    std::size_t i = 0;
    for (char c = ' '; c <= '~'; ++c) {
        SCOPED_TRACE(std::string("character ") + c);
        ASSERT_LT(i, script.actions.size());
        bool shift = false;
        // A shifted character begins with LShift going down. Stepping over it leaves i at the key
        // itself in both cases.
        if (script.actions[i].byte == hw::scan::kLShift) {
            shift = true;
            ++i;
        }
        const uint8_t code = script.actions[i].byte;
        EXPECT_LT(code, 0x80);
        EXPECT_EQ(script.actions[i + 1].byte, code | 0x80);
        // From the key's press, an unshifted character has two actions left (down, up) and a
        // shifted one three (down, up, LShift up). For "B" that makes four with the LShift press
        // already passed.
        i += shift ? 3 : 2;
        // Goes the opposite way from the parser: the scan code and Shift state must lead back to
        // the character that was typed.
        EXPECT_EQ(static_cast<char>(hw::us_ascii(code, shift)), c);
    }
    // Nothing may be left over once the last character has been matched, such as a stray release.
    EXPECT_EQ(i, script.actions.size());
}

TEST(HeadlessScript, ABadLineIsNamedByItsNumber) {
    // Several entries sit one step past a limit: code:128 and code:0x80 are the first values with
    // the release bit, and 320 and 200 are one past the last column and row of the canvas. Others
    // have a missing, extra or misspelled argument, or text that type does not take, such as a tab
    // or a non-ASCII letter.
    const char* const bad_lines[] = {
        "wait",
        "wait -5",
        "wait 1.5",
        "wait 10 20",
        "wait 99999999999999999999",
        "down",
        "down Foo",
        "up code:128",
        "down code:0x",
        "down code:0x80",
        "down code:",
        "tap A x",
        "tap A 5 6",
        "type abc",
        "type \"abc",
        "type \"a\\n\"",
        "type \"\xc3\xa9\"",
        "type \"a\" b",
        "type \"a\tb\"",
        "jump 3",
        "shot",
        "shot a b",
        "F10",
        "mouse 10",
        "mouse 320 0",
        "mouse 0 200",
        "mouse -1 5",
        "mouse 1 2 3",
        "press middle",
        "release left right",
        "wheel",
        "wheel 1001",
        "wheel 2.5",
        "wheel --1",
    };
    for (const char* line : bad_lines) {
        SCOPED_TRACE(line);
        Script script;
        std::string error;
        // The bad line comes third, after a good command and a comment, so the expected number
        // also shows that comment lines are counted. The good line after it must not rescue the
        // parse.
        EXPECT_FALSE(headless::parse_script(std::string("wait 1\n# fine\n") + line + "\nwait 2\n",
                                            script, error));
        // Searching backwards from position 0 can match just at the start, so the result is 0
        // exactly when the message begins with this prefix.
        EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
    }
}

// A run of the backend with the program's keyboard and display at their start.
class HeadlessRun : public ::testing::Test {
  protected:
    // Keyboard and display are global state in hw, so what one test leaves behind would reach the
    // next. The pointer is not reset here; the pointer test does that itself.
    void SetUp() override {
        hw::reset_keyboard();
        hw::reset_video();
    }

    // Parses the text and starts a run with the fixture's options. Paths for the trace or the
    // shots must be set in `options` before this call; grace_us and echo_stdout are overwritten
    // here. The grace is the virtual time a program may go on idling after the script's end.
    void begin(const std::string& text, uint64_t grace_us = 10'000'000) {
        Script script;
        std::string error;
        ASSERT_TRUE(headless::parse_script(text, script, error)) << error;
        options.grace_us = grace_us;
        options.echo_stdout = false;
        headless::begin_run(script, options);
    }

    headless::RunOptions options;
};

TEST_F(HeadlessRun, TimePassesOnlyAtIdlePointsAndAlwaysForward) {
    begin("wait 1000\ndown A\n");
    EXPECT_EQ(hw::platform_now_us(), 0u);
    // The idle ends at the earlier of the wake-up and the next action, here 400'000 against the
    // key at 1'000'000, so no key is delivered yet.
    hw::platform_idle(400'000);  // wakes before the key
    EXPECT_EQ(hw::platform_now_us(), 400'000u);
    EXPECT_EQ(headless::trace_text(), "");
    hw::platform_idle(100);  // a wake-up already past still moves time on by 1 us
    EXPECT_EQ(hw::platform_now_us(), 400'001u);
    hw::platform_idle(hw::kNoWake);  // stops at the key's time
    EXPECT_EQ(headless::now_us(), 1'000'000u);
    // The trace gives times in milliseconds with three decimals, so 1'000'000 us reads 1000.000.
    EXPECT_EQ(headless::trace_text(), "1000.000 key down 30\n");
}

TEST_F(HeadlessRun, KeysReachTheTypedKeyQueueWithTheirCharacter) {
    // Given the handler not installed, keys become key words carrying the character that the
    // key and the Shift keys held so far type.
    begin("type \"A\"\ndown RShift\ntap 1 10\nup RShift\ntap 1 10\ntap code:0x1C 10\n");
    while (headless::now_us() < 200'000) hw::platform_idle(200'000);
    // The high byte is the scan code and the low byte the character: 0x1E is 30, the A key, and
    // 0x41 is 'A'.
    EXPECT_EQ(hw::read_typed_key(), 0x1E41);  // A
    // The same key gives '!' while RShift is held and '1' in the next word, after its release; the
    // scan code stays 2 in both.
    EXPECT_EQ(hw::read_typed_key(), 0x0221);  // !
    EXPECT_EQ(hw::read_typed_key(), 0x0231);  // 1
    EXPECT_EQ(hw::read_typed_key(), 0x1C0D);  // Enter
    // Zero means the queue is empty, so neither the Shift keys nor the releases left a word of
    // their own.
    EXPECT_EQ(hw::read_typed_key(), 0);
}

TEST_F(HeadlessRun, PointerEventsReachThePointerInOrderAndAreTraced) {
    // The fixture's SetUp leaves the pointer alone, so positions, latches and wheel steps are
    // cleared here.
    hw::reset_pointer();
    // A whole click and a drag between two idle points: each press and release keeps its place.
    begin(
        "mouse 319 199\npress\nmouse 0 0\nRELEASE LEFT\nwait 10\nmouse 40 30\npress right\n"
        "wait 10\nmouse 41 31\nwheel -3\nwheel +5\n");
    // Delivers the four actions due at time 0 and stops at 5 ms, before the next group at 10 ms.
    hw::platform_idle(5'000);
    // A reference, not a copy, so the checks at the end of the test read the button's later state
    // through it.
    const hw::ButtonState& left = hw::button(hw::Button::kLeft);
    // The button is up again, yet the press and the release are both still counted: a click that
    // fits between two idle points is not lost.
    EXPECT_EQ(left.held, 0);
    EXPECT_EQ(left.pressed, 1);
    EXPECT_EQ(left.released, 1);
    // Each edge keeps the pointer position of its own moment, so the later move to 0 0 does not
    // disturb the press at 319 199.
    EXPECT_EQ(left.press_x, 319);
    EXPECT_EQ(left.press_y, 199);
    EXPECT_EQ(left.release_x, 0);
    EXPECT_EQ(left.release_y, 0);
    hw::platform_idle(hw::kNoWake);
    const hw::ButtonState& right = hw::button(hw::Button::kRight);
    EXPECT_EQ(right.held, 1);
    EXPECT_EQ(right.press_x, 40);
    EXPECT_EQ(right.press_y, 30);
    hw::platform_idle(hw::kNoWake);
    EXPECT_EQ(hw::pointer_x, 41);
    EXPECT_EQ(hw::pointer_y, 31);
    // Wheel steps add up until they are cleared: -3 + 5 = 2. The trace keeps the two turns as
    // separate lines.
    EXPECT_EQ(hw::wheel_steps, 2);
    EXPECT_EQ(headless::trace_text(),
              "0.000 mouse 319 199\n0.000 button down left\n0.000 mouse 0 0\n"
              "0.000 button up left\n10.000 mouse 40 30\n10.000 button down right\n"
              "20.000 mouse 41 31\n20.000 wheel -3\n20.000 wheel 5\n");
    // A question that starts now is answered by nothing done before it.
    hw::clear_pointer_latches();
    EXPECT_EQ(left.pressed + left.released + right.pressed + hw::wheel_steps, 0);
    // Clearing the latches leaves the held state alone, because the right button was never
    // released.
    EXPECT_EQ(right.held, 1);
}

TEST_F(HeadlessRun, KeysReachTheKeyArraysWhileTheHandlerIsInstalled) {
    begin("down Alt\nwait 50\ndown X\nwait 50\nup X\n");
    // Installing after begin() is early enough, because even the key due at time 0 is delivered at
    // an idle point and not when the run starts.
    hw::install_keyboard();
    hw::platform_idle(20'000);  // what is due now, then on to the wake-up
    EXPECT_EQ(hw::key_held[hw::scan::kAlt], 1);
    EXPECT_EQ(hw::key_held[hw::scan::kX], 0);
    hw::platform_idle(hw::kNoWake);  // on to the next key
    EXPECT_EQ(headless::now_us(), 50'000u);
    EXPECT_EQ(hw::key_held[hw::scan::kX], 1);
    hw::platform_idle(hw::kNoWake);
    EXPECT_EQ(hw::key_held[hw::scan::kX], 0);
    // The pressed latch outlasts the release: held has gone back to 0 while pressed still tells
    // that X went down.
    EXPECT_EQ(hw::key_pressed[hw::scan::kX], 1);
    // With the handler installed, keys go to the arrays and leave no word in the typed-key queue.
    EXPECT_EQ(hw::peek_typed_key(), 0);
    EXPECT_EQ(headless::trace_text(), "0.000 key down 56\n50.000 key down 45\n100.000 key up 45\n");
}

TEST_F(HeadlessRun, StopsTheProgramWhenTheScriptHasRunOutAndTheGraceIsOver) {
    headless_test::TempDir dir;
    // Set before begin(), which hands the options to the run.
    options.trace_path = dir.file("trace.txt");
    // The limit is the script's end plus the grace: 200'000 + 1'000'000 = 1'200'000.
    begin("wait 200\n", 1'000'000);
    hw::platform_idle(1'200'000);  // the last moment of grace is still a wait like any other
    EXPECT_EQ(headless::now_us(), 1'200'000u);
    hw::platform_presented();
    try {
        // One microsecond past the limit stops the program, and the clock stays at the limit
        // instead of moving to the wake-up asked for.
        hw::platform_idle(1'200'001);
        FAIL() << "no stop";
    } catch (const hw::ProgramStop& stop) {
        // Status 3 without shutdown is the mark of a script that ran out; a failed shot or a
        // signal gives status 1 with shutdown.
        EXPECT_EQ(stop.exit_status, 3);
        EXPECT_FALSE(stop.shutdown);
    }
    EXPECT_EQ(headless::now_us(), 1'200'000u);
    // The trace of a stopped run is on disk already.
    EXPECT_EQ(headless_test::read_text_file(options.trace_path), "1200.000 present\n");
}

TEST_F(HeadlessRun, AWaitWithNoWakeUpEndsAtTheGraceLimit) {
    begin("wait 500\n", 2'000'000);
    // With no action left and no wake-up there is nothing to wait for but the limit, 500'000 +
    // 2'000'000, so the run stops there instead of hanging.
    EXPECT_THROW(hw::platform_idle(hw::kNoWake), hw::ProgramStop);
    EXPECT_EQ(headless::now_us(), 2'500'000u);
}

TEST_F(HeadlessRun, WritesEachNoteAsATraceLine) {
    // An empty script ends at time 0, and the default grace of 10 s leaves room for the idles
    // below, which reach about 2 s.
    begin("");
    hw::platform_video_mode(hw::kGraphicsMode);
    hw::platform_idle(1'234'567);
    hw::platform_palette_loaded();
    hw::platform_presented();
    hw::platform_tone(440);
    // A frequency of 0 means silence and is traced as "tone off".
    hw::platform_tone(0);
    hw::platform_idle(2'000'005);
    hw::platform_text(3, 25, "Frame: 1/1");
    hw::platform_video_mode(hw::kTextMode);
    EXPECT_EQ(headless::trace_text(),
              "0.000 mode 19\n"
              "1234.567 palette\n"
              "1234.567 present\n"
              "1234.567 tone 440\n"
              "1234.567 tone off\n"
              "2000.005 text 3 25 \"Frame: 1/1\"\n"
              "2000.005 mode 3\n");
}

TEST_F(HeadlessRun, EscapesTextInTheTrace) {
    begin("");
    // The NUL is appended on its own, since inside the literal it would end the string early.
    // Newline, quote and backslash get short escapes, other bytes outside printable ASCII become
    // \x and two upper-case digits, and '~' (0x7E) is the last one left as it is.
    hw::platform_text(1, 1, std::string("\nA \"q\" \\ \x01\x1b\x7f\xff~") + '\0');
    EXPECT_EQ(headless::trace_text(),
              "0.000 text 1 1 \"\\nA \\\"q\\\" \\\\ \\x01\\x1B\\x7F\\xFF~\\x00\"\n");
}

TEST_F(HeadlessRun, CapturesStandardOutput) {
    begin("");
    hw::platform_stdout("\nfirst");
    hw::platform_stdout(" second\n");
    EXPECT_EQ(headless::stdout_text(), "\nfirst second\n");
    // A new run starts with nothing captured, even within the same test.
    begin("");
    EXPECT_EQ(headless::stdout_text(), "");
}

TEST_F(HeadlessRun, AShotWritesTheDisplayThroughTheDacAsAPalettePng) {
    headless_test::TempDir dir;
    options.shots_dir = dir.path.string();
    begin("wait 10\nshot picture\n");
    // 256 colours of three components, each kept within the DAC's six bits: entry 10 gets 70 % 64
    // = 6.
    for (int i = 0; i < 768; ++i)
        hw::dac[static_cast<std::size_t>(i)] = static_cast<uint8_t>((i * 7) % 64);
    // 251 does not divide the row width, so neighbouring rows start differently (row 1 starts with
    // 320 % 251 = 69) and a shifted or swapped row would show.
    for (int i = 0; i < hw::kCanvasBytes; ++i) {
        hw::screen[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i % 251);
    }
    hw::platform_idle(hw::kNoWake);
    hw::screen[0] = 99;  // after the shot: not in the picture

    const headless_test::PngImage image = headless_test::read_png(dir.file("picture.png"));
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.width, 320u);
    EXPECT_EQ(image.height, 200u);
    EXPECT_EQ(image.bit_depth, 8);
    EXPECT_EQ(image.color_type, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(image.palette.size(), 256u);
    for (std::size_t i = 0; i < 256; ++i) {
        // The DAC holds 6-bit components and the PNG 8-bit ones, so the expected colour goes
        // through widen6.
        EXPECT_EQ(image.palette[i].red, hw::widen6(hw::dac[i * 3])) << i;
        EXPECT_EQ(image.palette[i].green, hw::widen6(hw::dac[i * 3 + 1])) << i;
        EXPECT_EQ(image.palette[i].blue, hw::widen6(hw::dac[i * 3 + 2])) << i;
    }
    ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(hw::kCanvasBytes));
    // Byte 0 is compared with its old value, because the screen now holds 99 there; the loop below
    // therefore starts at 1.
    EXPECT_EQ(image.pixels[0], 0);
    for (std::size_t i = 1; i < image.pixels.size(); ++i) {
        ASSERT_EQ(image.pixels[i], hw::screen[i]) << "byte " << i;
    }
}

TEST_F(HeadlessRun, AShotThatCannotBeWrittenEndsTheRunAsAFailure) {
    headless_test::TempDir dir;
    // Nothing creates this folder, so the run starts normally and the failure comes when the idle
    // point reaches the shot.
    options.shots_dir = dir.file("no-such-folder");
    begin("shot lost\n");
    try {
        hw::platform_idle(hw::kNoWake);
        FAIL() << "no stop";
    } catch (const hw::ProgramStop& stop) {
        EXPECT_EQ(stop.exit_status, 1);
        EXPECT_TRUE(stop.shutdown);
    }
}

TEST_F(HeadlessRun, ASignalStopsTheProgramAtItsNextIdlePointWithShutdown) {
    headless_test::TempDir dir;
    const std::string script = dir.file("script.txt");
    // This test goes through the command line and platform_open() instead of begin(), so the
    // script has to be a real file.
    headless_test::write_text_file(script, "wait 100\n");
    // argv takes pointers to writable characters, hence an array and a std::string instead of
    // literals.
    char arg0[] = "fernleaf-spriter-headless";
    std::string arg1 = script;
    char* argv[] = {arg0, arg1.data(), nullptr};
    std::vector<std::string> files;
    ASSERT_EQ(hw::platform_read_command_line(2, argv, files), hw::kStartProgram);
    ASSERT_EQ(hw::platform_open(), 0);
    hw::platform_idle(10);
    // raise() returns after the signal has been handled, so the request is already there when the
    // next idle begins. That the test gets past this line shows that the signal does not end the
    // process by itself.
    std::raise(SIGTERM);
    try {
        hw::platform_idle(20);
        FAIL() << "no stop";
    } catch (const hw::ProgramStop& stop) {
        EXPECT_EQ(stop.exit_status, 1);
        EXPECT_TRUE(stop.shutdown);
    }
    hw::platform_close();
}

}  // namespace
