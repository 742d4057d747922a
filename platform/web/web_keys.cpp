// platform/web/web_keys.cpp -- KeyboardEvent.code to the PC's scan code set 1, and the
// character a key press types.
#include "platform/web/web_keys.h"

#include <utility>

namespace web {

namespace {

using Entry = std::pair<std::string_view, uint8_t>;

// Keys other than letters, digits and F1 to F10, by the names the page gives their places.
constexpr Entry kNamedKeys[] = {
    {"Escape", 0x01},
    {"Minus", 0x0C},
    {"Equal", 0x0D},
    {"Backspace", 0x0E},
    {"Tab", 0x0F},
    {"BracketLeft", 0x1A},
    {"BracketRight", 0x1B},
    {"Enter", 0x1C},
    {"ControlLeft", 0x1D},
    {"Semicolon", 0x27},
    {"Quote", 0x28},
    {"Backquote", 0x29},
    {"ShiftLeft", 0x2A},
    {"Backslash", 0x2B},
    {"Comma", 0x33},
    {"Period", 0x34},
    {"Slash", 0x35},
    {"ShiftRight", 0x36},
    {"NumpadMultiply", 0x37},
    {"AltLeft", 0x38},
    {"Space", 0x39},
    {"CapsLock", 0x3A},
    {"NumLock", 0x45},
    {"ScrollLock", 0x46},
    {"Numpad7", 0x47},
    {"Numpad8", 0x48},
    {"Numpad9", 0x49},
    {"NumpadSubtract", 0x4A},
    {"Numpad4", 0x4B},
    {"Numpad5", 0x4C},
    {"Numpad6", 0x4D},
    {"NumpadAdd", 0x4E},
    {"Numpad1", 0x4F},
    {"Numpad2", 0x50},
    {"Numpad3", 0x51},
    {"Numpad0", 0x52},
    {"NumpadDecimal", 0x53},
    {"IntlBackslash", 0x56},
    {"F11", 0x57},
    {"F12", 0x58},
    {"NumpadEqual", 0x59},
    {"KanaMode", 0x70},
    {"IntlRo", 0x73},
    {"Convert", 0x79},
    {"NonConvert", 0x7B},
    {"IntlYen", 0x7D},
    // 0xE0-prefixed on the PC: the twin's code.
    {"NumpadEnter", 0x1C},
    {"ControlRight", 0x1D},
    {"NumpadDivide", 0x35},
    {"AltRight", 0x38},
    {"Home", 0x47},
    {"ArrowUp", 0x48},
    {"PageUp", 0x49},
    {"ArrowLeft", 0x4B},
    {"ArrowRight", 0x4D},
    {"End", 0x4F},
    {"ArrowDown", 0x50},
    {"PageDown", 0x51},
    {"Insert", 0x52},
    {"Delete", 0x53},
    {"MetaLeft", 0x5B},
    {"OSLeft", 0x5B},
    {"MetaRight", 0x5C},
    {"OSRight", 0x5C},
    {"ContextMenu", 0x5D},
    // Where some keyboards put the ISO key beside Enter.
    {"IntlHash", 0x2B},
    // Print Screen and Pause are left out: the PC sent them as sequences that fake a Shift or
    // Ctrl press, which would reach the key arrays as such.
};

// Letters A to Z by their place on the keyboard.
constexpr uint8_t kLetters[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // A-M
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // N-Z
};

// The first code point of UTF-8 text if it is the whole text and 1..255, else 0.
uint8_t latin1_character(std::string_view text) {
    if (text.empty()) return 0;
    const auto b0 = static_cast<uint8_t>(text[0]);
    if (b0 < 0x80) return text.size() == 1 ? b0 : 0;
    if (b0 < 0xC2 || b0 > 0xC3 || text.size() != 2) return 0;  // beyond U+00FF, or malformed
    const auto b1 = static_cast<uint8_t>(text[1]);
    if ((b1 & 0xC0) != 0x80) return 0;
    return static_cast<uint8_t>(((b0 & 0x1F) << 6) | (b1 & 0x3F));
}

}  // namespace

uint8_t pc_scan_code(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
        return kLetters[code[3] - 'A'];
    }
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
        return code[5] == '0' ? 0x0B : static_cast<uint8_t>(0x02 + code[5] - '1');
    }
    if (code.size() == 2 && code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
        return static_cast<uint8_t>(0x3B + code[1] - '1');
    }
    if (code == "F10") return 0x44;
    if (code.empty()) return 0;
    for (const Entry& entry : kNamedKeys) {
        if (entry.first == code) return entry.second;
    }
    return 0;
}

uint8_t key_character(std::string_view key, bool ctrl, bool left_alt) {
    if (left_alt) return 0;
    if (key == "Enter") return 0x0D;
    if (key == "Escape") return 0x1B;
    if (key == "Backspace") return 0x08;
    if (key == "Tab") return 0x09;
    if (ctrl) {
        if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') {
            return static_cast<uint8_t>(key[0] - 'a' + 1);
        }
        if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') {
            return static_cast<uint8_t>(key[0] - 'A' + 1);
        }
        return 0;
    }
    return latin1_character(key);
}

KeyByte KeyTranslator::translate(std::string_view code, std::string_view key, bool down,
                                 bool ctrl) {
    if (code == "AltLeft") left_alt_down_ = down;
    const uint8_t scan = pc_scan_code(code);
    if (scan == 0) return {0, 0};
    if (!down) return {static_cast<uint8_t>(scan | 0x80), 0};
    return {scan, key_character(key, ctrl, left_alt_down_)};
}

}  // namespace web
