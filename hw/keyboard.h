// hw/keyboard.h -- the key arrays kept by the keyboard handler and the typed-key queue.
// The PC delivered one byte per key event on port 0x60: the make code (scan code set 1) when a
// key goes down, the same code with bit 7 set when it goes up. Here the backend hands each such
// byte to deliver_key() at an idle point.
#pragma once

#include <array>
#include <cstdint>

namespace hw {

inline constexpr int kKeyCount = 128;

// Scan codes (set 1) that the editor reads, and a few that the backends name; hw/key_names.h
// has every key.
namespace scan {
inline constexpr uint8_t kEsc = 1;
inline constexpr uint8_t k1 = 2;
inline constexpr uint8_t k2 = 3;
inline constexpr uint8_t k3 = 4;
inline constexpr uint8_t k4 = 5;
inline constexpr uint8_t k5 = 6;
inline constexpr uint8_t kMinus = 12;
inline constexpr uint8_t kEquals = 13;
inline constexpr uint8_t kBackspace = 14;
inline constexpr uint8_t kTab = 15;
inline constexpr uint8_t kY = 21;
inline constexpr uint8_t kO = 24;
inline constexpr uint8_t kEnter = 28;
inline constexpr uint8_t kCtrl = 29;
inline constexpr uint8_t kA = 30;
inline constexpr uint8_t kS = 31;
inline constexpr uint8_t kG = 34;
inline constexpr uint8_t kK = 37;
inline constexpr uint8_t kL = 38;
inline constexpr uint8_t kLShift = 42;
inline constexpr uint8_t kZ = 44;
inline constexpr uint8_t kX = 45;
inline constexpr uint8_t kC = 46;
inline constexpr uint8_t kN = 49;
inline constexpr uint8_t kRShift = 54;
inline constexpr uint8_t kAlt = 56;
inline constexpr uint8_t kSpace = 57;
inline constexpr uint8_t kCapsLock = 58;
inline constexpr uint8_t kF1 = 59;
inline constexpr uint8_t kF3 = 61;
inline constexpr uint8_t kF5 = 63;
inline constexpr uint8_t kF6 = 64;
inline constexpr uint8_t kF8 = 66;
inline constexpr uint8_t kF10 = 68;
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kUp = 72;
inline constexpr uint8_t kPgUp = 73;
inline constexpr uint8_t kLeft = 75;
inline constexpr uint8_t kRight = 77;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kDown = 80;
inline constexpr uint8_t kPgDn = 81;
inline constexpr uint8_t kInsert = 82;
inline constexpr uint8_t kDelete = 83;
inline constexpr uint8_t kF11 = 87;
inline constexpr uint8_t kF12 = 88;
}  // namespace scan

// 1 while the key with that scan code is down. Written only by keyboard_handler.
extern std::array<uint8_t, kKeyCount> key_held;
// 1 from a fresh press until the code acting on it stores 0.
extern std::array<uint8_t, kKeyCount> key_pressed;

// Clears both arrays and routes key bytes to keyboard_handler from now on.
void install_keyboard();
// Routes key bytes to the typed-key queue again; the arrays keep their contents.
void restore_keyboard();
// True between install_keyboard() and restore_keyboard().
bool keyboard_installed();

// One byte from the keyboard controller: make code, or break code (bit 7 set).
void keyboard_handler(uint8_t byte);

// Oldest key word in the typed-key queue, left in place; 0 when empty, 0xFFFF for a word of 0.
uint16_t peek_typed_key();
// Removes and returns the oldest key word (0 when the queue is empty).
uint16_t read_typed_key();
// One pass of a loop above hw/ that waits for a key (in the arrays or the queue): returns after
// the next idle point, where key events arrive. May throw ProgramStop.
void wait_key_event();

// Called by the backend at an idle point for every key event. `byte` is the controller byte
// (make or break code), `ascii` the character the key types with the current modifiers (0 for
// none). While the handler is installed the byte goes to keyboard_handler; otherwise a make code
// becomes a key word (scan code high, character low) in the 15-word typed-key queue, as the
// PC's keyboard service made them: Shift, Ctrl, Alt and Caps Lock alone give none, nor F11 and
// F12, which only change the display.
void deliver_key(uint8_t byte, uint8_t ascii);

// Back to the state at program start: arrays clear, handler not installed, queue empty.
void reset_keyboard();

}  // namespace hw
