// platform/web/web_keys.cpp -- KeyboardEvent.code to the PC's scan code set 1 through the key
// table's USB usages, and the character a key press types.
#include "platform/web/web_keys.h"

#include <utility>

#include "hw/key_names.h"

namespace web {

namespace {

using Entry = std::pair<std::string_view, uint16_t>;

// The page names each key's place as the USB usage (keyboard page) that the keyboard reports for
// it; letters, digits and F1 to F12 go by rule, every other key by this table.
constexpr Entry kNamedUsages[] = {
    {"Enter", 40},          {"Escape", 41},
    {"Backspace", 42},      {"Tab", 43},
    {"Space", 44},          {"Minus", 45},
    {"Equal", 46},          {"BracketLeft", 47},
    {"BracketRight", 48},   {"Backslash", 49},
    {"IntlHash", 50},       {"Semicolon", 51},
    {"Quote", 52},          {"Backquote", 53},
    {"Comma", 54},          {"Period", 55},
    {"Slash", 56},          {"CapsLock", 57},
    {"PrintScreen", 70},    {"ScrollLock", 71},
    {"Pause", 72},          {"Insert", 73},
    {"Home", 74},           {"PageUp", 75},
    {"Delete", 76},         {"End", 77},
    {"PageDown", 78},       {"ArrowRight", 79},
    {"ArrowLeft", 80},      {"ArrowDown", 81},
    {"ArrowUp", 82},        {"NumLock", 83},
    {"NumpadDivide", 84},   {"NumpadMultiply", 85},
    {"NumpadSubtract", 86}, {"NumpadAdd", 87},
    {"NumpadEnter", 88},    {"Numpad1", 89},
    {"Numpad2", 90},        {"Numpad3", 91},
    {"Numpad4", 92},        {"Numpad5", 93},
    {"Numpad6", 94},        {"Numpad7", 95},
    {"Numpad8", 96},        {"Numpad9", 97},
    {"Numpad0", 98},        {"NumpadDecimal", 99},
    {"IntlBackslash", 100}, {"ContextMenu", 101},
    {"NumpadEqual", 103},   {"IntlRo", 135},
    {"KanaMode", 136},      {"IntlYen", 137},
    {"Convert", 138},       {"NonConvert", 139},
    {"ControlLeft", 224},   {"ShiftLeft", 225},
    {"AltLeft", 226},       {"MetaLeft", 227},
    {"OSLeft", 227},        {"ControlRight", 228},
    {"ShiftRight", 229},    {"AltRight", 230},
    {"MetaRight", 231},     {"OSRight", 231},
};

// The USB usage of the key at `code`, 0 for none.
uint16_t usb_usage(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
        return static_cast<uint16_t>(4 + code[3] - 'A');
    }
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
        return static_cast<uint16_t>(code[5] == '0' ? 39 : 30 + code[5] - '1');
    }
    if (code.size() == 2 && code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
        return static_cast<uint16_t>(58 + code[1] - '1');
    }
    if (code == "F10" || code == "F11" || code == "F12") {
        return static_cast<uint16_t>(67 + code[2] - '0');
    }
    for (const Entry& entry : kNamedUsages) {
        if (entry.first == code) return entry.second;
    }
    return 0;
}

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
    const uint16_t usb = usb_usage(code);
    if (usb == 0) return 0;
    for (const hw::KeyInfo& key : hw::key_table()) {
        if (key.usb == usb) return key.code;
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
