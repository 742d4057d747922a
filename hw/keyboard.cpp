// TEMPORARY STUB -- replaced by the real implementation.
#include "hw/keyboard.h"
namespace hw {
std::array<uint8_t, kKeyCount> key_held{};
std::array<uint8_t, kKeyCount> key_pressed{};
void install_keyboard() {}
void restore_keyboard() {}
bool keyboard_installed() { return false; }
void keyboard_handler(uint8_t) {}
uint16_t peek_typed_key() { return 0; }
uint16_t read_typed_key() { return 0; }
void deliver_key(uint8_t, uint8_t) {}
uint8_t us_ascii(uint8_t, bool) { return 0; }
void reset_keyboard() {}
}
