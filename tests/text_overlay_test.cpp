// tests/text_overlay_test.cpp -- print_text's formatting, and the teletype that draws the text
// overlay into display memory: cells, newlines, the wrap past column 40, the scroll at row 25;
// standard output in text mode.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "hw/text.h"
#include "hw/video.h"
#include "platform/headless/headless.h"

namespace {

constexpr uint8_t kPicture = 7;  // what the screen shows under the text

using Cell = std::array<uint8_t, 64>;

Cell cell_at(int col, int row) {
    Cell cell{};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            cell[y * 8 + x] =
                hw::screen[(8 * (row - 1) + y) * hw::kScreenWidth + 8 * (col - 1) + x];
        }
    }
    return cell;
}

// A character as the overlay draws it: colour 15 on its font bits, 0 on the rest of the cell.
Cell glyph_cell(uint8_t ch) {
    Cell cell{};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            cell[y * 8 + x] = (hw::kFont8x8[ch][y] & (0x80 >> x)) != 0 ? hw::kTextColor : 0;
        }
    }
    return cell;
}

Cell filled_cell(uint8_t colour) {
    Cell cell;
    cell.fill(colour);
    return cell;
}

// The last trace line's event, without its time stamp.
std::string last_trace_event() {
    const std::string& trace = headless::trace_text();
    if (trace.empty()) return "";
    const std::size_t start = trace.rfind('\n', trace.size() - 2);
    const std::string line = trace.substr(start == std::string::npos ? 0 : start + 1);
    return line.substr(line.find(' ') + 1, line.size() - line.find(' ') - 2);
}

class TextOverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hw::reset_video();
        hw::reset_text();
        headless::RunOptions options;
        options.echo_stdout = false;
        headless::begin_run(headless::Script{}, options);
        hw::set_video_mode(hw::kGraphicsMode);
        hw::screen.fill(kPicture);
    }
};

TEST_F(TextOverlayTest, CharacterLandsInItsCell) {
    // Given the cursor at column 3, row 2
    hw::move_text_cursor(3, 2);
    // When "A" is printed
    hw::print_text("A");
    // Then its cell (16..23, 8..15) holds the glyph and nothing around it changed
    ASSERT_NE(glyph_cell('A'), filled_cell(0)) << "the font has a glyph for A";
    EXPECT_EQ(cell_at(3, 2), glyph_cell('A'));
    EXPECT_EQ(cell_at(2, 2), filled_cell(kPicture));
    EXPECT_EQ(cell_at(4, 2), filled_cell(kPicture));
    EXPECT_EQ(cell_at(3, 1), filled_cell(kPicture));
    EXPECT_EQ(cell_at(3, 3), filled_cell(kPicture));
    EXPECT_EQ(hw::text_column, 4);
    EXPECT_EQ(hw::text_row, 2);
}

TEST_F(TextOverlayTest, EveryPrintableCharacterHasItsOwnGlyphWithinItsCell) {
    for (int ch = 32; ch < 127; ++ch) {
        for (int y = 0; y < 8; ++y) {
            EXPECT_EQ(hw::kFont8x8[ch][y] & 0x01, 0) << "right column of " << char(ch);
        }
        const bool descender = ch == 'g' || ch == 'j' || ch == 'p' || ch == 'q' || ch == 'y';
        EXPECT_EQ(hw::kFont8x8[ch][7] != 0, descender) << "bottom row of " << char(ch);
        if (ch == ' ') continue;
        EXPECT_NE(glyph_cell(static_cast<uint8_t>(ch)), filled_cell(0)) << char(ch);
        for (int other = 33; other < ch; ++other) {
            EXPECT_NE(glyph_cell(static_cast<uint8_t>(ch)), glyph_cell(static_cast<uint8_t>(other)))
                << char(ch) << " looks like " << char(other);
        }
    }
}

TEST_F(TextOverlayTest, PlatformHearsTheTextAndWhereItBegan) {
    hw::move_text_cursor(5, 3);
    hw::print_text("AB\n\nC");
    EXPECT_EQ(last_trace_event(), "text 5 3 \"AB\\n\\nC\"");
}

TEST_F(TextOverlayTest, DoubleNewlineLeavesAnEmptyRowAndLandsAtColumnOne) {
    // Given a line at column 5, row 3
    hw::move_text_cursor(5, 3);
    // When it ends with "\n\n" and more text follows
    hw::print_text("AB\n\nC");
    // Then row 4 is left as it was and C is at column 1 of row 5
    EXPECT_EQ(cell_at(5, 3), glyph_cell('A'));
    EXPECT_EQ(cell_at(6, 3), glyph_cell('B'));
    for (int col = 1; col <= hw::kTextColumns; ++col) {
        EXPECT_EQ(cell_at(col, 4), filled_cell(kPicture)) << col;
    }
    EXPECT_EQ(cell_at(1, 5), glyph_cell('C'));
    EXPECT_EQ(hw::text_column, 2);
    EXPECT_EQ(hw::text_row, 5);
}

TEST_F(TextOverlayTest, TextPastColumn40ContinuesOnTheNextRow) {
    hw::move_text_cursor(39, 1);
    hw::print_text("ABCD");
    EXPECT_EQ(cell_at(39, 1), glyph_cell('A'));
    EXPECT_EQ(cell_at(40, 1), glyph_cell('B'));
    EXPECT_EQ(cell_at(1, 2), glyph_cell('C'));
    EXPECT_EQ(cell_at(2, 2), glyph_cell('D'));
}

TEST_F(TextOverlayTest, FortyCharactersFillARowAndANewlineAfterThemMovesOneRow) {
    hw::move_text_cursor(1, 1);
    hw::print_text("%s\nX", std::string(40, 'W').c_str());
    EXPECT_EQ(cell_at(40, 1), glyph_cell('W'));
    EXPECT_EQ(cell_at(1, 2), glyph_cell('X'));
    EXPECT_EQ(cell_at(1, 3), filled_cell(kPicture));
}

TEST_F(TextOverlayTest, LineOnRow25ScrollsOnlyWhenItPassesColumn40) {
    // Given a picture whose every pixel row has its own colour
    for (int y = 0; y < hw::kScreenHeight; ++y) {
        for (int x = 0; x < hw::kScreenWidth; ++x) {
            hw::screen[y * hw::kScreenWidth + x] = static_cast<uint8_t>(1 + y);
        }
    }
    const hw::Canvas before = hw::screen;
    // When 40 characters are printed on row 25, nothing scrolls
    hw::move_text_cursor(1, 25);
    hw::print_text("%s", std::string(40, 'W').c_str());
    for (int i = 0; i < 192 * hw::kScreenWidth; ++i) ASSERT_EQ(hw::screen[i], before[i]) << i;
    // When a 41st follows, the screen moves up 8 pixel rows and the new row comes in as 0
    hw::print_text("Z");
    for (int y = 0; y < 184; ++y) {
        EXPECT_EQ(hw::screen[y * hw::kScreenWidth + 5], 1 + y + 8) << y;
    }
    EXPECT_EQ(cell_at(40, 24), glyph_cell('W')) << "the full row moved up with the picture";
    EXPECT_EQ(cell_at(1, 25), glyph_cell('Z'));
    for (int col = 2; col <= hw::kTextColumns; ++col) EXPECT_EQ(cell_at(col, 25), filled_cell(0));
    EXPECT_EQ(hw::text_row, 25);
    EXPECT_EQ(hw::text_column, 2);
}

TEST_F(TextOverlayTest, NewlineOnRow25Scrolls) {
    hw::move_text_cursor(10, 25);
    hw::print_text("Q\nR");
    EXPECT_EQ(cell_at(10, 24), glyph_cell('Q'));
    EXPECT_EQ(cell_at(1, 25), glyph_cell('R'));
    EXPECT_EQ(cell_at(2, 25), filled_cell(0));
    EXPECT_EQ(cell_at(2, 24), filled_cell(kPicture));
}

TEST_F(TextOverlayTest, CursorStaysOnTheGrid) {
    struct Case {
        int16_t col, row;
        int16_t want_col, want_row;
    };
    const Case cases[] = {
        {0, 0, 1, 1}, {-300, 7, 1, 7}, {41, 25, 41, 25}, {900, 26, 41, 25}, {20, -1, 20, 1}};
    for (const Case& c : cases) {
        hw::move_text_cursor(c.col, c.row);
        EXPECT_EQ(hw::text_column, c.want_col) << c.col << "," << c.row;
        EXPECT_EQ(hw::text_row, c.want_row) << c.col << "," << c.row;
    }
    // A cursor past column 40 writes its next character at column 1 of the next row.
    hw::move_text_cursor(900, 3);
    hw::print_text("K");
    EXPECT_EQ(cell_at(1, 4), glyph_cell('K'));
}

TEST_F(TextOverlayTest, BytesWithoutGlyphDrawAnEmptyCell) {
    hw::move_text_cursor(1, 1);
    hw::print_text("\x01\x7F\x80\xFF");
    for (int col = 1; col <= 4; ++col) EXPECT_EQ(cell_at(col, 1), filled_cell(0)) << col;
    EXPECT_EQ(hw::text_column, 5);
}

TEST_F(TextOverlayTest, SetVideoModeHomesTheCursor) {
    hw::move_text_cursor(30, 20);
    hw::set_video_mode(hw::kGraphicsMode);
    EXPECT_EQ(hw::text_column, 1);
    EXPECT_EQ(hw::text_row, 1);
}

class TextModeOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hw::reset_video();
        hw::reset_text();
        headless::RunOptions options;
        options.echo_stdout = false;
        headless::begin_run(headless::Script{}, options);
        hw::set_video_mode(hw::kTextMode);
    }
};

TEST_F(TextModeOutputTest, FormatsDirectivesOnStandardOutput) {
    std::size_t seen = 0;
    const auto printed = [&seen] {
        const std::string out = headless::stdout_text().substr(seen);
        seen = headless::stdout_text().size();
        return out;
    };
    const char* volatile no_text = nullptr;  // not known to be null at compile time
    hw::print_text("%d", -5);
    EXPECT_EQ(printed(), "-5") << "negative 16-bit number";
    hw::print_text("%d", 40000);
    EXPECT_EQ(printed(), "-25536") << "the int taken as 16 bits";
    hw::print_text("%d %d", 32767, -32768);
    EXPECT_EQ(printed(), "32767 -32768");
    hw::print_text("[%s|%c]", "dog1.tvn", 'Y');
    EXPECT_EQ(printed(), "[dog1.tvn|Y]");
    hw::print_text("<%s>", no_text);
    EXPECT_EQ(printed(), "<>") << "a null string prints nothing";
    hw::print_text("100%%");
    EXPECT_EQ(printed(), "100%");
    hw::print_text("%d/%d Frame", 3, 99);
    EXPECT_EQ(printed(), "3/99 Frame");
}

TEST_F(TextModeOutputTest, TextGoesToStandardOutputByteForByteAndNotOnScreen) {
    const std::string line = "\n\n                              Thanks for using!!";
    hw::print_text("%s", line.c_str());
    hw::print_text("%s", "\n");
    EXPECT_EQ(headless::stdout_text(), line + "\n");
    EXPECT_EQ(hw::screen, hw::Canvas{});
}

}  // namespace
