// tests/sprite_tool_test.cpp -- the built fernleaf-sprite run in a fresh folder: sheets exported
// and imported back byte for byte, their pixels and palette, info, refusals that leave no file,
// and PCX pictures through PNG and back.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "files/pcx.h"
#include "hw/video.h"
#include "sprite/frame_table.h"
#include "tests/headless_test_support.h"
#include "tests/sprite_tool_test_support.h"

namespace {

using headless_test::TempDir;
using namespace tool_test;

// One frame of 10 x 5 as the editor captures it: 86 bytes.
Bytes one_frame_file() {
    return sprite_file({{{0, 0, 10, 5, 0, 0, 9, 4}, counting_pixels(50, 1)}});
}

// Negative offsets, an inside-out hit box, extreme values and colours 0 and 255.
Bytes three_frame_file() {
    return sprite_file({
        {{-3, -7, 4, 3, 0, 0, 3, 2}, counting_pixels(12, 0)},
        {{5, 2, 2, 2, 3, 3, -1, -2}, {0, 200, 255, 9}},
        {{-32768, 32767, 3, 1, -5, -6, 32767, -32768}, {1, 2, 3}},
    });
}

using Png = headless_test::PngImage;
using headless_test::read_png;

bool write_png_from(std::FILE* file, png_structp png, png_infop info, int width, int height,
                    int color_type, int bit_depth, const std::vector<png_color>& palette,
                    std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 bit_depth, color_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) {
        png_set_PLTE(png, info, const_cast<png_colorp>(palette.data()),
                     static_cast<int>(palette.size()));
    }
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    return true;
}

// A PNG fixture from rows already packed for `bit_depth` and `color_type`.
void write_png(const std::string& path, int width, int height, int color_type, int bit_depth,
               const std::vector<png_color>& palette, std::vector<Bytes> packed_rows) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    for (Bytes& row : packed_rows) rows.push_back(row.data());
    const bool ok =
        write_png_from(file, png, info, width, height, color_type, bit_depth, palette, rows);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    ASSERT_TRUE(ok);
}

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// The "frame" rectangles of the JSON's frames, in order.
std::vector<Rect> frame_rects(const std::string& json) {
    std::vector<Rect> rects;
    for (size_t at = json.find("\"frame\""); at != std::string::npos;
         at = json.find("\"frame\"", at + 1)) {
        Rect r;
        if (std::sscanf(json.c_str() + at,
                        "\"frame\" : { \"x\" : %d , \"y\" : %d , \"w\" : %d , \"h\" : %d }", &r.x,
                        &r.y, &r.w, &r.h) == 4) {
            rects.push_back(r);
        }
    }
    return rects;
}

// Runs of spaces made one, so table columns can be matched whatever their widths.
std::string squeeze(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

std::set<std::string> file_names(const TempDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path)) {
        names.insert(entry.path().lexically_relative(dir.path).string());
    }
    return names;
}

bool one_line(const std::string& err) {
    return !err.empty() && err.back() == '\n' && err.find('\n') == err.size() - 1;
}

// Given a sprite file, when it is exported with each set of options and imported back, then
// the sprite file comes back byte for byte.
TEST(SpriteTool, ExportThenImportGivesTheSpriteFileBackByteForByte) {
    const struct {
        const char* name;
        Bytes file;
    } sprites[] = {{"one", one_frame_file()}, {"three", three_frame_file()}};
    const char* options[] = {"", "--columns 2 --padding 3 --scale 3", "--columns 1 --scale 16"};
    for (const auto& s : sprites) {
        for (const char* opt : options) {
            SCOPED_TRACE(std::string(s.name) + " " + opt);
            TempDir dir;
            write_bytes(dir.file("in.spr"), s.file);
            write_bytes(dir.file("colours.pal"), Bytes(768, 21));
            RunResult run = run_tool(dir, std::string("export in.spr --palette colours.pal "
                                                      "--out sheet.png --json sheet.json ") +
                                              opt);
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, "");
            run = run_tool(dir, "import sheet.png --json sheet.json --out back.spr");
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(read_bytes(dir.file("back.spr")), s.file);
        }
    }
    EXPECT_EQ(one_frame_file().size(), 86u);
}

// Given three frames and a PCX picture, when they are exported scaled on a grid, then every
// cell the JSON names holds its frame's pixels enlarged, everything else is 0, and the palette
// is the picture's as the editor shows it with index 0 transparent.
TEST(SpriteTool, SheetHoldsTheFramesAtTheirCellsWithThePicturesPalette) {
    TempDir dir;
    const Bytes palette8 = test_palette8();
    write_bytes(dir.file("three.spr"), three_frame_file());
    write_bytes(dir.file("picture.pcx"), pcx_file(4, 2, counting_pixels(8, 5), palette8));
    const RunResult run = run_tool(dir,
                                   "export three.spr --palette picture.pcx --out sheet.png "
                                   "--json sheet.json --columns 2 --padding 1 --scale 2");
    ASSERT_EQ(run.status, 0) << run.err;

    const Png png = read_png(dir.file("sheet.png"));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.color_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.bit_depth, 8);
    ASSERT_EQ(png.palette.size(), 256u);
    for (size_t i = 0; i < 256; ++i) {
        const uint8_t r = hw::widen6(static_cast<uint8_t>(palette8[i * 3] >> 2));
        const uint8_t g = hw::widen6(static_cast<uint8_t>(palette8[i * 3 + 1] >> 2));
        const uint8_t b = hw::widen6(static_cast<uint8_t>(palette8[i * 3 + 2] >> 2));
        ASSERT_EQ(png.palette[i].red, r) << i;
        ASSERT_EQ(png.palette[i].green, g) << i;
        ASSERT_EQ(png.palette[i].blue, b) << i;
    }
    ASSERT_GE(png.alpha.size(), 1u);
    EXPECT_EQ(png.alpha[0], 0);
    for (size_t i = 1; i < png.alpha.size(); ++i) EXPECT_EQ(png.alpha[i], 255);

    // Frames 4 x 3 and 2 x 2 in the first row, 3 x 1 below, at scale 2 with 1 pixel between.
    const std::vector<Rect> rects =
        frame_rects(headless_test::read_text_file(dir.file("sheet.json")));
    ASSERT_EQ(rects.size(), 3u);
    const Rect expected[] = {{0, 0, 8, 6}, {9, 0, 4, 4}, {0, 7, 6, 2}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rects[i].x, expected[i].x);
        EXPECT_EQ(rects[i].y, expected[i].y);
        EXPECT_EQ(rects[i].w, expected[i].w);
        EXPECT_EQ(rects[i].h, expected[i].h);
    }
    EXPECT_EQ(png.width, 13u);
    EXPECT_EQ(png.height, 9u);

    const std::vector<Bytes> frame_pixels = {counting_pixels(12, 0), {0, 200, 255, 9}, {1, 2, 3}};
    const int widths[] = {4, 2, 3};
    Bytes expected_sheet(static_cast<size_t>(png.width * png.height), 0);
    for (size_t i = 0; i < 3; ++i) {
        for (int y = 0; y < rects[i].h; ++y) {
            for (int x = 0; x < rects[i].w; ++x) {
                expected_sheet[static_cast<size_t>((rects[i].y + y) * png.width + rects[i].x + x)] =
                    frame_pixels[i][static_cast<size_t>((y / 2) * widths[i] + x / 2)];
            }
        }
    }
    EXPECT_EQ(png.pixels, expected_sheet);
}

// Given a frame whose record is 0 pixels wide (which the editor loads without an image), when
// it is exported, then it is an empty cell of its record's size (0 x 5) listed as empty, and
// importing that sheet gives the sprite file back byte for byte.
TEST(SpriteTool, FrameWithoutImageIsExportedEmptyAndImportedBackExactly) {
    TempDir dir;
    const Bytes original = sprite_file({{{0, 0, 2, 1, 0, 0, 1, 0}, {4, 5}},
                                        {{1, 2, 0, 5, -3, 0, 7, 2}, {}},
                                        {{0, 0, 1, 1, 0, 0, 0, 0}, {6}}});
    write_bytes(dir.file("in.spr"), original);
    write_bytes(dir.file("colours.pal"), Bytes(768, 9));
    RunResult run =
        run_tool(dir, "export in.spr --palette colours.pal --out sheet.png --json sheet.json");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string json = headless_test::read_text_file(dir.file("sheet.json"));
    const std::vector<Rect> rects = frame_rects(json);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[1].w, 0);
    EXPECT_EQ(rects[1].h, 5);
    EXPECT_NE(json.find("\"empty\": true"), std::string::npos);
    const Png png = read_png(dir.file("sheet.png"));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.pixels[0], 4);
    EXPECT_EQ(png.pixels[1], 5);

    run = run_tool(dir, "import sheet.png --json sheet.json --out back.spr");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_bytes(dir.file("back.spr")), original);
}

// Given the 86-byte file, info shows one frame of 10 x 5 with its record, as a table and as JSON.
TEST(SpriteTool, InfoShowsTheFramesRecords) {
    TempDir dir;
    write_bytes(dir.file("one.spr"), one_frame_file());
    RunResult run = run_tool(dir, "info one.spr");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string table = squeeze(run.out);
    EXPECT_NE(table.find("1 frame\n"), std::string::npos) << run.out;
    EXPECT_NE(table.find("frame image width height rx ry hx1 hy1 hx2 hy2\n"), std::string::npos)
        << run.out;
    EXPECT_NE(table.find(" 1 yes 10 5 0 0 0 0 9 4\n"), std::string::npos) << run.out;

    run = run_tool(dir, "info one.spr --json");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"frameCount\": 1"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"width\": 10, \"height\": 5, \"rx\": 0, \"ry\": 0, \"hx1\": 0, "
                           "\"hy1\": 0, \"hx2\": 9, \"hy2\": 4"),
              std::string::npos)
        << run.out;
}

// Given inputs the tool must refuse, then it exits non-zero with one line on standard error and
// writes no output file (an older one stays as it was).
TEST(SpriteTool, RefusalsLeaveNoOutputFileAndOneLineOnStandardError) {
    const Bytes good = three_frame_file();
    Bytes truncated = good;
    truncated.resize(truncated.size() - 1);
    Bytes wrong_case = good;
    wrong_case[0] = 't';

    struct Case {
        const char* name;
        std::string command;
        const char* output;
        bool output_exists_before;
    };
    const Case cases[] = {
        {"damaged sprite", "export short.spr --palette colours.pal --out sheet.png", "sheet.png",
         false},
        {"not a sprite", "export lower.spr --palette colours.pal --out sheet.png --json s.json",
         "sheet.png", false},
        {"info of a damaged sprite", "info short.spr", nullptr, false},
        {"truecolour sheet", "import rgb.png --json sheet.json --out back.spr", "back.spr", false},
        {"truecolour to pcx", "png-to-pcx rgb.png out.pcx", "out.pcx", false},
        {"cells outside the image", "import sheet.png --json outside.json --out back.spr",
         "back.spr", false},
        {"size that disagrees", "import sheet.png --json resized.json --out back.spr", "back.spr",
         false},
        {"missing field", "import sheet.png --json no_rx.json --out back.spr", "back.spr", false},
        {"edited derived field", "import sheet.png --json moved_hitbox.json --out back.spr",
         "back.spr", false},
        {"older file kept", "import sheet.png --json outside.json --out keep.spr", "keep.spr",
         true},
        {"unknown option", "export three.spr --palette colours.pal --out sheet2.png --colour 3",
         "sheet2.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_bytes(dir.file("three.spr"), good);
        write_bytes(dir.file("short.spr"), truncated);
        write_bytes(dir.file("lower.spr"), wrong_case);
        write_bytes(dir.file("colours.pal"), Bytes(768, 1));
        write_bytes(dir.file("keep.spr"), {1, 2, 3});
        ASSERT_EQ(run_tool(dir,
                           "export three.spr --palette colours.pal --out sheet.png "
                           "--json sheet.json")
                      .status,
                  0);
        const std::string json = headless_test::read_text_file(dir.file("sheet.json"));
        // The second frame's cell moved past the sheet's right edge, resized, stripped of its
        // rx, and its hit box moved where only the raw corners count.
        const auto edited = [&](const std::string& from, const std::string& to) {
            std::string text = json;
            const size_t at = text.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) text.replace(at, from.size(), to);
            return text;
        };
        headless_test::write_text_file(dir.file("outside.json"),
                                       edited("\"frame\": {\"x\": 4,", "\"frame\": {\"x\": 8,"));
        headless_test::write_text_file(dir.file("resized.json"),
                                       edited("\"frame\": {\"x\": 4, \"y\": 0, \"w\": 2",
                                              "\"frame\": {\"x\": 4, \"y\": 0, \"w\": 1"));
        headless_test::write_text_file(dir.file("no_rx.json"), edited("\"rx\": 5,", ""));
        headless_test::write_text_file(dir.file("moved_hitbox.json"),
                                       edited("\"hitbox\": {\"x\": 3,", "\"hitbox\": {\"x\": 2,"));
        write_png(dir.file("rgb.png"), 9, 3, PNG_COLOR_TYPE_RGB, 8, {},
                  std::vector<Bytes>(3, Bytes(27, 7)));
        if (c.output != nullptr && !c.output_exists_before) {
            std::filesystem::remove(dir.file(c.output));
        }

        const std::set<std::string> before = file_names(dir);
        const RunResult run = run_tool(dir, c.command);
        EXPECT_NE(run.status, 0);
        // Nothing half-written is left beside the output either.
        EXPECT_EQ(file_names(dir), before);
        EXPECT_TRUE(one_line(run.err)) << run.err;
        EXPECT_EQ(run.err.rfind("fernleaf-sprite: ", 0), 0u) << run.err;
        if (c.output == nullptr) continue;
        if (c.output_exists_before) {
            EXPECT_EQ(read_bytes(dir.file(c.output)), (Bytes{1, 2, 3}));
        } else {
            EXPECT_FALSE(std::filesystem::exists(dir.file(c.output)));
        }
    }
}

// Given an odd-width PCX with long runs and colours of 0xC0 and above, when it goes to PNG and
// back, then the new PCX has the same pixels and palette, the editor's reader reads it, and its
// rows are padded to an even length.
TEST(SpriteTool, PcxToPngAndBackKeepsPixelsAndPalette) {
    TempDir dir;
    constexpr int kWidth = 71;
    constexpr int kHeight = 3;
    Bytes pixels;
    for (int x = 0; x < kWidth; ++x) pixels.push_back(0xC5);                         // one long run
    for (int x = 0; x < kWidth; ++x) pixels.push_back(static_cast<uint8_t>(x * 4));  // no runs
    for (int x = 0; x < kWidth; ++x) pixels.push_back(static_cast<uint8_t>(x < 40 ? 0 : 255));
    const Bytes palette8 = test_palette8();
    write_bytes(dir.file("in.pcx"), pcx_file(kWidth, kHeight, pixels, palette8));

    RunResult run = run_tool(dir, "pcx-to-png in.pcx picture.png");
    ASSERT_EQ(run.status, 0) << run.err;
    const Png png = read_png(dir.file("picture.png"));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.color_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.width, static_cast<uint32_t>(kWidth));
    EXPECT_EQ(png.height, static_cast<uint32_t>(kHeight));
    EXPECT_EQ(png.pixels, pixels);
    ASSERT_EQ(png.palette.size(), 256u);
    for (size_t i = 0; i < 256; ++i) {
        ASSERT_EQ(png.palette[i].red, palette8[i * 3]) << i;
        ASSERT_EQ(png.palette[i].green, palette8[i * 3 + 1]) << i;
        ASSERT_EQ(png.palette[i].blue, palette8[i * 3 + 2]) << i;
    }

    run = run_tool(dir, "png-to-pcx picture.png out.pcx");
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes pcx = read_bytes(dir.file("out.pcx"));
    ASSERT_GT(pcx.size(), 128u + 769u);
    EXPECT_EQ(pcx[66] | (pcx[67] << 8), kWidth + 1);  // bytes per line, even
    EXPECT_EQ(pcx[pcx.size() - 769], 0x0C);
    EXPECT_EQ(Bytes(pcx.end() - 768, pcx.end()), palette8);

    auto canvas = std::make_unique<hw::Canvas>();
    hw::Palette palette6{};
    ASSERT_TRUE(files::decode_pcx(pcx, *canvas, palette6));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            ASSERT_EQ((*canvas)[static_cast<size_t>(y * hw::kScreenWidth + x)],
                      pixels[static_cast<size_t>(y * kWidth + x)])
                << x << "," << y;
        }
        EXPECT_EQ((*canvas)[static_cast<size_t>(y * hw::kScreenWidth + kWidth)], 0);
    }
    for (size_t i = 0; i < 768; ++i) ASSERT_EQ(palette6[i], palette8[i] >> 2) << i;
}

// Given a 4-bit indexed PNG of 5 colours, png-to-pcx expands it to a byte a pixel and fills
// the rest of the palette with black; a pixel past the palette is refused.
TEST(SpriteTool, PngToPcxExpandsSmallBitDepths) {
    TempDir dir;
    const std::vector<png_color> colours = {
        {0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 8, 7}};
    // Pixels 1 2 3 4 0 / 4 3 2 1 0, two to a byte, high nibble first.
    write_png(dir.file("small.png"), 5, 2, PNG_COLOR_TYPE_PALETTE, 4, colours,
              {{0x12, 0x34, 0x00}, {0x43, 0x21, 0x00}});
    RunResult run = run_tool(dir, "png-to-pcx small.png out.pcx");
    ASSERT_EQ(run.status, 0) << run.err;
    auto canvas = std::make_unique<hw::Canvas>();
    hw::Palette palette6{};
    ASSERT_TRUE(files::decode_pcx(read_bytes(dir.file("out.pcx")), *canvas, palette6));
    const Bytes row0(canvas->begin(), canvas->begin() + 5);
    const Bytes row1(canvas->begin() + hw::kScreenWidth, canvas->begin() + hw::kScreenWidth + 5);
    EXPECT_EQ(row0, (Bytes{1, 2, 3, 4, 0}));
    EXPECT_EQ(row1, (Bytes{4, 3, 2, 1, 0}));
    EXPECT_EQ(palette6[3], 63);
    EXPECT_EQ(palette6[12], 9 >> 2);
    EXPECT_EQ(palette6[15], 0);

    write_png(dir.file("past.png"), 2, 1, PNG_COLOR_TYPE_PALETTE, 4, colours, {{0x17}});
    run = run_tool(dir, "png-to-pcx past.png past.pcx");
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(one_line(run.err)) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("past.pcx")));
}

// Given --frames-dir, each frame with an image becomes its own PNG of its own pixels.
TEST(SpriteTool, FramesDirWritesOnePngAFrame) {
    TempDir dir;
    write_bytes(dir.file("three.spr"), three_frame_file());
    write_bytes(dir.file("colours.pal"), Bytes(768, 63));
    const RunResult run = run_tool(dir, "export three.spr --palette colours.pal --frames-dir out");
    ASSERT_EQ(run.status, 0) << run.err;
    const Png second = read_png(dir.file("out/frame-002.png"));
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.width, 2u);
    EXPECT_EQ(second.height, 2u);
    EXPECT_EQ(second.pixels, (Bytes{0, 200, 255, 9}));
    EXPECT_EQ(second.palette[0].red, 255);
    EXPECT_TRUE(std::filesystem::exists(dir.file("out/frame-001.png")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("out/frame-003.png")));
}

// Every command, and the tool itself, answers --help with its page on standard output.
TEST(SpriteTool, HelpOnEveryCommand) {
    TempDir dir;
    for (const char* command : {"", "info ", "export ", "import ", "pcx-to-png ", "png-to-pcx "}) {
        SCOPED_TRACE(command);
        const RunResult run = run_tool(dir, std::string(command) + "--help");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.rfind("Usage: fernleaf-sprite", 0), 0u) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

}  // namespace
