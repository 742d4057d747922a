// hw/key_names.cpp -- the table of keys and the look-ups into it.
#include "hw/key_names.h"

#include <array>
#include <cctype>

#include "hw/keyboard.h"

namespace hw {

namespace {

constexpr KeyInfo kKeys[] = {
    {1, "Esc", 0x1B, 0x1B, 41},
    {2, "1", '1', '!', 30},
    {3, "2", '2', '@', 31},
    {4, "3", '3', '#', 32},
    {5, "4", '4', '$', 33},
    {6, "5", '5', '%', 34},
    {7, "6", '6', '^', 35},
    {8, "7", '7', '&', 36},
    {9, "8", '8', '*', 37},
    {10, "9", '9', '(', 38},
    {11, "0", '0', ')', 39},
    {12, "Minus", '-', '_', 45},
    {13, "Equals", '=', '+', 46},
    {14, "Backspace", 0x08, 0x08, 42},
    {15, "Tab", 0x09, 0x00, 43},  // Shift+Tab is a key without a character (0x0F00)
    {16, "Q", 'q', 'Q', 20},
    {17, "W", 'w', 'W', 26},
    {18, "E", 'e', 'E', 8},
    {19, "R", 'r', 'R', 21},
    {20, "T", 't', 'T', 23},
    {21, "Y", 'y', 'Y', 28},
    {22, "U", 'u', 'U', 24},
    {23, "I", 'i', 'I', 12},
    {24, "O", 'o', 'O', 18},
    {25, "P", 'p', 'P', 19},
    {26, nullptr, '[', '{', 47},
    {27, nullptr, ']', '}', 48},
    {28, "Enter", 0x0D, 0x0D, 40},
    {29, "Ctrl", 0, 0, 224},
    {30, "A", 'a', 'A', 4},
    {31, "S", 's', 'S', 22},
    {32, "D", 'd', 'D', 7},
    {33, "F", 'f', 'F', 9},
    {34, "G", 'g', 'G', 10},
    {35, "H", 'h', 'H', 11},
    {36, "J", 'j', 'J', 13},
    {37, "K", 'k', 'K', 14},
    {38, "L", 'l', 'L', 15},
    {39, nullptr, ';', ':', 51},
    {40, nullptr, '\'', '"', 52},
    {41, nullptr, '`', '~', 53},
    {42, "LShift", 0, 0, 225},
    {43, nullptr, '\\', '|', 49},
    {44, "Z", 'z', 'Z', 29},
    {45, "X", 'x', 'X', 27},
    {46, "C", 'c', 'C', 6},
    {47, "V", 'v', 'V', 25},
    {48, "B", 'b', 'B', 5},
    {49, "N", 'n', 'N', 17},
    {50, "M", 'm', 'M', 16},
    {51, nullptr, ',', '<', 54},
    {52, nullptr, '.', '>', 55},
    {53, nullptr, '/', '?', 56},
    {54, "RShift", 0, 0, 229},
    {55, nullptr, '*', '*', 85},  // keypad *
    {56, "Alt", 0, 0, 226},
    {57, "Space", ' ', ' ', 44},
    {58, nullptr, 0, 0, 57},  // Caps Lock
    {59, "F1", 0, 0, 58},
    {60, "F2", 0, 0, 59},
    {61, "F3", 0, 0, 60},
    {62, "F4", 0, 0, 61},
    {63, "F5", 0, 0, 62},
    {64, "F6", 0, 0, 63},
    {65, "F7", 0, 0, 64},
    {66, "F8", 0, 0, 65},
    {67, "F9", 0, 0, 66},
    {68, "F10", 0, 0, 67},
    {69, nullptr, 0, 0, 83},  // Num Lock
    {70, nullptr, 0, 0, 71},  // Scroll Lock
    {71, "Home", 0, 0, 74},
    {72, "Up", 0, 0, 82},
    {73, "PgUp", 0, 0, 75},
    {74, nullptr, '-', '-', 86},  // keypad -
    {75, "Left", 0, 0, 80},
    {76, nullptr, 0, 0, 93},  // keypad 5
    {77, "Right", 0, 0, 79},
    {78, nullptr, '+', '+', 87},  // keypad +
    {79, "End", 0, 0, 77},
    {80, "Down", 0, 0, 81},
    {81, "PgDn", 0, 0, 78},
    {82, "Insert", 0, 0, 73},
    {83, "Delete", 0, 0, 76},
    {86, nullptr, 0, 0, 100},  // the ISO key beside left Shift
    {87, "F11", 0, 0, 68},
    {88, "F12", 0, 0, 69},
    {89, nullptr, 0, 0, 103},  // keypad =
    {91, nullptr, 0, 0, 227},  // the keys of later keyboards: left and right logo, menu
    {92, nullptr, 0, 0, 231},
    {93, nullptr, 0, 0, 101},
    {112, nullptr, 0, 0, 136},  // Japanese and Brazilian keys
    {115, nullptr, 0, 0, 135},
    {121, nullptr, 0, 0, 138},
    {123, nullptr, 0, 0, 139},
    {125, nullptr, 0, 0, 137},
    // Keys the PC sent as 0xE0 and the code of their twin, which is what the key arrays see.
    {28, nullptr, 0, 0, 88},   // keypad Enter
    {29, nullptr, 0, 0, 228},  // right Ctrl
    {56, nullptr, 0, 0, 230},  // right Alt
    {53, nullptr, 0, 0, 84},   // keypad /
    {43, nullptr, 0, 0, 50},   // the ISO key beside Enter sits where \ does
    // The numeric keypad shares its codes with the cursor and editing block.
    {71, nullptr, 0, 0, 95},
    {72, nullptr, 0, 0, 96},
    {73, nullptr, 0, 0, 97},
    {75, nullptr, 0, 0, 92},
    {77, nullptr, 0, 0, 94},
    {79, nullptr, 0, 0, 89},
    {80, nullptr, 0, 0, 90},
    {81, nullptr, 0, 0, 91},
    {82, nullptr, 0, 0, 98},
    {83, nullptr, 0, 0, 99},
    // Print Screen and Pause are left out: the PC sent them as sequences that fake a Shift or
    // Ctrl press, which would reach the key arrays as such.
};

// Each code's first row, by code.
constexpr std::array<const KeyInfo*, kKeyCount> make_first_rows() {
    std::array<const KeyInfo*, kKeyCount> rows{};
    for (const KeyInfo& key : kKeys) {
        if (rows[key.code] == nullptr) rows[key.code] = &key;
    }
    return rows;
}

constexpr std::array<const KeyInfo*, kKeyCount> kFirstRows = make_first_rows();

bool same_name(std::string_view a, const char* b) {
    std::string_view other(b);
    if (a.size() != other.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(other[i]);
        if (std::tolower(x) != std::tolower(y)) return false;
    }
    return true;
}

}  // namespace

std::span<const KeyInfo> key_table() {
    return kKeys;
}

std::optional<uint8_t> key_code(std::string_view name) {
    for (const KeyInfo& key : kKeys) {
        if (key.name != nullptr && same_name(name, key.name)) return key.code;
    }
    return std::nullopt;
}

const char* key_name(uint8_t code) {
    if (code >= kKeyCount || kFirstRows[code] == nullptr) return nullptr;
    return kFirstRows[code]->name;
}

uint8_t us_ascii(uint8_t code, bool shift) {
    if (code >= kKeyCount || kFirstRows[code] == nullptr) return 0;
    return shift ? kFirstRows[code]->shifted : kFirstRows[code]->plain;
}

uint8_t us_character(uint8_t code, bool shift, bool ctrl, bool alt) {
    const uint8_t plain = us_ascii(code, false);
    if (plain == 0x0D || plain == 0x1B || plain == 0x08 || plain == 0x09) return plain;
    if (alt) return 0;
    if (ctrl) return plain >= 'a' && plain <= 'z' ? static_cast<uint8_t>(plain - 'a' + 1) : 0;
    return us_ascii(code, shift);
}

std::optional<TypedKey> typing_key(char c) {
    if (c < 0x20 || c > 0x7E) return std::nullopt;
    const auto ch = static_cast<uint8_t>(c);
    // In the order of the codes: the main block's key comes before a keypad key that types the
    // same character.
    for (const KeyInfo* key : kFirstRows) {
        if (key == nullptr) continue;
        if (key->plain == ch) return TypedKey{key->code, false};
        if (key->shifted == ch) return TypedKey{key->code, true};
    }
    return std::nullopt;
}

}  // namespace hw
