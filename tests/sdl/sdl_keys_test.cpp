// tests/sdl/sdl_keys_test.cpp -- the SDL backend's translation of key events into the PC's scan
// codes and typed characters.
#include "platform/sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct ScanCase {
    SDL_Scancode scancode;
    uint8_t expected;
};

TEST(SdlScanCodes, KeysArriveWithThePcMakeCodes) {
    // Given the keys the editor reads and their look-alikes on today's keyboards
    const ScanCase cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},
        {SDL_SCANCODE_1, 2},
        {SDL_SCANCODE_4, 5},
        {SDL_SCANCODE_0, 11},
        {SDL_SCANCODE_MINUS, 12},
        {SDL_SCANCODE_EQUALS, 13},
        {SDL_SCANCODE_BACKSPACE, 14},
        {SDL_SCANCODE_TAB, 15},
        {SDL_SCANCODE_Q, 16},
        {SDL_SCANCODE_Y, 21},
        {SDL_SCANCODE_P, 25},
        {SDL_SCANCODE_RETURN, 28},
        {SDL_SCANCODE_LCTRL, 29},
        {SDL_SCANCODE_A, 30},
        {SDL_SCANCODE_S, 31},
        {SDL_SCANCODE_L, 38},
        {SDL_SCANCODE_GRAVE, 41},
        {SDL_SCANCODE_LSHIFT, 42},
        {SDL_SCANCODE_BACKSLASH, 43},
        {SDL_SCANCODE_Z, 44},
        {SDL_SCANCODE_X, 45},
        {SDL_SCANCODE_N, 49},
        {SDL_SCANCODE_M, 50},
        {SDL_SCANCODE_SLASH, 53},
        {SDL_SCANCODE_RSHIFT, 54},
        {SDL_SCANCODE_LALT, 56},
        {SDL_SCANCODE_SPACE, 57},
        {SDL_SCANCODE_CAPSLOCK, 58},
        {SDL_SCANCODE_F1, 59},
        {SDL_SCANCODE_F3, 61},
        {SDL_SCANCODE_F5, 63},
        {SDL_SCANCODE_F6, 64},
        {SDL_SCANCODE_F8, 66},
        {SDL_SCANCODE_F10, 68},
        {SDL_SCANCODE_F11, 87},
        {SDL_SCANCODE_F12, 88},
        {SDL_SCANCODE_KP_8, 72},
        {SDL_SCANCODE_KP_9, 73},
        {SDL_SCANCODE_KP_4, 75},
        {SDL_SCANCODE_KP_6, 77},
        {SDL_SCANCODE_KP_2, 80},
        {SDL_SCANCODE_KP_3, 81},
        {SDL_SCANCODE_KP_0, 82},
        {SDL_SCANCODE_KP_PERIOD, 83},
        {SDL_SCANCODE_KP_MINUS, 74},
        {SDL_SCANCODE_KP_PLUS, 78},
        {SDL_SCANCODE_NONUSBACKSLASH, 86},
        // The cursor block, right Ctrl, right Alt and keypad Enter count as their twins.
        {SDL_SCANCODE_UP, 72},
        {SDL_SCANCODE_PAGEUP, 73},
        {SDL_SCANCODE_LEFT, 75},
        {SDL_SCANCODE_RIGHT, 77},
        {SDL_SCANCODE_DOWN, 80},
        {SDL_SCANCODE_PAGEDOWN, 81},
        {SDL_SCANCODE_INSERT, 82},
        {SDL_SCANCODE_DELETE, 83},
        {SDL_SCANCODE_HOME, 71},
        {SDL_SCANCODE_END, 79},
        {SDL_SCANCODE_RCTRL, 29},
        {SDL_SCANCODE_RALT, 56},
        {SDL_SCANCODE_KP_ENTER, 28},
        // Keys the PC lacks, and out-of-range values, give nothing.
        {SDL_SCANCODE_UNKNOWN, 0},
        {SDL_SCANCODE_F13, 0},
        {SDL_SCANCODE_PRINTSCREEN, 0},
        {SDL_SCANCODE_PAUSE, 0},
        {SDL_SCANCODE_AUDIOPLAY, 0},
        {SDL_NUM_SCANCODES, 0},
    };
    for (const ScanCase& c : cases) {
        // When it is translated, Then it has the PC's make code
        EXPECT_EQ(sdl::pc_scan_code(c.scancode), c.expected) << "SDL scancode " << c.scancode;
    }
}

TEST(SdlScanCodes, EveryCodeIsAMakeCodeBelow128) {
    // Given every SDL scancode, When translated, Then the result fits the 128-entry key arrays
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
        EXPECT_LT(sdl::pc_scan_code(static_cast<SDL_Scancode>(s)), 0x80) << "SDL scancode " << s;
    }
}

struct CharCase {
    SDL_Keycode key;
    uint16_t mod;
    const char* text;
    uint8_t expected;
};

TEST(SdlKeyCharacter, FollowsTheTextTheLayoutTyped) {
    const CharCase cases[] = {
        // Keys the prompts compare, whatever text came with them
        {SDLK_RETURN, KMOD_NONE, "", 0x0D},
        {SDLK_KP_ENTER, KMOD_NONE, "", 0x0D},
        {SDLK_ESCAPE, KMOD_NONE, "", 0x1B},
        {SDLK_BACKSPACE, KMOD_NONE, "", 0x08},
        {SDLK_TAB, KMOD_NONE, "", 0x09},
        // Printable keys: the layout's text
        {SDLK_a, KMOD_NONE, "a", 'a'},
        {SDLK_a, KMOD_LSHIFT, "A", 'A'},
        {SDLK_a, KMOD_CAPS, "A", 'A'},
        {SDLK_z, KMOD_NONE, "z", 'z'},  // a German keyboard's Z, where a US one has Y
        {SDLK_7, KMOD_RSHIFT, "/", '/'},
        {SDLK_SPACE, KMOD_NONE, " ", ' '},
        {SDLK_KP_5, KMOD_NUM, "5", '5'},
        {SDLK_q, KMOD_RALT, "@", '@'},  // AltGr+Q on a German keyboard
        // Latin-1 text gives its byte; beyond it, or malformed, nothing
        {SDLK_e, KMOD_NONE, "\xC3\xA9", 0xE9},
        {SDLK_e, KMOD_NONE, "\xC2\xA3", 0xA3},
        {SDLK_e, KMOD_RALT, "\xE2\x82\xAC", 0},  // the euro sign
        {SDLK_e, KMOD_NONE, "\xD0\xB6", 0},      // Cyrillic
        {SDLK_e, KMOD_NONE, "\xC3", 0},          // cut short
        {SDLK_e, KMOD_NONE, "\xC3\x41", 0},      // not a continuation byte
        // Ctrl+letter: the control code, from the layout's letter
        {SDLK_a, KMOD_LCTRL, "", 0x01},
        {SDLK_z, KMOD_RCTRL, "", 0x1A},
        {SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, "", 0x03},
        {SDLK_1, KMOD_LCTRL, "1", 0},
        // Alt combinations type nothing
        {SDLK_x, KMOD_LALT, "x", 0},
        {SDLK_RETURN, KMOD_LALT, "", 0},
        // Keys without a character
        {SDLK_F1, KMOD_NONE, "", 0},
        {SDLK_UP, KMOD_NONE, "", 0},
        {SDLK_LSHIFT, KMOD_LSHIFT, "", 0},
        {SDLK_a, KMOD_NONE, "", 0},  // a dead key's press: the layout typed nothing yet
    };
    for (const CharCase& c : cases) {
        EXPECT_EQ(sdl::key_character(c.key, c.mod, c.text), c.expected)
            << "key " << c.key << " mod " << c.mod << " text \"" << c.text << "\"";
    }
}

SDL_Event key_event(Uint32 type, SDL_Scancode scancode, SDL_Keycode key, uint16_t mod = 0,
                    Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event text_event(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
    return event;
}

SDL_Event other_event(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

std::vector<sdl::KeyByte> translate(const std::vector<SDL_Event>& events) {
    std::vector<sdl::KeyByte> out;
    sdl::translate_key_events(events, out);
    return out;
}

void expect_bytes(const std::vector<sdl::KeyByte>& got, const std::vector<sdl::KeyByte>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].byte, expected[i].byte) << "byte " << i;
        EXPECT_EQ(got[i].ascii, expected[i].ascii) << "ascii " << i;
    }
}

TEST(SdlKeyEvents, PressesPairWithTheirTextAndReleasesSetBit7) {
    // Given Shift+A typed on the keyboard, as SDL reports it
    const std::vector<SDL_Event> events = {
        key_event(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT),
        key_event(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT),
        text_event("A"),
        key_event(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT),
        key_event(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT),
    };
    // When translated, Then the controller bytes come in order with the character on the press
    expect_bytes(translate(events), {{0x2A, 0}, {0x1E, 'A'}, {0x9E, 0}, {0xAA, 0}});
}

TEST(SdlKeyEvents, AutoRepeatGivesFurtherMakeCodes) {
    // Given an arrow held down until the keyboard repeats it twice
    const std::vector<SDL_Event> events = {
        key_event(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, SDLK_RIGHT),
        key_event(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, 1),
        key_event(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, 1),
        key_event(SDL_KEYUP, SDL_SCANCODE_RIGHT, SDLK_RIGHT),
    };
    // When translated, Then each repeat is one more make code of the keypad twin, 77
    expect_bytes(translate(events), {{77, 0}, {77, 0}, {77, 0}, {77 | 0x80, 0}});
}

TEST(SdlKeyEvents, TextPairsOnlyWithThePressRightBeforeIt) {
    // Given a dead key (no text), then a letter with the composed text, then text with no press
    // before it (an input method's), then a press whose text is not next to it
    const std::vector<SDL_Event> events = {
        key_event(SDL_KEYDOWN, SDL_SCANCODE_EQUALS, SDLK_EQUALS),
        key_event(SDL_KEYUP, SDL_SCANCODE_EQUALS, SDLK_EQUALS),
        key_event(SDL_KEYDOWN, SDL_SCANCODE_E, SDLK_e),
        text_event("\xC3\xA9"),
        text_event("x"),
        key_event(SDL_KEYDOWN, SDL_SCANCODE_B, SDLK_b),
        other_event(SDL_MOUSEMOTION),
        text_event("b"),
    };
    // When translated, Then only the letter pressed right before its text carries a character
    expect_bytes(translate(events), {{13, 0}, {13 | 0x80, 0}, {18, 0xE9}, {48, 0}});
}

TEST(SdlKeyEvents, FullscreenKeyAndUnknownKeysGiveNoBytes) {
    // Given F11 (the window's own key), a key the PC lacks and non-key events around Esc
    const std::vector<SDL_Event> events = {
        key_event(SDL_KEYDOWN, SDL_SCANCODE_F11, SDLK_F11),
        key_event(SDL_KEYUP, SDL_SCANCODE_F11, SDLK_F11),
        key_event(SDL_KEYDOWN, SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY),
        key_event(SDL_KEYUP, SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY),
        other_event(SDL_WINDOWEVENT),
        key_event(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE),
        other_event(SDL_QUIT),
        key_event(SDL_KEYUP, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE),
    };
    // When translated, Then only Esc reaches the keyboard
    expect_bytes(translate(events), {{1, 0x1B}, {0x81, 0}});
}

}  // namespace
