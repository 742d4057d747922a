// platform/sdl/sdl_keys.cpp -- SDL's scancodes to the PC's scan code set 1, and the character a
// key press types.
#include "platform/sdl/sdl_keys.h"

#include <array>

namespace sdl {

namespace {

constexpr std::array<uint8_t, SDL_NUM_SCANCODES> make_scan_table() {
    std::array<uint8_t, SDL_NUM_SCANCODES> t{};
    // Letters by their place on the keyboard; SDL names them as on a US keyboard.
    constexpr uint8_t kLetters[26] = {
        0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // A-M
        0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // N-Z
    };
    for (int i = 0; i < 26; ++i) t[SDL_SCANCODE_A + i] = kLetters[i];
    for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_1 + i] = static_cast<uint8_t>(0x02 + i);  // 1..9, 0
    t[SDL_SCANCODE_RETURN] = 0x1C;
    t[SDL_SCANCODE_ESCAPE] = 0x01;
    t[SDL_SCANCODE_BACKSPACE] = 0x0E;
    t[SDL_SCANCODE_TAB] = 0x0F;
    t[SDL_SCANCODE_SPACE] = 0x39;
    t[SDL_SCANCODE_MINUS] = 0x0C;
    t[SDL_SCANCODE_EQUALS] = 0x0D;
    t[SDL_SCANCODE_LEFTBRACKET] = 0x1A;
    t[SDL_SCANCODE_RIGHTBRACKET] = 0x1B;
    t[SDL_SCANCODE_BACKSLASH] = 0x2B;
    t[SDL_SCANCODE_NONUSHASH] = 0x2B;  // the ISO key beside Enter sits where \ does
    t[SDL_SCANCODE_SEMICOLON] = 0x27;
    t[SDL_SCANCODE_APOSTROPHE] = 0x28;
    t[SDL_SCANCODE_GRAVE] = 0x29;
    t[SDL_SCANCODE_COMMA] = 0x33;
    t[SDL_SCANCODE_PERIOD] = 0x34;
    t[SDL_SCANCODE_SLASH] = 0x35;
    t[SDL_SCANCODE_CAPSLOCK] = 0x3A;
    for (int i = 0; i < 10; ++i) t[SDL_SCANCODE_F1 + i] = static_cast<uint8_t>(0x3B + i);
    t[SDL_SCANCODE_F11] = 0x57;
    t[SDL_SCANCODE_F12] = 0x58;
    t[SDL_SCANCODE_SCROLLLOCK] = 0x46;
    t[SDL_SCANCODE_NUMLOCKCLEAR] = 0x45;
    // The cursor and editing block: 0xE0 and the keypad twin's code.
    t[SDL_SCANCODE_INSERT] = 0x52;
    t[SDL_SCANCODE_HOME] = 0x47;
    t[SDL_SCANCODE_PAGEUP] = 0x49;
    t[SDL_SCANCODE_DELETE] = 0x53;
    t[SDL_SCANCODE_END] = 0x4F;
    t[SDL_SCANCODE_PAGEDOWN] = 0x51;
    t[SDL_SCANCODE_RIGHT] = 0x4D;
    t[SDL_SCANCODE_LEFT] = 0x4B;
    t[SDL_SCANCODE_DOWN] = 0x50;
    t[SDL_SCANCODE_UP] = 0x48;
    // The numeric keypad.
    t[SDL_SCANCODE_KP_DIVIDE] = 0x35;  // 0xE0 0x35
    t[SDL_SCANCODE_KP_MULTIPLY] = 0x37;
    t[SDL_SCANCODE_KP_MINUS] = 0x4A;
    t[SDL_SCANCODE_KP_PLUS] = 0x4E;
    t[SDL_SCANCODE_KP_ENTER] = 0x1C;  // 0xE0 0x1C
    t[SDL_SCANCODE_KP_1] = 0x4F;
    t[SDL_SCANCODE_KP_2] = 0x50;
    t[SDL_SCANCODE_KP_3] = 0x51;
    t[SDL_SCANCODE_KP_4] = 0x4B;
    t[SDL_SCANCODE_KP_5] = 0x4C;
    t[SDL_SCANCODE_KP_6] = 0x4D;
    t[SDL_SCANCODE_KP_7] = 0x47;
    t[SDL_SCANCODE_KP_8] = 0x48;
    t[SDL_SCANCODE_KP_9] = 0x49;
    t[SDL_SCANCODE_KP_0] = 0x52;
    t[SDL_SCANCODE_KP_PERIOD] = 0x53;
    t[SDL_SCANCODE_KP_EQUALS] = 0x59;
    t[SDL_SCANCODE_NONUSBACKSLASH] = 0x56;  // the ISO key beside left Shift
    // Modifiers: right Ctrl and right Alt come as 0xE0 and the left key's code.
    t[SDL_SCANCODE_LCTRL] = 0x1D;
    t[SDL_SCANCODE_RCTRL] = 0x1D;
    t[SDL_SCANCODE_LSHIFT] = 0x2A;
    t[SDL_SCANCODE_RSHIFT] = 0x36;
    t[SDL_SCANCODE_LALT] = 0x38;
    t[SDL_SCANCODE_RALT] = 0x38;
    // The keys of later keyboards, all 0xE0-prefixed.
    t[SDL_SCANCODE_LGUI] = 0x5B;
    t[SDL_SCANCODE_RGUI] = 0x5C;
    t[SDL_SCANCODE_APPLICATION] = 0x5D;
    // Japanese and Brazilian keys.
    t[SDL_SCANCODE_INTERNATIONAL1] = 0x73;
    t[SDL_SCANCODE_INTERNATIONAL2] = 0x70;
    t[SDL_SCANCODE_INTERNATIONAL3] = 0x7D;
    t[SDL_SCANCODE_INTERNATIONAL4] = 0x79;
    t[SDL_SCANCODE_INTERNATIONAL5] = 0x7B;
    // Print Screen and Pause are left out: the PC sent them as sequences that fake a Shift or
    // Ctrl press, which would reach the key arrays as such.
    return t;
}

constexpr std::array<uint8_t, SDL_NUM_SCANCODES> kScanTable = make_scan_table();

// The first code point of UTF-8 text if it is 1..255, else 0.
uint8_t latin1_character(std::string_view text) {
    if (text.empty()) return 0;
    const auto b0 = static_cast<uint8_t>(text[0]);
    if (b0 < 0x80) return b0;
    if (b0 < 0xC2 || b0 > 0xC3 || text.size() < 2) return 0;  // U+0100 and beyond, or malformed
    const auto b1 = static_cast<uint8_t>(text[1]);
    if ((b1 & 0xC0) != 0x80) return 0;
    return static_cast<uint8_t>(((b0 & 0x1F) << 6) | (b1 & 0x3F));
}

}  // namespace

uint8_t pc_scan_code(SDL_Scancode scancode) {
    const auto index = static_cast<int>(scancode);
    if (index < 0 || index >= SDL_NUM_SCANCODES) return 0;
    return kScanTable[static_cast<std::size_t>(index)];
}

uint8_t key_character(SDL_Keycode key, uint16_t mod, std::string_view text) {
    if ((mod & KMOD_LALT) != 0) return 0;
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return 0x0D;
        case SDLK_ESCAPE:
            return 0x1B;
        case SDLK_BACKSPACE:
            return 0x08;
        case SDLK_TAB:
            return 0x09;
        default:
            break;
    }
    if ((mod & KMOD_CTRL) != 0) {
        if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint8_t>(key - SDLK_a + 1);
        return 0;
    }
    return latin1_character(text);
}

void translate_key_events(std::span<const SDL_Event> events, std::vector<KeyByte>& out) {
    for (std::size_t i = 0; i < events.size(); ++i) {
        const SDL_Event& event = events[i];
        if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) continue;
        const SDL_Keysym& keysym = event.key.keysym;
        if (keysym.scancode == SDL_SCANCODE_F11) continue;
        const uint8_t code = pc_scan_code(keysym.scancode);
        if (event.type == SDL_KEYUP) {
            if (code != 0) out.push_back({static_cast<uint8_t>(code | 0x80), 0});
            continue;
        }
        // SDL sends the text a press types right after the press; taking it here keeps it from
        // being paired with anything else.
        std::string_view text;
        if (i + 1 < events.size() && events[i + 1].type == SDL_TEXTINPUT) {
            const char* typed = events[i + 1].text.text;
            std::size_t length = 0;
            while (length < SDL_TEXTINPUTEVENT_TEXT_SIZE && typed[length] != '\0') ++length;
            text = std::string_view(typed, length);
            ++i;
        }
        if (code != 0) out.push_back({code, key_character(keysym.sym, keysym.mod, text)});
    }
}

}  // namespace sdl
