// hw/key_names.h -- the one table of keys: the PC's scan code (set 1) of each, the name scripts
// give it, the characters it types on a US keyboard, and the USB usage by which today's
// keyboards report it. The runner's scripts, the window backend, the fuzzer and the tests all
// read it from here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace hw {

struct KeyInfo {
    uint8_t code;      // make code, scan code set 1
    const char* name;  // its name in scripts, or nullptr (reached there only as code:N)
    uint8_t plain;     // the character it types on a US keyboard, 0 for none
    uint8_t shifted;   // the same with Shift held
    uint16_t usb;      // USB HID usage (keyboard page) of the key, 0 for none
};

// Every key, by scan code. A code's first row is its key on the PC keyboard; later rows with the
// same code are keys of today's keyboards that the PC sent with that code (keypad twins, right
// Ctrl and Alt, the ISO keys) and carry neither name nor characters.
std::span<const KeyInfo> key_table();

// The scan code of a key named as in scripts ("Esc", "PgUp", "F10", "A"), any case.
std::optional<uint8_t> key_code(std::string_view name);
// The script name of a scan code, nullptr for a code without one.
const char* key_name(uint8_t code);

// The character a key types on a US keyboard (what the headless runner's scripts assume).
uint8_t us_ascii(uint8_t code, bool shift);
// The character a key press types on a US keyboard with the shift keys as given, as the PC's
// BIOS (and the window) gives it: with Alt held, 0 (the key word of Alt plus a key); with Ctrl,
// a letter types its control code (Ctrl+A 1 .. Ctrl+Z 26) and other keys 0. Enter, Esc,
// Backspace and Tab keep their own characters either way.
uint8_t us_character(uint8_t code, bool shift, bool ctrl, bool alt);

// The key that types a printable ASCII character on a US keyboard, and whether Shift is held.
struct TypedKey {
    uint8_t code = 0;
    bool shift = false;
};
std::optional<TypedKey> typing_key(char c);

}  // namespace hw
