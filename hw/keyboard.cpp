// hw/keyboard.cpp -- the keyboard handler's key arrays, the typed-key queue and the US layout
// that turns scan codes into characters.
#include "hw/keyboard.h"

#include <cstddef>

#include "hw/platform.h"

namespace hw {

std::array<uint8_t, kKeyCount> key_held{};
std::array<uint8_t, kKeyCount> key_pressed{};

namespace {

bool installed = false;

// The PC's BIOS keyboard buffer has 16 slots of which one always stays empty: 15 key words.
constexpr std::size_t kTypedKeyCapacity = 15;
std::array<uint16_t, kTypedKeyCapacity> typed_keys{};
std::size_t typed_first = 0;
std::size_t typed_count = 0;

void push_typed_key(uint16_t word) {
    if (typed_count == kTypedKeyCapacity) return;  // full: the BIOS drops the key (and beeps)
    typed_keys[(typed_first + typed_count) % kTypedKeyCapacity] = word;
    ++typed_count;
}

// Keys that only change the BIOS shift state and put nothing into the buffer.
bool is_shift_state_key(uint8_t code) {
    return code == scan::kCtrl || code == scan::kLShift || code == scan::kRShift ||
           code == scan::kAlt || code == scan::kCapsLock;
}

// Characters of the US layout by scan code (set 1), without and with Shift; 0 for none.
struct KeyChars {
    uint8_t plain;
    uint8_t shifted;
};

constexpr std::array<KeyChars, kKeyCount> make_us_layout() {
    std::array<KeyChars, kKeyCount> t{};
    t[1] = {0x1B, 0x1B};  // Esc
    const char* digits = "1234567890";
    const char* digit_shifts = "!@#$%^&*()";
    for (int i = 0; i < 10; ++i) {
        t[2 + i] = {static_cast<uint8_t>(digits[i]), static_cast<uint8_t>(digit_shifts[i])};
    }
    t[12] = {'-', '_'};
    t[13] = {'=', '+'};
    t[14] = {0x08, 0x08};  // Backspace
    t[15] = {0x09, 0x00};  // Tab; Shift+Tab is a key without a character (0x0F00)
    const char* top_row = "qwertyuiop";
    for (int i = 0; i < 10; ++i) {
        const auto c = static_cast<uint8_t>(top_row[i]);
        t[16 + i] = {c, static_cast<uint8_t>(c - 'a' + 'A')};
    }
    t[26] = {'[', '{'};
    t[27] = {']', '}'};
    t[28] = {0x0D, 0x0D};  // Enter
    const char* home_row = "asdfghjkl";
    for (int i = 0; i < 9; ++i) {
        const auto c = static_cast<uint8_t>(home_row[i]);
        t[30 + i] = {c, static_cast<uint8_t>(c - 'a' + 'A')};
    }
    t[39] = {';', ':'};
    t[40] = {'\'', '"'};
    t[41] = {'`', '~'};
    t[43] = {'\\', '|'};
    const char* bottom_row = "zxcvbnm";
    for (int i = 0; i < 7; ++i) {
        const auto c = static_cast<uint8_t>(bottom_row[i]);
        t[44 + i] = {c, static_cast<uint8_t>(c - 'a' + 'A')};
    }
    t[51] = {',', '<'};
    t[52] = {'.', '>'};
    t[53] = {'/', '?'};
    t[55] = {'*', '*'};  // keypad *
    t[57] = {' ', ' '};
    t[74] = {'-', '-'};  // keypad -
    t[78] = {'+', '+'};  // keypad +
    return t;
}

constexpr std::array<KeyChars, kKeyCount> kUsLayout = make_us_layout();

}  // namespace

void install_keyboard() {
    key_held.fill(0);
    key_pressed.fill(0);
    installed = true;
}

void restore_keyboard() {
    installed = false;
}

bool keyboard_installed() {
    return installed;
}

void keyboard_handler(uint8_t byte) {
    const uint8_t code = byte & 0x7F;
    if (byte < 0x80) {
        // A make code of a key already down is the keyboard's auto-repeat: no fresh press.
        if (key_held[code] == 0) {
            key_held[code] = 1;
            key_pressed[code] = 1;
        }
    } else {
        key_held[code] = 0;
    }
}

uint16_t peek_typed_key() {
    if (typed_count == 0) return 0;
    const uint16_t word = typed_keys[typed_first];
    return word == 0 ? 0xFFFF : word;
}

uint16_t read_typed_key() {
    if (typed_count == 0) return 0;
    const uint16_t word = typed_keys[typed_first];
    typed_first = (typed_first + 1) % kTypedKeyCapacity;
    --typed_count;
    return word;
}

void wait_key_event() {
    platform_idle(kNoWake);
}

void deliver_key(uint8_t byte, uint8_t ascii) {
    if (installed) {
        keyboard_handler(byte);
        return;
    }
    if (byte >= 0x80 || is_shift_state_key(byte)) return;
    push_typed_key(static_cast<uint16_t>((byte << 8) | ascii));
}

uint8_t us_ascii(uint8_t code, bool shift) {
    if (code >= kKeyCount) return 0;
    return shift ? kUsLayout[code].shifted : kUsLayout[code].plain;
}

void reset_keyboard() {
    key_held.fill(0);
    key_pressed.fill(0);
    installed = false;
    typed_first = 0;
    typed_count = 0;
}

}  // namespace hw
