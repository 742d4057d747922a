// hw/text.cpp -- the text overlay: formatting, the teletype that draws 8 x 8 characters into
// display memory on the 40 x 25 grid of mode 0x13, and standard output in text mode.
#include "hw/text.h"

#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <string>

#include "hw/platform.h"
#include "hw/roles.h"
#include "hw/video.h"

namespace hw {

int16_t text_column = 1;
int16_t text_row = 1;

namespace {

constexpr int kCell = 8;
constexpr int kFontGlyphs = 128;

// The printf subset the editor uses: %d takes its int as a 16-bit two's-complement number,
// %s (null prints nothing), %c, %%; any other directive stays in the text as it is.
std::string format_text(const char* format, va_list args) {
    std::string out;
    if (format == nullptr) return out;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        const char directive = p[1];
        if (directive == 'd') {
            out += std::to_string(static_cast<int16_t>(va_arg(args, int)));
        } else if (directive == 's') {
            const char* s = va_arg(args, const char*);
            if (s != nullptr) out += s;
        } else if (directive == 'c') {
            out += static_cast<char>(va_arg(args, int));
        } else if (directive == '%') {
            out += '%';
        } else {
            out += '%';
            if (directive == '\0') break;
            out += directive;
        }
        ++p;
    }
    return out;
}

int clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// The BIOS scrolls the whole screen up one text row and brings in an empty row at the bottom.
void scroll_up() {
    constexpr std::size_t kRowBytes = static_cast<std::size_t>(kCell) * kScreenWidth;
    std::memmove(screen.data(), screen.data() + kRowBytes, screen.size() - kRowBytes);
    std::memset(screen.data() + screen.size() - kRowBytes, kTextPaper, kRowBytes);
    // The roles move with the pixels; the row brought in is text paper.
    std::memmove(screen.roles.data(), screen.roles.data() + kRowBytes,
                 screen.roles.size() - kRowBytes);
    mark_roles(screen.roles, 0, kScreenHeight - kCell, kScreenWidth, kCell, Role::kText);
}

void next_row() {
    text_column = 1;
    if (text_row >= kTextRows) {
        scroll_up();
        text_row = kTextRows;
    } else {
        ++text_row;
    }
}

// The eight pixels of a glyph row for each of the 256 bit patterns, leftmost pixel from the
// top bit: a row is then one 8-byte copy.
using GlyphRow = std::array<uint8_t, kCell>;
constexpr std::array<GlyphRow, 256> make_glyph_rows() {
    std::array<GlyphRow, 256> rows{};
    for (int bits = 0; bits < 256; ++bits) {
        for (int x = 0; x < kCell; ++x) {
            rows[static_cast<std::size_t>(bits)][static_cast<std::size_t>(x)] =
                (bits & (0x80 >> x)) != 0 ? kTextColor : kTextPaper;
        }
    }
    return rows;
}
constexpr std::array<GlyphRow, 256> kGlyphRows = make_glyph_rows();
constexpr std::array<Role, kCell> kTextCellRow = {Role::kText, Role::kText, Role::kText,
                                                  Role::kText, Role::kText, Role::kText,
                                                  Role::kText, Role::kText};

void draw_glyph(uint8_t ch, int col, int row) {
    static constexpr uint8_t kBlank[kCell] = {};
    const uint8_t* glyph = ch < kFontGlyphs ? kFont8x8[ch] : kBlank;
    const int left = (col - 1) * kCell;
    const int top = (row - 1) * kCell;
    for (int y = 0; y < kCell; ++y) {
        uint8_t* line = screen.data() + static_cast<std::size_t>(top + y) * kScreenWidth + left;
        std::memcpy(line, kGlyphRows[glyph[y]].data(), kCell);
        // The whole cell is the text overlay's, paper included.
        std::memcpy(screen.roles.data() + (line - screen.data()), kTextCellRow.data(), kCell);
    }
}

// The teletype: one byte at the cursor. A character past column 40 first wraps to the next row.
void put_char(char c) {
    // Code outside this file may have set the cursor anywhere; draw only on the grid.
    text_column = static_cast<int16_t>(clamp(text_column, 1, kTextColumns + 1));
    text_row = static_cast<int16_t>(clamp(text_row, 1, kTextRows));
    if (c == '\n') {
        next_row();
        return;
    }
    if (c == '\r') {
        text_column = 1;
        return;
    }
    if (text_column > kTextColumns) next_row();
    draw_glyph(static_cast<uint8_t>(c), text_column, text_row);
    ++text_column;
}

}  // namespace

void move_text_cursor(int16_t col, int16_t row) {
    text_column = static_cast<int16_t>(clamp(col, 1, kTextColumns + 1));
    text_row = static_cast<int16_t>(clamp(row, 1, kTextRows));
}

void print_text(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = format_text(format, args);
    va_end(args);

    platform_text(text_column, text_row, text);
    if (video_mode != kGraphicsMode) {
        platform_stdout(text);
        return;
    }
    for (char c : text) put_char(c);
    ++screen_generation;
}

void reset_text() {
    text_column = 1;
    text_row = 1;
}

}  // namespace hw
