// hw/text.h -- the text overlay: a 40 x 25 grid of 8 x 8 cells drawn into display memory with
// the project's own font (the PC's BIOS teletype did this in mode 0x13), and standard output in
// text mode.
#pragma once

#include <cstdint>

namespace hw {

inline constexpr int kTextColumns = 40;
inline constexpr int kTextRows = 25;
inline constexpr uint8_t kTextColor = 15;  // characters
inline constexpr uint8_t kTextPaper = 0;   // the rest of each cell, and rows a scroll brings in

// Text cursor, counted from 1.
extern int16_t text_column;
extern int16_t text_row;

// Moves the text cursor to column `col`, row `row` (both from 1).
void move_text_cursor(int16_t col, int16_t row);
// Formats and writes at the text cursor, which moves on. Directives: %d (a 16-bit two's-
// complement number), %s, %c; "\n" moves to column 1 of the next row. Past column 40 the text
// wraps; a wrap or newline on row 25 scrolls the screen up by 8 pixel rows. In text mode the
// text goes to standard output instead.
void print_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The project's 8 x 8 font: glyph rows top to bottom, bit 7 the leftmost pixel.
extern const uint8_t kFont8x8[128][8];

// Back to the state at program start.
void reset_text();

}  // namespace hw
