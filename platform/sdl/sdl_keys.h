// platform/sdl/sdl_keys.h -- SDL's key events in the PC keyboard's terms: the make code of scan
// code set 1 and the character a key types. Pure functions of the events, so tests need no display.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace sdl {

// The make code (scan code set 1) of the key at SDL's physical `scancode`, 0 for a key the PC's
// keyboard lacks. The PC sent the cursor block, right Ctrl, right Alt and keypad Enter as 0xE0 and
// the code of their twin; the twin's code is what the key arrays see, so that is the result.
uint8_t pc_scan_code(SDL_Scancode scancode);

// The character a key press types as the typed-key queue records it: `key` and `mod` from the
// key-down event, `text` the UTF-8 that SDL's text input made of the same press (empty for none),
// which carries the user's keyboard layout. Enter 0x0D, Esc 0x1B, Backspace 0x08, Tab 0x09,
// Ctrl+letter its control code, left Alt held 0 (the BIOS gave Alt combinations no character),
// text outside Latin-1 0.
uint8_t key_character(SDL_Keycode key, uint16_t mod, std::string_view text);

// One byte for the keyboard controller's port and the character that goes with it.
struct KeyByte {
    uint8_t byte;   // make code, or break code (bit 7 set)
    uint8_t ascii;  // 0 for breaks and keys without a character
};

// Appends to `out` the key bytes that a run of SDL events stands for, in order. A key-down
// (auto-repeats too) gives its make code, paired with the text-input event that directly follows
// it; a key-up gives the break code. F11 (the window's fullscreen key) and keys the PC lacks give
// nothing; other events are skipped.
void translate_key_events(std::span<const SDL_Event> events, std::vector<KeyByte>& out);

}  // namespace sdl
