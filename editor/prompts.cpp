// editor/prompts.cpp -- the frame counter line, the Y/N question, the file-name prompt, the wait
// for any key and the two beep patterns.
#include "editor/prompts.h"

#include <cstring>
#include <utility>

#include "hw/keyboard.h"
#include "hw/pointer.h"
#include "hw/sound.h"
#include "hw/text.h"
#include "sprite/frame_table.h"

namespace editor {

char load_name[kNameBytes] = {};
char save_name[kNameBytes] = {};

namespace {

using hw::key_pressed;

// Key words of the typed-key queue: scan code high, character low.
constexpr uint16_t kWordEsc = 0x011B;
constexpr uint16_t kWordEnter = 0x1C0D;
constexpr uint16_t kWordBackspace = 0x0E08;

// Where the prompt echoes: the arrow at column 16, the name from column 20, row 14.
constexpr int16_t kArrowColumn = 16;
constexpr int16_t kNameColumn = 20;
constexpr int16_t kPromptRow = 14;

// The buffer holds 19 characters and the 0 that ends them.
constexpr int kMaxNameChars = kNameBytes - 1;

// Blocks on the typed-key queue until a key is waiting; returns its key word, left in place.
uint16_t wait_typed_key() {
    while (hw::peek_typed_key() == 0) hw::wait_key_event();
    return hw::peek_typed_key();
}

}  // namespace

void draw_frame_counter() {
    hw::move_text_cursor(30, 1);
    hw::print_text("%d/%d Frame", sprite::current_frame + 1, int{sprite::frame_count});
}

void drop_play_presses() {
    key_pressed[hw::scan::kSpace] = 0;
    key_pressed[hw::scan::kO] = 0;
    key_pressed[hw::scan::kEquals] = 0;
    key_pressed[hw::scan::kMinus] = 0;
}

bool confirm(bool clear_first, int extra_latch) {
    // Only Y and N answer: the mouse does not.
    const hw::PointerLatchesCleared pointer;
    if (clear_first) {
        key_pressed[hw::scan::kY] = 0;
        key_pressed[hw::scan::kN] = 0;
        key_pressed[hw::scan::kEsc] = 0;
    }
    // The latches are set by the keyboard handler while this loop runs; read them on every pass.
    for (;;) {
        if (key_pressed[hw::scan::kY] != 0) {
            key_pressed[hw::scan::kY] = 0;
            drop_play_presses();
            return true;
        }
        if (key_pressed[hw::scan::kN] != 0) {
            key_pressed[hw::scan::kN] = 0;
            key_pressed[hw::scan::kEsc] = 0;
            drop_play_presses();
            if (extra_latch >= 0 && extra_latch < hw::kKeyCount) {
                key_pressed[static_cast<size_t>(extra_latch)] = 0;
            }
            return false;
        }
        hw::wait_key_event();
    }
}

void clear_answer_latches() {
    for (uint8_t code : {hw::scan::kY, hw::scan::kN, hw::scan::kEsc}) key_pressed[code] = 0;
}

Answer ask_yes_no_cancel() {
    // Only the keys answer: the mouse does not.
    const hw::PointerLatchesCleared pointer;
    for (;;) {
        for (auto [code, answer] :
             {std::pair{hw::scan::kY, Answer::kYes}, std::pair{hw::scan::kN, Answer::kNo},
              std::pair{hw::scan::kEsc, Answer::kCancel}}) {
            if (key_pressed[code] != 0) {
                key_pressed[code] = 0;
                return answer;
            }
        }
        hw::wait_key_event();
    }
}

int16_t read_file_name(char (&buffer)[kNameBytes], bool keep_name) {
    int count = keep_name ? static_cast<int>(strnlen(buffer, kMaxNameChars)) : 0;
    buffer[count] = 0;
    // A "0" in the first byte marks that nothing has been typed yet; ENTER refuses it.
    if (count == 0) buffer[0] = '0';
    const hw::PointerLatchesCleared pointer;
    hw::move_text_cursor(kArrowColumn, kPromptRow);
    hw::print_text(" -> ");
    if (count > 0) {
        hw::move_text_cursor(kNameColumn, kPromptRow);
        hw::print_text("%s", buffer);
    }
    hw::restore_keyboard();
    for (;;) {
        const uint16_t word = wait_typed_key();
        if (word == kWordEsc) {
            hw::read_typed_key();
            hw::install_keyboard();
            return 1;
        }
        if (word == kWordEnter) {
            hw::read_typed_key();
            if (buffer[0] != '0') {
                hw::install_keyboard();
                return 0;
            }
            continue;
        }
        if (word == kWordBackspace) {
            hw::read_typed_key();
            if (count > 0) {
                --count;
                buffer[count] = 0;
                hw::move_text_cursor(static_cast<int16_t>(kNameColumn + count), kPromptRow);
                hw::print_text(" ");
            }
            continue;
        }
        // Anything else is a character, unfiltered: keys without one (arrows) store a 0 byte.
        const auto ch = static_cast<char>(hw::read_typed_key() & 0xFF);
        if (count >= kMaxNameChars) {
            error_beep();  // no room for a 20th character and the 0 after it
            continue;
        }
        buffer[count] = ch;
        buffer[count + 1] = 0;
        hw::move_text_cursor(static_cast<int16_t>(kNameColumn + count), kPromptRow);
        hw::print_text("%c", static_cast<unsigned char>(ch));
        ++count;
    }
}

void wait_any_key() {
    // A click ends the wait as ENTER would; the click that led here does not.
    const hw::PointerLatchesCleared pointer;
    hw::restore_keyboard();
    bool clicked = false;
    while (hw::peek_typed_key() == 0 && !clicked) {
        hw::wait_key_event();
        clicked = hw::take_left_click();
    }
    if (!clicked) hw::read_typed_key();
    hw::install_keyboard();
}

void beep(uint16_t hz, uint16_t ms) {
    hw::tone_on(hz);
    hw::delay_ms(ms);
    hw::tone_off();
}

void error_beep() {
    beep(1000, 50);
    hw::delay_ms(50);
    beep(1000, 50);
}

void success_beep() {
    beep(2000, 50);
}

void reset_prompts() {
    std::memset(load_name, 0, sizeof load_name);
    std::memset(save_name, 0, sizeof save_name);
}

}  // namespace editor
