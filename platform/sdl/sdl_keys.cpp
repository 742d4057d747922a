// platform/sdl/sdl_keys.cpp -- SDL's scancodes to the PC's scan code set 1, and the character a
// key press types.
#include "platform/sdl/sdl_keys.h"

#include <array>

#include "hw/key_names.h"

namespace sdl {

namespace {

// SDL's scancodes are the USB usages of the keys, the table's `usb` column.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_ESCAPE == 41 && SDL_SCANCODE_KP_ENTER == 88 &&
              SDL_SCANCODE_LCTRL == 224 && SDL_SCANCODE_INTERNATIONAL1 == 135);

std::array<uint8_t, SDL_NUM_SCANCODES> make_scan_table() {
    std::array<uint8_t, SDL_NUM_SCANCODES> t{};
    for (const hw::KeyInfo& key : hw::key_table()) {
        if (key.usb != 0) t[key.usb] = key.code;
    }
    return t;
}

const std::array<uint8_t, SDL_NUM_SCANCODES> kScanTable = make_scan_table();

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
