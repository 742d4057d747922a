// platform/web/web_keys.h -- the page's key events in the PC keyboard's terms: the make code of
// scan code set 1 for the key's physical place (KeyboardEvent.code) and the character it types
// (KeyboardEvent.key). Pure functions, so the host's tests check them without a browser.
#pragma once

#include <cstdint>
#include <string_view>

namespace web {

// The make code of the key at `code` (for example "KeyA", "ArrowUp", "F1"), 0 for a key the PC's
// keyboard lacks. The cursor block, right Ctrl, right Alt and keypad Enter give their twin's code,
// as the PC's 0xE0 prefix left the key arrays to see.
uint8_t pc_scan_code(std::string_view code);

// The character a key press types as the typed-key queue records it, from the event's `key`
// (one character, or a key name such as "Enter") and whether Ctrl or left Alt is held. Enter
// 0x0D, Esc 0x1B, Backspace 0x08, Tab 0x09, Ctrl+letter its control code, left Alt held 0 (the
// BIOS gave Alt combinations no character), characters outside Latin-1 0.
uint8_t key_character(std::string_view key, bool ctrl, bool left_alt);

// One byte for the keyboard controller's port and the character that goes with it.
struct KeyByte {
    uint8_t byte;   // make code, or break code (bit 7 set); 0 for a key the PC lacks
    uint8_t ascii;  // 0 for breaks and keys without a character
};

// What one key event of the page stands for. Keeps the state of left Alt between calls.
class KeyTranslator {
  public:
    KeyByte translate(std::string_view code, std::string_view key, bool down, bool ctrl);
    void reset() { left_alt_down_ = false; }

  private:
    bool left_alt_down_ = false;
};

}  // namespace web
