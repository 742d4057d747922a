// tests/pcx_test.cpp -- PCX pictures as the reader turns them into a canvas and a palette:
// standard files, padded rows, runs, oversized and short files, trailing bytes, refused headers.
#include "files/pcx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "files/file_io.h"
#include "hw/video.h"
#include "tests/editor_test_support.h"
#include "tests/picture_test_support.h"

namespace {

using picture_test::at;
using picture_test::Bytes;
using picture_test::PcxHeader;

class PcxTest : public picture_test::PcxFixture {};

uint8_t diagonal(int x, int y) {
    return static_cast<uint8_t>(1 + (x * 3 + y * 5) % 250);
}

TEST_F(PcxTest, FullSizePictureFillsTheCanvasAndItsPaletteIsShiftedToSixBits) {
    // Given a 320 x 200 picture whose palette starts 0, 3, 4, 128, 255
    Bytes p8 = picture_test::palette8();
    p8[0] = 0;
    p8[1] = 3;
    p8[2] = 4;
    p8[3] = 128;
    p8[4] = 255;
    // When it is decoded
    ASSERT_TRUE(decode(picture_test::standard_pcx(320, 200, diagonal, p8)));
    // Then every pixel is the picture's and the palette is the file's divided by four
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) ASSERT_EQ(at(*canvas, x, y), diagonal(x, y)) << x << "," << y;
    }
    EXPECT_EQ(palette[0], 0);
    EXPECT_EQ(palette[1], 0);
    EXPECT_EQ(palette[2], 1);
    EXPECT_EQ(palette[3], 32);
    EXPECT_EQ(palette[4], 63);
    EXPECT_EQ(palette, picture_test::shifted(p8));
}

TEST_F(PcxTest, SmallerPicturesLandTopLeftWithTheRestZero) {
    struct Case {
        const char* what;
        PcxHeader header;
        int width, height;
    };
    const Case cases[] = {
        {"100 x 50", {0, 0, 99, 49}, 100, 50},
        {"Xmin and Ymin not 0: still at (0, 0)", {20, 30, 59, 39}, 40, 10},
    };
    for (const Case& c : cases) {
        canvas->fill(9);
        std::vector<Bytes> rows;
        for (int y = 0; y < c.height; ++y) {
            Bytes row;
            for (int x = 0; x < c.width; ++x) row.push_back(diagonal(x, y));
            rows.push_back(row);
        }
        ASSERT_TRUE(decode(picture_test::pcx_file(c.header, picture_test::encode_rows(rows),
                                                  picture_test::palette8())))
            << c.what;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                const uint8_t expected = x < c.width && y < c.height ? diagonal(x, y) : 0;
                ASSERT_EQ(at(*canvas, x, y), expected) << c.what << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(PcxTest, OddWidthWithPaddedRowsDropsThePadBytes) {
    // Given a 101 x 3 picture stored, as writers do, in rows of 102 bytes with a pad byte of 0xEE
    std::vector<Bytes> rows;
    for (int y = 0; y < 3; ++y) {
        Bytes row;
        for (int x = 0; x < 101; ++x) row.push_back(diagonal(x, y));
        row.push_back(0xEE);
        rows.push_back(row);
    }
    PcxHeader header{0, 0, 100, 2, 102};
    // When it is decoded
    ASSERT_TRUE(decode(
        picture_test::pcx_file(header, picture_test::encode_rows(rows), picture_test::palette8())));
    // Then each row is its 101 pixels, unshifted, and column 101 stays 0
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 101; ++x) ASSERT_EQ(at(*canvas, x, y), diagonal(x, y)) << x << "," << y;
        EXPECT_EQ(at(*canvas, 101, y), 0);
    }
    EXPECT_EQ(at(*canvas, 0, 3), 0);
}

TEST_F(PcxTest, RunCodes) {
    struct Case {
        const char* what;
        Bytes data;
        Bytes row;  // the first row of the 4 x 1 picture
    };
    const Case cases[] = {
        {"0xC1 0xC5 is one pixel of 197", {0xC1, 0xC5, 1, 2, 3}, {197, 1, 2, 3}},
        {"0xC0 0x07 writes nothing", {0xC0, 0x07, 1, 2, 3, 4}, {1, 2, 3, 4}},
        {"a lone 0x3F is one pixel of 63", {0x3F, 0xC3, 5}, {63, 5, 5, 5}},
        {"0xFF 0x01 is 63 pixels, cut to the row", {0xFF, 0x01}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        canvas->fill(9);
        ASSERT_TRUE(decode(picture_test::pcx_file({0, 0, 3, 0}, c.data, picture_test::palette8())))
            << c.what;
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(at(*canvas, x, 0), c.row[static_cast<size_t>(x)]) << c.what;
        EXPECT_EQ(at(*canvas, 4, 0), 0) << c.what;
        EXPECT_EQ(at(*canvas, 0, 1), 0) << c.what;
    }
}

TEST_F(PcxTest, RunsCrossingRowEndsContinueOnTheNextRow) {
    struct Case {
        const char* what;
        PcxHeader header;
        Bytes data;
        std::vector<Bytes> rows;  // what the canvas shows, row by row
    };
    const Case cases[] = {
        {"4 wide: a run of 6 fills a row and starts the next",
         {0, 0, 3, 2},
         {0xC6, 0x11, 0x22, 0x22, 0xC4, 0x33},
         {{0x11, 0x11, 0x11, 0x11}, {0x11, 0x11, 0x22, 0x22}, {0x33, 0x33, 0x33, 0x33}}},
        {"3 wide in rows of 4: the run and the byte 0x02 fill pad bytes",
         {0, 0, 2, 2, 4},
         {0xC6, 0x44, 0x01, 0x02, 0xC5, 0x55},
         {{0x44, 0x44, 0x44}, {0x44, 0x44, 0x01}, {0x55, 0x55, 0x55}}},
    };
    for (const Case& c : cases) {
        canvas->fill(9);
        ASSERT_TRUE(decode(picture_test::pcx_file(c.header, c.data, picture_test::palette8())))
            << c.what;
        for (size_t y = 0; y < c.rows.size(); ++y) {
            for (size_t x = 0; x < c.rows[y].size(); ++x) {
                EXPECT_EQ(at(*canvas, static_cast<int>(x), static_cast<int>(y)), c.rows[y][x])
                    << c.what << " at " << x << "," << y;
            }
            EXPECT_EQ(at(*canvas, static_cast<int>(c.rows[y].size()), static_cast<int>(y)), 0)
                << c.what;
        }
        EXPECT_EQ(at(*canvas, 0, static_cast<int>(c.rows.size())), 0) << c.what;
    }
}

TEST_F(PcxTest, LargerPictureShowsItsTopLeftPartAndKeepsItsPalette) {
    // Given a 330 x 210 picture
    const Bytes p8 = picture_test::palette8(11);
    ASSERT_TRUE(decode(picture_test::standard_pcx(330, 210, diagonal, p8)));
    // Then the canvas holds its top-left 320 x 200 pixels, each row starting at its column 0
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) ASSERT_EQ(at(*canvas, x, y), diagonal(x, y)) << x << "," << y;
    }
    EXPECT_EQ(palette, picture_test::shifted(p8));
}

TEST_F(PcxTest, ShortFileKeepsZeroForWhatIsMissing) {
    struct Case {
        const char* what;
        Bytes file;
        int complete_rows;  // rows 0 .. complete_rows - 1 hold their colour
        int zero_from;      // rows from here on are all 0
    };
    // 10 x 10 of colour 1 with only three rows stored and a run whose value byte is missing.
    Bytes three_rows = picture_test::encode_rows({Bytes(10, 1), Bytes(10, 1), Bytes(10, 1)});
    three_rows.push_back(0xC5);
    // 320 x 200 cut off after 156 rows of its pixel data (12 bytes a row): no palette at all, so
    // the last 768 bytes stand for one and the rows before them are what is left.
    Bytes cut = picture_test::standard_pcx(
        320, 200, [](int, int) { return uint8_t{1}; }, picture_test::palette8());
    cut.resize(2000);
    const Case cases[] = {
        {"data ends before the last row",
         picture_test::pcx_file({0, 0, 9, 9}, three_rows, picture_test::palette8()), 3, 3},
        {"file cut in the pixel data", cut, 90, 157},
    };
    for (const Case& c : cases) {
        canvas->fill(9);
        ASSERT_TRUE(decode(c.file)) << c.what;
        EXPECT_EQ(std::count(canvas->begin(), canvas->end(), 255), 0) << c.what;
        for (int x = 0; x < 10; ++x) {
            for (int y = 0; y < c.complete_rows; ++y) EXPECT_EQ(at(*canvas, x, y), 1) << c.what;
        }
        const auto rest_start = canvas->begin() + c.zero_from * 320;
        EXPECT_EQ(std::count(rest_start, canvas->end(), 0), canvas->end() - rest_start) << c.what;
    }
}

TEST_F(PcxTest, BytesAfterThePaletteDoNotShiftIt) {
    // Given a standard picture followed by 100 bytes of something else
    const Bytes p8 = picture_test::palette8(5);
    Bytes file = picture_test::standard_pcx(64, 40, diagonal, p8);
    file.insert(file.end(), 100, 0x55);
    // When it is decoded
    ASSERT_TRUE(decode(file));
    // Then the palette is the one behind the marker and the pixels are right
    EXPECT_EQ(palette, picture_test::shifted(p8));
    EXPECT_EQ(at(*canvas, 63, 39), diagonal(63, 39));
    EXPECT_EQ(at(*canvas, 64, 39), 0);
}

TEST_F(PcxTest, RefusedFilesChangeNeitherCanvasNorPalette) {
    const Bytes good = picture_test::standard_pcx(16, 16, diagonal, picture_test::palette8());
    auto with = [&](size_t offset, std::initializer_list<uint8_t> bytes) {
        Bytes file = good;
        std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<ptrdiff_t>(offset));
        return file;
    };
    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {
        {"shorter than a header and a palette", Bytes(good.begin(), good.begin() + 896)},
        {"16 bits per pixel", with(3, {16})},
        {"two planes of 8 bits", with(65, {2})},
        {"8 bits in five planes", with(65, {5})},
        {"2 bits in two planes",
         [&] {
             Bytes file = with(3, {2});
             file[65] = 2;
             return file;
         }()},
        {"encoding byte 2", with(2, {2})},
        {"encoding byte 255", with(2, {255})},
        {"bytes per line 0", with(66, {0, 0})},
        {"bytes per line below the width", with(66, {15, 0})},
        {"Xmax below Xmin", with(4, {20, 0})},
        {"Ymax below Ymin", with(10, {0xFF, 0xFF})},
    };
    ASSERT_TRUE(decode(good));  // the file they all start from is sound
    for (const Case& c : cases) {
        canvas->fill(9);
        palette.fill(7);
        EXPECT_FALSE(decode(c.file)) << c.what;
        EXPECT_EQ(std::count(canvas->begin(), canvas->end(), 9), hw::kCanvasBytes) << c.what;
        EXPECT_EQ(std::count(palette.begin(), palette.end(), 7), 768) << c.what;

        // and loading such a file leaves the current palette and the display alone
        headless_test::TempDir dir;
        picture_test::write_bytes(dir.file("bad.pcx"), c.file);
        hw::current_palette.fill(7);
        const size_t before = editor_test::trace_size();
        EXPECT_FALSE(files::load_pcx(dir.file("bad.pcx").c_str(), *canvas, hw::current_palette))
            << c.what;
        EXPECT_EQ(std::count(canvas->begin(), canvas->end(), 9), hw::kCanvasBytes) << c.what;
        EXPECT_EQ(std::count(hw::current_palette.begin(), hw::current_palette.end(), 7), 768)
            << c.what;
        EXPECT_FALSE(editor_test::has_event(editor_test::events_since(before), "palette"))
            << c.what;
    }
}

// Showing the colours is the caller's (F3, the intro): the file load itself leaves the display.
TEST_F(PcxTest, LoadGivesThePictureAndItsPaletteAndLeavesTheDisplayAlone) {
    // Given a picture file
    headless_test::TempDir dir;
    const Bytes p8 = picture_test::palette8(3);
    picture_test::write_bytes(dir.file("p.pcx"), picture_test::standard_pcx(20, 10, diagonal, p8));
    // When it is loaded
    const hw::Palette dac_before = hw::dac;
    const size_t before = editor_test::trace_size();
    ASSERT_TRUE(files::load_pcx(dir.file("p.pcx").c_str(), *canvas, palette));
    // Then the palette and the canvas hold the picture's, and nothing went to the display
    EXPECT_EQ(palette, picture_test::shifted(p8));
    EXPECT_EQ(at(*canvas, 19, 9), diagonal(19, 9));
    EXPECT_EQ(at(*canvas, 20, 9), 0);
    EXPECT_EQ(hw::dac, dac_before);
    EXPECT_TRUE(editor_test::events_since(before).empty());
}

// Loading a file gives what decoding its bytes gives, for pictures of every shape of data.
TEST_F(PcxTest, LoadingAFileGivesWhatDecodingAllItsBytesGives) {
    const Bytes p8 = picture_test::palette8(5);
    auto noise = [](int x, int y) { return static_cast<uint8_t>((x * 7919 + y * 104729) >> 3); };
    auto high = [](int x, int y) { return static_cast<uint8_t>(0xC0 | ((x + y) & 0x3F)); };
    const Bytes wide = picture_test::standard_pcx(4000, 300, noise, p8);
    Bytes zero_runs = picture_test::pcx_header({0, 0, 319, 199});
    for (int i = 0; i < 200000; ++i) zero_runs.insert(zero_runs.end(), {0xC0, 0x55});
    const Bytes rows = picture_test::standard_pcx(320, 200, diagonal, p8);
    zero_runs.insert(zero_runs.end(), rows.begin() + 128, rows.end());
    Bytes junk = wide;
    junk.insert(junk.end(), 300, 0x21);
    Bytes raw = picture_test::pcx_header({0, 0, 999, 399});
    raw[2] = 0;
    for (int i = 0; i < 1000 * 400; ++i) raw.push_back(static_cast<uint8_t>(i * 13));
    raw.push_back(12);
    raw.insert(raw.end(), p8.begin(), p8.end());
    // The rows stop at a third of the picture, the palette follows.
    Bytes cut(wide.begin(), wide.begin() + static_cast<ptrdiff_t>(wide.size() / 3));
    cut.push_back(12);
    cut.insert(cut.end(), p8.begin(), p8.end());
    // Rows that show take two bytes a pixel, the rows below a few bytes each: the rows' share of
    // the file falls far short of what they need, and the reader reads on several times.
    auto dense_top = [&](int x, int y) { return y < 200 ? high(x, y) : uint8_t{7}; };
    // Runs of any length that carry on from row to row, so that some end of a part falls
    // inside a run.
    Bytes runs_across = picture_test::pcx_header({0, 0, 999, 1999});
    for (uint32_t i = 0, pixels = 0; pixels < 1000u * 2000u; ++i) {
        const uint32_t n = i * 2654435761u >> 26;  // 0 to 63
        const uint32_t top = pixels < 1000u * 200u ? 1 : 63;
        runs_across.insert(runs_across.end(), {static_cast<uint8_t>(0xC0 | std::min(n, top)),
                                               static_cast<uint8_t>(i * 31)});
        pixels += std::min(n, top);
    }
    runs_across.push_back(12);
    runs_across.insert(runs_across.end(), p8.begin(), p8.end());
    // More runs of none than two bytes a pixel leave room for, in a picture twice the screen's
    // height.
    Bytes tall_zero_runs = picture_test::pcx_header({0, 0, 639, 399});
    for (int i = 0; i < 300000; ++i) tall_zero_runs.insert(tall_zero_runs.end(), {0xC0, 0x55});
    const Bytes tall_rows = picture_test::standard_pcx(640, 400, noise, p8);
    tall_zero_runs.insert(tall_zero_runs.end(), tall_rows.begin() + 128, tall_rows.end());
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"4000 x 300, palette at the end", wide},
        {"every pixel a run of one: more than the first part",
         picture_test::standard_pcx(4000, 260, high, p8)},
        {"runs of none before the rows: more than two bytes a pixel", zero_runs},
        {"bytes after the palette", junk},
        {"raw rows", raw},
        {"rows cut short, then the palette", cut},
        {"rows cut short, no palette", Bytes(wide.begin(), wide.begin() + 70000)},
        {"top rows denser than the rest: reading on",
         picture_test::standard_pcx(640, 2000, dense_top, p8)},
        {"as wide as the screen, top rows denser: reading on",
         picture_test::standard_pcx(320, 1500, dense_top, p8)},
        {"runs across rows and across the parts' ends", runs_across},
        {"runs of none in a tall picture: more room than two bytes a pixel", tall_zero_runs},
        {"a picture of 16 colours",
         picture_test::pcx_file({0, 0, 7, 1, 4, 1, 4}, Bytes(8, 0x12), p8)},
    };
    headless_test::TempDir dir;
    auto expected = std::make_unique<hw::Canvas>();
    for (const auto& c : cases) {
        hw::Palette expected_palette;
        expected_palette.fill(7);
        ASSERT_TRUE(files::decode_pcx(c.file, *expected, expected_palette)) << c.what;
        picture_test::write_bytes(dir.file("p.pcx"), c.file);
        canvas->fill(9);
        palette.fill(7);
        ASSERT_TRUE(files::load_pcx(dir.file("p.pcx").c_str(), *canvas, palette)) << c.what;
        EXPECT_TRUE(*canvas == *expected) << c.what;
        EXPECT_EQ(palette, expected_palette) << c.what;
    }
    // A read that fails changes nothing, in a small file or a large one.
    const struct {
        const char* what;
        Bytes file;
        uint64_t fail_at;
    } failures[] = {
        {"a small file", cases[std::size(cases) - 1].file, 500},
        {"a large file", picture_test::standard_pcx(640, 2000, dense_top, p8), 100000},
    };
    for (const auto& f : failures) {
        picture_test::write_bytes(dir.file("p.pcx"), f.file);
        files::injected_read_failure_at = f.fail_at;
        canvas->fill(9);
        palette.fill(7);
        EXPECT_FALSE(files::load_pcx(dir.file("p.pcx").c_str(), *canvas, palette)) << f.what;
        files::injected_read_failure_at.reset();
        EXPECT_EQ(std::count(canvas->begin(), canvas->end(), 9), hw::kCanvasBytes) << f.what;
        EXPECT_EQ(std::count(palette.begin(), palette.end(), 7), 768) << f.what;
    }
}

}  // namespace
