// tests/sdl/web_keys_test.cpp -- the page's key events in the PC keyboard's terms: every key
// reaches the key arrays with the code the window gives the same physical key, and types the
// character the window would record.
#include "platform/web/web_keys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl/sdl_keys.h"

namespace {

// Pairs a browser key name with the SDL scancode of the same physical key. No make code is stored,
// because the test asks the SDL table for it. The rows therefore prove that the two tables agree,
// while a few actual byte values are pinned in the translator test further down.
struct PlaceCase {
    const char* code;  // KeyboardEvent.code
    SDL_Scancode scancode;
};

TEST(WebScanCodes, EachKeyGivesTheWindowsMakeCodeForTheSamePlace) {
    const PlaceCase cases[] = {
        {"Escape", SDL_SCANCODE_ESCAPE},
        {"Digit1", SDL_SCANCODE_1},
        {"Digit9", SDL_SCANCODE_9},
        {"Digit0", SDL_SCANCODE_0},
        {"Minus", SDL_SCANCODE_MINUS},
        {"Equal", SDL_SCANCODE_EQUALS},
        {"Backspace", SDL_SCANCODE_BACKSPACE},
        {"Tab", SDL_SCANCODE_TAB},
        {"KeyA", SDL_SCANCODE_A},
        {"KeyM", SDL_SCANCODE_M},
        {"KeyN", SDL_SCANCODE_N},
        {"KeyQ", SDL_SCANCODE_Q},
        {"KeyX", SDL_SCANCODE_X},
        {"KeyZ", SDL_SCANCODE_Z},
        {"BracketLeft", SDL_SCANCODE_LEFTBRACKET},
        {"BracketRight", SDL_SCANCODE_RIGHTBRACKET},
        {"Enter", SDL_SCANCODE_RETURN},
        {"ControlLeft", SDL_SCANCODE_LCTRL},
        {"ControlRight", SDL_SCANCODE_RCTRL},
        {"Semicolon", SDL_SCANCODE_SEMICOLON},
        {"Quote", SDL_SCANCODE_APOSTROPHE},
        {"Backquote", SDL_SCANCODE_GRAVE},
        {"ShiftLeft", SDL_SCANCODE_LSHIFT},
        {"Backslash", SDL_SCANCODE_BACKSLASH},
        {"IntlHash", SDL_SCANCODE_NONUSHASH},
        {"Comma", SDL_SCANCODE_COMMA},
        {"Period", SDL_SCANCODE_PERIOD},
        {"Slash", SDL_SCANCODE_SLASH},
        {"ShiftRight", SDL_SCANCODE_RSHIFT},
        {"AltLeft", SDL_SCANCODE_LALT},
        {"AltRight", SDL_SCANCODE_RALT},
        {"Space", SDL_SCANCODE_SPACE},
        {"CapsLock", SDL_SCANCODE_CAPSLOCK},
        {"F1", SDL_SCANCODE_F1},
        {"F3", SDL_SCANCODE_F3},
        {"F9", SDL_SCANCODE_F9},
        {"F10", SDL_SCANCODE_F10},
        {"F11", SDL_SCANCODE_F11},
        {"F12", SDL_SCANCODE_F12},
        {"NumLock", SDL_SCANCODE_NUMLOCKCLEAR},
        {"ScrollLock", SDL_SCANCODE_SCROLLLOCK},
        {"Home", SDL_SCANCODE_HOME},
        {"ArrowUp", SDL_SCANCODE_UP},
        {"PageUp", SDL_SCANCODE_PAGEUP},
        {"ArrowLeft", SDL_SCANCODE_LEFT},
        {"ArrowRight", SDL_SCANCODE_RIGHT},
        {"End", SDL_SCANCODE_END},
        {"ArrowDown", SDL_SCANCODE_DOWN},
        {"PageDown", SDL_SCANCODE_PAGEDOWN},
        {"Insert", SDL_SCANCODE_INSERT},
        {"Delete", SDL_SCANCODE_DELETE},
        {"NumpadDivide", SDL_SCANCODE_KP_DIVIDE},
        {"NumpadMultiply", SDL_SCANCODE_KP_MULTIPLY},
        {"NumpadSubtract", SDL_SCANCODE_KP_MINUS},
        {"NumpadAdd", SDL_SCANCODE_KP_PLUS},
        {"NumpadEnter", SDL_SCANCODE_KP_ENTER},
        {"Numpad0", SDL_SCANCODE_KP_0},
        {"Numpad5", SDL_SCANCODE_KP_5},
        {"Numpad9", SDL_SCANCODE_KP_9},
        {"NumpadDecimal", SDL_SCANCODE_KP_PERIOD},
        {"NumpadEqual", SDL_SCANCODE_KP_EQUALS},
        {"IntlBackslash", SDL_SCANCODE_NONUSBACKSLASH},
        {"MetaLeft", SDL_SCANCODE_LGUI},
        {"MetaRight", SDL_SCANCODE_RGUI},
        {"ContextMenu", SDL_SCANCODE_APPLICATION},
        {"IntlRo", SDL_SCANCODE_INTERNATIONAL1},
        {"KanaMode", SDL_SCANCODE_INTERNATIONAL2},
        {"IntlYen", SDL_SCANCODE_INTERNATIONAL3},
        {"Convert", SDL_SCANCODE_INTERNATIONAL4},
        {"NonConvert", SDL_SCANCODE_INTERNATIONAL5},
        {"PrintScreen", SDL_SCANCODE_PRINTSCREEN},
        {"Pause", SDL_SCANCODE_PAUSE},
        {"AudioVolumeUp", SDL_SCANCODE_VOLUMEUP},
    };
    // A key without a code must agree too: AudioVolumeUp has no byte on the web side, as the
    // translator test checks, so this comparison also requires 0 from the SDL side.
    for (const PlaceCase& c : cases) {
        EXPECT_EQ(web::pc_scan_code(c.code), sdl::pc_scan_code(c.scancode)) << c.code;
    }
    // Names that are not quite a key's
    for (const char* code : {"", "Key", "KeyAB", "Keya", "Digit", "F0", "F13", "Unidentified"}) {
        // The near misses show that a matching prefix is not enough. "KeyAB" has a letter too
        // many, "Keya" the wrong case, and F0 and F13 lie just outside F1 to F12. The answer 0
        // stands for no code, so a caller can tell an unknown key from a real one.
        EXPECT_EQ(web::pc_scan_code(code), 0) << code;
    }
}

// One press: the browser's key text, the two modifiers held with it, and the byte that should be
// recorded. An expected 0 means that the press types nothing.
struct CharacterCase {
    const char* key;  // KeyboardEvent.key
    bool ctrl;
    bool left_alt;
    uint8_t expected;
};

TEST(WebCharacters, PressesTypeWhatTheTypedKeyQueueRecords) {
    // Key text is UTF-8 and the result is one Latin-1 byte. C3 A9 decodes to U+00E9 and fits as
    // 0xE9, while E2 82 AC decodes to U+20AC, above 0xFF, and gives 0. Ctrl keeps the low five
    // bits of a letter, so 'c' (0x63) becomes 0x03 and 'Z' (0x5A) becomes 0x1A, but a digit with
    // Ctrl gives 0. Left Alt silences even Enter, which has a control code of its own.
    const CharacterCase cases[] = {
        {"a", false, false, 'a'},
        {"A", false, false, 'A'},
        {"=", false, false, '='},
        {" ", false, false, ' '},
        {"\xC3\xA9", false, false, 0xE9},   // e acute, from a layout that has it
        {"\xE2\x82\xAC", false, false, 0},  // the euro sign is beyond Latin-1
        {"ab", false, false, 0},            // a dead key's composed pair is no single character
        {"Enter", false, false, 0x0D},
        {"Escape", false, false, 0x1B},
        {"Backspace", false, false, 0x08},
        {"Tab", false, false, 0x09},
        {"ArrowUp", false, false, 0},
        {"F1", false, false, 0},
        {"Shift", false, false, 0},
        {"c", true, false, 0x03},
        {"Z", true, false, 0x1A},
        {"1", true, false, 0},
        {"x", false, true, 0},
        {"Enter", false, true, 0},
    };
    for (const CharacterCase& c : cases) {
        EXPECT_EQ(web::key_character(c.key, c.ctrl, c.left_alt), c.expected) << c.key;
    }
}

// One translator serves the whole test, because it remembers left Alt between calls. The steps
// depend on their order: moving a press across an Alt event changes the character expected from
// it.
TEST(WebKeyTranslator, BreaksCarryBit7AndLeftAltSilencesTheCharacterWhileHeld) {
    web::KeyTranslator keys;
    const web::KeyByte plain = keys.translate("KeyX", "x", true, false);
    EXPECT_EQ(plain.byte, 0x2D);
    EXPECT_EQ(plain.ascii, 'x');
    // A release is the make code with bit 7 set: 0x2D | 0x80 = 0xAD. The next call releases the
    // same key again and still gets an answer, with no character, since characters belong to
    // presses.
    EXPECT_EQ(keys.translate("KeyX", "x", false, false).byte, 0xAD);
    EXPECT_EQ(keys.translate("KeyX", "x", false, false).ascii, 0);

    // From this press until the matching release, KeyX keeps its byte 0x2D but loses its
    // character.
    EXPECT_EQ(keys.translate("AltLeft", "Alt", true, false).byte, 0x38);
    const web::KeyByte alt_x = keys.translate("KeyX", "x", true, false);
    EXPECT_EQ(alt_x.byte, 0x2D);
    EXPECT_EQ(alt_x.ascii, 0);
    // The release gives 0x38 | 0x80 = 0xB8 and must also clear the remembered state, or the 'x'
    // expected next would stay silent.
    EXPECT_EQ(keys.translate("AltLeft", "Alt", false, false).byte, 0xB8);
    EXPECT_EQ(keys.translate("KeyX", "x", true, false).ascii, 'x');

    // Right Alt (AltGr on many layouts) leaves the character alone.
    keys.translate("AltRight", "AltGraph", true, false);
    // The character comes from the key text and the byte from the physical place, so KeyQ can type
    // '@' on a layout that puts it there.
    EXPECT_EQ(keys.translate("KeyQ", "@", true, false).ascii, '@');
    // A key the PC lacks gives nothing at all.
    EXPECT_EQ(keys.translate("AudioVolumeUp", "AudioVolumeUp", true, false).byte, 0);
}

}  // namespace
