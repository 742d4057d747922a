// tests/keyboard_test.cpp -- the key arrays' make/break rules, the typed-key queue and its key
// words, and the US layout.
#include "hw/keyboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "hw/key_names.h"

namespace {

constexpr uint8_t kBreak = 0x80;

class KeyboardTest : public ::testing::Test {
  protected:
    void SetUp() override { hw::reset_keyboard(); }
};

// Bytes from the controller, one after the other, to the installed handler.
void feed(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) hw::deliver_key(b, 0);
}

TEST_F(KeyboardTest, HandlerRulesForMakeAndBreakCodes) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint8_t code;
        uint8_t held;
        uint8_t pressed;
    };
    const Case cases[] = {
        {"fresh press latches", {hw::scan::kY}, hw::scan::kY, 1, 1},
        {"release keeps the latch", {hw::scan::kY, hw::scan::kY | kBreak}, hw::scan::kY, 0, 1},
        {"release of a never-seen key", {hw::scan::kEnter | kBreak}, hw::scan::kEnter, 0, 0},
        {"press after release latches again",
         {hw::scan::kUp, hw::scan::kUp | kBreak, hw::scan::kUp},
         hw::scan::kUp,
         1,
         1},
        {"prefix byte 0xE0 only releases code 0x60", {0xE0, hw::scan::kUp}, hw::scan::kUp, 1, 1},
    };
    for (const Case& c : cases) {
        hw::reset_keyboard();
        hw::install_keyboard();
        feed(c.bytes);
        EXPECT_EQ(hw::key_held[c.code], c.held) << c.what;
        EXPECT_EQ(hw::key_pressed[c.code], c.pressed) << c.what;
    }
}

TEST_F(KeyboardTest, AutoRepeatGivesNoSecondPress) {
    // Given Up held and its press taken by the code acting on it
    hw::install_keyboard();
    feed({hw::scan::kUp});
    hw::key_pressed[hw::scan::kUp] = 0;
    // When the keyboard repeats the make code
    feed({hw::scan::kUp, hw::scan::kUp, hw::scan::kUp});
    // Then the key stays held and no press is latched
    EXPECT_EQ(hw::key_held[hw::scan::kUp], 1);
    EXPECT_EQ(hw::key_pressed[hw::scan::kUp], 0);
}

TEST_F(KeyboardTest, ReleaseOfUnseenKeyChangesNothingElse) {
    hw::install_keyboard();
    feed({hw::scan::kA});
    const auto held = hw::key_held;
    const auto pressed = hw::key_pressed;
    feed({hw::scan::kF10 | kBreak});
    EXPECT_EQ(hw::key_held, held);
    EXPECT_EQ(hw::key_pressed, pressed);
}

TEST_F(KeyboardTest, InstallClearsBothArraysAndRestoreKeepsThem) {
    // Given keys held and latched, then the handler removed
    hw::install_keyboard();
    feed({hw::scan::kAlt, hw::scan::kX, hw::scan::kF1});
    hw::restore_keyboard();
    EXPECT_FALSE(hw::keyboard_installed());
    EXPECT_EQ(hw::key_held[hw::scan::kAlt], 1) << "restore keeps the arrays";
    // When a key goes up while not installed, the arrays do not follow
    feed({hw::scan::kAlt | kBreak});
    EXPECT_EQ(hw::key_held[hw::scan::kAlt], 1);
    // When the handler is installed again
    hw::install_keyboard();
    // Then both arrays are clear, and a key still down reads 0 until its next make code
    EXPECT_TRUE(hw::keyboard_installed());
    for (int code = 0; code < hw::kKeyCount; ++code) {
        EXPECT_EQ(hw::key_held[code], 0) << code;
        EXPECT_EQ(hw::key_pressed[code], 0) << code;
    }
    feed({hw::scan::kX});
    EXPECT_EQ(hw::key_held[hw::scan::kX], 1);
    EXPECT_EQ(hw::key_pressed[hw::scan::kX], 1);
}

TEST_F(KeyboardTest, InstalledHandlerKeepsTheTypedKeyQueueEmpty) {
    hw::install_keyboard();
    hw::deliver_key(hw::scan::kEnter, 0x0D);
    EXPECT_EQ(hw::peek_typed_key(), 0);
}

TEST_F(KeyboardTest, TypedKeysBecomeKeyWordsInOrder) {
    // Given the handler not installed
    // When Shift+A, Enter, Esc, Backspace and Tab go down and up (with their characters)
    const uint8_t shift = hw::scan::kLShift;
    hw::deliver_key(shift, 0);
    hw::deliver_key(hw::scan::kA, hw::us_ascii(hw::scan::kA, true));
    hw::deliver_key(hw::scan::kA | kBreak, 0);
    hw::deliver_key(shift | kBreak, 0);
    for (uint8_t code : {hw::scan::kEnter, hw::scan::kEsc, hw::scan::kBackspace, hw::scan::kTab}) {
        hw::deliver_key(code, hw::us_ascii(code, false));
        hw::deliver_key(code | kBreak, 0);
    }
    // Then the queue holds one key word per key, Shift alone giving none
    const uint16_t expected[] = {0x1E41, 0x1C0D, 0x011B, 0x0E08, 0x0F09};
    for (uint16_t word : expected) {
        EXPECT_EQ(hw::peek_typed_key(), word);
        EXPECT_EQ(hw::peek_typed_key(), word) << "peek leaves the key in place";
        EXPECT_EQ(hw::read_typed_key(), word);
    }
    EXPECT_EQ(hw::peek_typed_key(), 0);
}

TEST_F(KeyboardTest, ModifierKeysAloneAndF11F12GiveNoKeyWord) {
    for (uint8_t code : {hw::scan::kCtrl, hw::scan::kLShift, hw::scan::kRShift, hw::scan::kAlt,
                         hw::scan::kCapsLock, hw::scan::kF11, hw::scan::kF12}) {
        hw::deliver_key(code, 0);
        EXPECT_EQ(hw::peek_typed_key(), 0) << int{code};
    }
}

TEST_F(KeyboardTest, AutoRepeatAddsFurtherKeyWords) {
    hw::deliver_key(hw::scan::kY, 'y');
    hw::deliver_key(hw::scan::kY, 'y');
    EXPECT_EQ(hw::read_typed_key(), 0x1579);
    EXPECT_EQ(hw::read_typed_key(), 0x1579);
    EXPECT_EQ(hw::peek_typed_key(), 0);
}

TEST_F(KeyboardTest, QueueOfFifteenDropsTheSixteenth) {
    // Given 16 different keys typed with nothing reading the queue
    for (int i = 0; i < 16; ++i) {
        hw::deliver_key(static_cast<uint8_t>(hw::scan::kF1 + (i % 10)), static_cast<uint8_t>(i));
    }
    // Then the first 15 come out in order and the 16th was dropped
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(hw::read_typed_key(), ((hw::scan::kF1 + (i % 10)) << 8) | i) << i;
    }
    EXPECT_EQ(hw::peek_typed_key(), 0);
    // And the queue takes keys again once there is room
    hw::deliver_key(hw::scan::kEsc, 0x1B);
    EXPECT_EQ(hw::read_typed_key(), 0x011B);
}

TEST_F(KeyboardTest, KeyWordZeroPeeksAsFFFF) {
    hw::deliver_key(0, 0);
    EXPECT_EQ(hw::peek_typed_key(), 0xFFFF);
    EXPECT_EQ(hw::read_typed_key(), 0);
    EXPECT_EQ(hw::peek_typed_key(), 0);
}

TEST_F(KeyboardTest, ReadOfEmptyQueueGivesZero) {
    EXPECT_EQ(hw::read_typed_key(), 0);
}

TEST_F(KeyboardTest, ResetEmptiesTheQueueAndRemovesTheHandler) {
    hw::deliver_key(hw::scan::kY, 'y');
    hw::install_keyboard();
    hw::reset_keyboard();
    EXPECT_FALSE(hw::keyboard_installed());
    EXPECT_EQ(hw::peek_typed_key(), 0);
}

TEST(UsLayoutTest, CharactersOfKeys) {
    struct Case {
        uint8_t code;
        bool shift;
        uint8_t ascii;
    };
    const Case cases[] = {
        {hw::scan::kEsc, false, 0x1B},
        {hw::scan::k1, false, '1'},
        {hw::scan::k1, true, '!'},
        {11, false, '0'},
        {11, true, ')'},
        {hw::scan::kMinus, false, '-'},
        {hw::scan::kMinus, true, '_'},
        {hw::scan::kEquals, true, '+'},
        {hw::scan::kBackspace, false, 0x08},
        {hw::scan::kTab, false, 0x09},
        {16, false, 'q'},
        {hw::scan::kY, true, 'Y'},
        {25, false, 'p'},
        {26, true, '{'},
        {hw::scan::kEnter, false, 0x0D},
        {hw::scan::kA, false, 'a'},
        {hw::scan::kL, true, 'L'},
        {39, true, ':'},
        {40, false, '\''},
        {40, true, '"'},
        {41, false, '`'},
        {43, false, '\\'},
        {44, false, 'z'},
        {hw::scan::kN, true, 'N'},
        {50, false, 'm'},
        {51, true, '<'},
        {52, false, '.'},
        {53, false, '/'},
        {53, true, '?'},
        {hw::scan::kSpace, false, ' '},
        {hw::scan::kSpace, true, ' '},
        {hw::scan::kCtrl, false, 0},
        {hw::scan::kLShift, true, 0},
        {hw::scan::kAlt, false, 0},
        {hw::scan::kCapsLock, false, 0},
        {hw::scan::kF1, false, 0},
        {hw::scan::kF12, true, 0},
        {hw::scan::kUp, false, 0},
        {hw::scan::kDelete, false, 0},
        {0x7F, false, 0},
        {0xE0, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hw::us_ascii(c.code, c.shift), c.ascii) << int{c.code} << " shift " << c.shift;
    }
}

}  // namespace
