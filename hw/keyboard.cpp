// hw/keyboard.cpp -- the keyboard handler's key arrays and the typed-key queue.
#include "hw/keyboard.h"

#include <cstddef>

#include "hw/idle_pass.h"
#include "hw/platform.h"
#include "hw/sound.h"
#include "hw/view.h"

namespace hw {

std::array<uint8_t, kKeyCount> key_held{};
std::array<uint8_t, kKeyCount> key_pressed{};

namespace {

bool installed = false;

// The PC's BIOS keyboard buffer has 16 slots of which one always stays empty: 15 key words.
constexpr std::size_t kTypedKeyCapacity = 15;
std::array<uint16_t, kTypedKeyCapacity> typed_keys{};
std::size_t typed_first = 0;
std::size_t typed_count = 0;

// The AT BIOS's beep for a full buffer: timer divisor 678 (1193182 / 678 = 1760 Hz) for 4/64 s.
constexpr uint16_t kFullBufferBeepHz = 1760;
constexpr uint32_t kFullBufferBeepUs = 62'500;

void push_typed_key(uint16_t word) {
    if (typed_count == kTypedKeyCapacity) {
        // Full: the BIOS drops the key and beeps.
        short_beep(kFullBufferBeepHz, kFullBufferBeepUs);
        return;
    }
    typed_keys[(typed_first + typed_count) % kTypedKeyCapacity] = word;
    ++typed_count;
}

// Keys that put no word the editor's reads see: the shift-state keys change only the BIOS shift
// state, and F11 and F12 give extended words that the BIOS's plain read (function 0) discards.
bool gives_no_key_word(uint8_t code) {
    return code == scan::kCtrl || code == scan::kLShift || code == scan::kRShift ||
           code == scan::kAlt || code == scan::kCapsLock || code == scan::kF11 ||
           code == scan::kF12;
}

}  // namespace

void install_keyboard() {
    end_short_beep_if_due();
    key_held.fill(0);
    key_pressed.fill(0);
    installed = true;
}

void restore_keyboard() {
    installed = false;
}

bool keyboard_installed() {
    return installed;
}

void keyboard_handler(uint8_t byte) {
    const uint8_t code = byte & 0x7F;
    if (byte < 0x80) {
        // A make code of a key already down is the keyboard's auto-repeat: no fresh press.
        if (key_held[code] == 0) {
            key_held[code] = 1;
            key_pressed[code] = 1;
        }
    } else {
        key_held[code] = 0;
    }
}

uint16_t peek_typed_key() {
    end_short_beep_if_due();
    if (typed_count == 0) return 0;
    const uint16_t word = typed_keys[typed_first];
    return word == 0 ? 0xFFFF : word;
}

uint16_t read_typed_key() {
    if (typed_count == 0) return 0;
    const uint16_t word = typed_keys[typed_first];
    typed_first = (typed_first + 1) % kTypedKeyCapacity;
    --typed_count;
    return word;
}

void wait_key_event() {
    // Wake for the end of a full-buffer beep too, so that it lasts no longer than on the PC.
    idle_pass(kNoWake);
}

void deliver_key(uint8_t byte, uint8_t ascii) {
    view_key(byte);
    if (installed) {
        keyboard_handler(byte);
        return;
    }
    if (byte >= 0x80 || gives_no_key_word(byte)) return;
    push_typed_key(static_cast<uint16_t>((byte << 8) | ascii));
}

void reset_keyboard() {
    key_held.fill(0);
    key_pressed.fill(0);
    installed = false;
    typed_first = 0;
    typed_count = 0;
}

}  // namespace hw
