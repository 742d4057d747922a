// tests/picture_formats_test.cpp -- F3 with the pictures today's programs write: PNG (palette
// with a transparent entry, true colour with and without alpha), GIF and 8-bit BMP, made here
// with libpng, giflib and by hand, loaded as the user loads them and captured into a frame.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "editor/capture_command.h"
#include "editor/capture_mode.h"
#include "editor/file_commands.h"
#include "editor/picture_load.h"
#include "files/pcx_writer.h"
#include "files/true_colour.h"
#include "gfx/canvas.h"
#include "hw/video.h"
#include "sprite/frame_table.h"
#include "tests/editor_test_support.h"
#include "tests/headless_test_support.h"
#include "tests/picture_test_support.h"
#include "tests/sprite_tool_test_support.h"

namespace {

using picture_test::Bytes;
namespace fs = std::filesystem;

// ---- fixtures ----

struct PngSpec {
    // Both sizes must match `pixels`: write_png_file turns them into row pointers without checking
    // how many bytes the vector holds.
    int width = 0;
    int height = 0;
    int color_type = PNG_COLOR_TYPE_PALETTE;
    Bytes pixels;   // an index a byte, or 3 / 4 bytes a pixel
    Bytes colours;  // PLTE: 3 bytes an entry
    Bytes alpha;    // tRNS for a palette picture
};

// Returns true only when every libpng call finished and the file closed without error. `colours`
// and `alpha` are optional: an empty vector leaves its chunk out of the file.
bool write_png_file(const std::string& path, const PngSpec& s) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(static_cast<size_t>(s.height));
    // Bytes per pixel, since every picture here has a depth of 8 bits. It sets the distance
    // between row pointers: an RGB picture 100 wide has row 2 start at byte 2 * 100 * 3 = 600.
    const int channels = s.color_type == PNG_COLOR_TYPE_PALETTE ? 1
                         : s.color_type == PNG_COLOR_TYPE_RGB   ? 3
                                                                : 4;
    for (int y = 0; y < s.height; ++y) {
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(s.pixels.data()) + static_cast<size_t>(y) * s.width * channels;
    }
    bool ok = false;
    // setjmp gives 0 on the first pass. An error inside libpng jumps back here with another value,
    // so the block is skipped, `ok` stays false and the cleanup below still runs.
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, s.width, s.height, 8, s.color_type, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        std::vector<png_color> plte;
        // The `i + 2` bound takes whole triples only, so an empty `colours` gives no entries and
        // no PLTE, as the true colour pictures need.
        for (size_t i = 0; i + 2 < s.colours.size(); i += 3) {
            plte.push_back({s.colours[i], s.colours[i + 1], s.colours[i + 2]});
        }
        if (!plte.empty()) png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
        if (!s.alpha.empty()) {
            // tRNS may be shorter than the palette; entries past its end count as opaque. Eight
            // bytes therefore cover entries 0 to 7 and leave 8 to 255 solid.
            png_set_tRNS(png, info, s.alpha.data(), static_cast<int>(s.alpha.size()), nullptr);
        }
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, info);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    // fclose stands first so that the file is closed even when `ok` is false. Its result counts
    // too, because buffered bytes may fail to reach the disk only then.
    return std::fclose(file) == 0 && ok;
}

// A GIF of one image, 256 colours, with `transparent` (or -1) in a graphics control block.
bool write_gif_file(const std::string& path, int width, int height, const Bytes& pixels,
                    const Bytes& colours, int transparent) {
    // `colours` must hold all 768 bytes, as the loop below reads 256 triples whatever the picture
    // uses. After a failed step `ok` skips the later writes, but the map is still freed and the
    // file still closed.
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (gif == nullptr) return false;
    std::vector<GifColorType> entries(256);
    for (size_t i = 0; i < 256; ++i) {
        entries[i] = {colours[i * 3], colours[i * 3 + 1], colours[i * 3 + 2]};
    }
    ColorMapObject* map = GifMakeMapObject(256, entries.data());
    // Selects GIF89a, the version that has graphics control blocks. It must come before the screen
    // descriptor, which is written together with the version stamp.
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
    if (ok && transparent >= 0) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.DelayTime = 0;
        gcb.TransparentColor = transparent;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&gcb, extension);
        // A graphics control block applies to the image that follows it, so it has to go out
        // before the image descriptor.
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
             GIF_OK;
    }
    // The null colour map makes the image use the global one given with the screen descriptor;
    // `false` means the rows are not interlaced.
    ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < height; ++y) {
        ok =
            EGifPutLine(gif, const_cast<GifPixelType*>(pixels.data()) + y * width, width) == GIF_OK;
    }
    // The screen descriptor call made its own copy of the map, so this one is still ours to free.
    GifFreeMapObject(map);
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

// Appends the lowest byte first, the order BMP headers use: 0x4001 becomes 01 40 00 00.
void put32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// An 8-bit BMP as paint programs write it: rows bottom up, each padded to 4 bytes, colours
// blue-green-red-0.
Bytes bmp_file(int width, int height, const Bytes& pixels, const Bytes& colours) {
    // Rounds the row length up to a multiple of 4: a width of 90 gives 93 / 4 * 4 = 92, so two
    // bytes of padding, while 16 stays 16.
    const int stride = (width + 3) / 4 * 4;
    // File header, info header and 256 colours of 4 bytes each: the pixels start at byte 1078.
    const uint32_t data_offset = 14 + 40 + 1024;
    Bytes out = {'B', 'M'};
    put32(out, data_offset + static_cast<uint32_t>(stride * height));
    put32(out, 0);
    put32(out, data_offset);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));
    picture_test::put16(out, 1);
    picture_test::put16(out, 8);
    // The rest of the info header in order: no compression, size of the pixel data, pixels per
    // metre across and down, 256 colours used, and 0 for all of them being important.
    for (uint32_t v : {0u, static_cast<uint32_t>(stride * height), 2835u, 2835u, 256u, 0u}) {
        put32(out, v);
    }
    for (size_t i = 0; i < 256; ++i) {
        out.insert(out.end(), {colours[i * 3 + 2], colours[i * 3 + 1], colours[i * 3], 0});
    }
    // A positive height in the header means the bottom row is stored first, so the rows are
    // written from the last one up.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < stride; ++x) out.push_back(x < width ? pixels[y * width + x] : 0);
    }
    return out;
}

// 256 colours that tell every entry apart.
Bytes distinct_colours() {
    // Red alone separates the entries at 8 bits. Blue steps by 37 modulo 256, so neighbours whose
    // red and green fall on the same 6-bit level still differ.
    Bytes c(768);
    for (size_t i = 0; i < 256; ++i) {
        c[i * 3] = static_cast<uint8_t>(i);
        c[i * 3 + 1] = static_cast<uint8_t>(255 - i);
        c[i * 3 + 2] = static_cast<uint8_t>(i * 37);
    }
    return c;
}

// A slanted pattern in which a shifted, flipped or wrongly padded row shows up as wrong indices.
// It wraps at 256: (37, 29) gives 111 + 145 = 256, so index 0.
uint8_t index_at(int x, int y) {
    return static_cast<uint8_t>((x * 3 + y * 5) % 256);
}

// ---- the editor ----

std::string answer(const std::string& name) {
    // The late Space is for a result message, which holds the command until a key comes.
    return "wait 20\ntype \"" + name + "\"\ntap Enter\nwait 300\ntap Space\n";
}

// Each test loads through the real F3 command and then looks at the background canvas and the DAC.
// The helpers compare colours rather than indices where the loader is free to choose the palette
// order.
class PictureFormatsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        editor_test::reset_editor_state();
        old_cwd = fs::current_path();
        fs::current_path(dir.path);
        // A known fill, so that pixels a load fails to replace stand out as 9.
        gfx::background_canvas->fill(9);
    }
    void TearDown() override {
        // Leave the temporary folder first: `dir` is destroyed after TearDown, and should not be
        // the current directory by then.
        fs::current_path(old_cwd);
        gfx::work_canvas.reset();
        gfx::background_canvas.reset();
    }
    void f3(const std::string& name) {
        editor_test::begin_script(answer(name));
        editor::load_pcx_command();
    }
    uint8_t at(int x, int y) const {
        return (*gfx::background_canvas)[static_cast<size_t>(y * 320 + x)];
    }
    // The colour the screen gives a pixel, as three 6-bit levels. Each DAC entry takes three
    // bytes, so index 7 is read from 21, 22 and 23.
    std::array<uint8_t, 3> dac_colour(int x, int y) const {
        const size_t e = at(x, y) * 3u;
        return {hw::dac[e], hw::dac[e + 1], hw::dac[e + 2]};
    }
    static std::array<uint8_t, 3> level(const uint8_t* rgb) {
        return {files::dac_level(rgb[0]), files::dac_level(rgb[1]), files::dac_level(rgb[2])};
    }
    // The quotes are part of the search, so the whole text must match and a longer message that
    // merely contains it does not count.
    bool said(const std::string& text) const {
        for (const std::string& t : editor_test::texts_since(0)) {
            if (t.find("\"" + text + "\"") != std::string::npos) return true;
        }
        return false;
    }
    headless_test::TempDir dir;
    fs::path old_cwd;
};

TEST_F(PictureFormatsTest, APalettePngWithItsTransparentEntryAt7TradesItFor0AndCapturesHoles) {
    // 40 x 30; the left 10 columns are entry 7, which tRNS makes transparent.
    PngSpec png{40, 30, PNG_COLOR_TYPE_PALETTE, {}, distinct_colours(), Bytes(8, 255)};
    png.alpha[7] = 0;
    // Outside the left columns index 7 never occurs, since 3x + 5y runs from 30 to 262 there and
    // 263 would be the next to wrap to 7. Index 0 occurs once, at (37, 29), which exercises the
    // other half of the swap.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) png.pixels.push_back(x < 10 ? 7 : index_at(x, y));
    ASSERT_TRUE(write_png_file("sheet.png", png));
    f3("sheet.png");

    const Bytes& c = png.colours;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const uint8_t file_index = png.pixels[static_cast<size_t>(y * 40 + x)];
            // The clear entry must end up as 0, the index a captured frame treats as a hole. The
            // file's own 0 moves to 7 so that its pixels keep their colour.
            const uint8_t want = file_index == 7 ? 0 : file_index == 0 ? 7 : file_index;
            ASSERT_EQ(at(x, y), want) << x << "," << y;
        }
    }
    // Entries 0 and 7 traded places, every other entry is the file's own at the DAC's levels.
    EXPECT_EQ((std::array<uint8_t, 3>{hw::dac[0], hw::dac[1], hw::dac[2]}), level(&c[7 * 3]));
    EXPECT_EQ((std::array<uint8_t, 3>{hw::dac[21], hw::dac[22], hw::dac[23]}), level(&c[0]));
    for (size_t i = 1; i < 256; ++i) {
        if (i == 7) continue;
        ASSERT_EQ((std::array<uint8_t, 3>{hw::dac[i * 3], hw::dac[i * 3 + 1], hw::dac[i * 3 + 2]}),
                  level(&c[i * 3]))
            << i;
    }
    EXPECT_EQ(hw::current_palette, hw::dac);

    // A capture of the box (5, 5)-(14, 8) holds 0 where the sheet was clear.
    editor::cursor_x = 5;
    editor::cursor_y = 5;
    editor::box_x2 = 14;
    editor::box_y2 = 8;
    editor_test::begin_script("wait 300\ntap Space\n");
    editor::capture_frame();
    const auto& block = sprite::frame_blocks[0];
    // Both corners belong to the box: 10 columns by 4 rows.
    ASSERT_EQ(block.size(), 40u);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 10; ++x) {
            const uint8_t pixel = block[static_cast<size_t>(y * 10 + x)];
            // Sheet columns 5 to 9 are clear, so the first five pixels of each captured row are
            // holes and the other five are copied from the canvas.
            if (5 + x < 10) {
                EXPECT_EQ(pixel, 0) << x << "," << y;
            } else {
                EXPECT_EQ(pixel, at(5 + x, 5 + y)) << x << "," << y;
            }
        }
    }
}

TEST_F(PictureFormatsTest, TrueColourPngsKeepTheirColoursOrAreReducedWithAMessage) {
    // 200 colours, apart at the DAC's levels too, RGB: no pixel changes colour beyond the DAC's
    // rounding, and nothing is said.
    PngSpec few{100, 40, PNG_COLOR_TYPE_RGB, {}, {}, {}};
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            // Blocks of 5 x 4 pixels numbered 0 to 199. Pixel (37, 9) has k = 2 * 20 + 7 = 47, so
            // red 7 * 28 = 196 and green 4 * 13 = 52. Steps of 28 and 13 are wider than one DAC
            // level, which is 4.
            const int k = (y / 4) * 20 + x / 5;
            few.pixels.insert(few.pixels.end(), {static_cast<uint8_t>(k % 10 * 28),
                                                 static_cast<uint8_t>(k / 10 * 13), 77});
        }
    ASSERT_TRUE(write_png_file("few.png", few));
    f3("few.png");
    std::set<uint8_t> used;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            ASSERT_EQ(dac_colour(x, y), level(&few.pixels[static_cast<size_t>(y * 100 + x) * 3]))
                << x << "," << y;
            // Index 0 stands for clear, so an opaque picture must not use it even when it has
            // entries to spare.
            ASSERT_NE(at(x, y), 0);
            used.insert(at(x, y));
        }
    EXPECT_EQ(used.size(), 200u);
    EXPECT_FALSE(said("COLOURS reduced! : <few.png>"));

    // Thousands of colours: at most 255 entries besides 0, a small error, and the message.
    PngSpec many{320, 200, PNG_COLOR_TYPE_RGB, {}, {}, {}};
    // Red and green ramp over the full range, and blue stays between 79 and 207, so no component
    // wraps and the gradient has no sudden jumps.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            many.pixels.insert(many.pixels.end(), {static_cast<uint8_t>(x * 255 / 319),
                                                   static_cast<uint8_t>(y * 255 / 199),
                                                   static_cast<uint8_t>(128 + (x - y) / 4)});
    ASSERT_TRUE(write_png_file("many.png", many));
    f3("many.png");
    EXPECT_TRUE(said("COLOURS reduced! : <many.png>"));
    double error = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            ASSERT_NE(at(x, y), 0);
            const uint8_t* want = &many.pixels[static_cast<size_t>(y * 320 + x) * 3];
            const auto got = dac_colour(x, y);
            // The DAC's 6-bit levels are widened to 8 bits first, so both sides are on the same
            // scale. The limit below is a mean over 192000 components, not a bound for a single
            // pixel.
            for (int k = 0; k < 3; ++k) error += std::abs(hw::widen6(got[k]) - want[k]);
        }
    EXPECT_LT(error / (320.0 * 200 * 3), 6.0);
}

TEST_F(PictureFormatsTest, TheClearPixelsOfAnRgbaPngAreIndex0) {
    // Clear, half and opaque columns in turn.
    PngSpec rgba{30, 10, PNG_COLOR_TYPE_RGB_ALPHA, {}, {}, {}};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x) {
            const uint8_t alpha = x % 3 == 0 ? 0 : x % 3 == 1 ? 100 : 255;
            rgba.pixels.insert(rgba.pixels.end(), {static_cast<uint8_t>(x * 8),
                                                   static_cast<uint8_t>(y * 20), 200, alpha});
        }
    ASSERT_TRUE(write_png_file("rgba.png", rgba));
    f3("rgba.png");
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x) {
            // Alpha 100 counts as clear just like alpha 0, because an indexed picture has no
            // half-transparent pixels. Only the opaque columns keep their colour.
            if (x % 3 != 2) {
                ASSERT_EQ(at(x, y), 0) << x << "," << y;
            } else {
                ASSERT_EQ(dac_colour(x, y),
                          level(&rgba.pixels[static_cast<size_t>(y * 30 + x) * 4]));
            }
        }
}

TEST_F(PictureFormatsTest, GifAnd8BitBmpLoadExactly) {
    const Bytes colours = distinct_colours();
    Bytes pixels;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 90; ++x) pixels.push_back(index_at(x, y));
    ASSERT_TRUE(write_gif_file("pic.gif", 90, 60, pixels, colours, -1));
    picture_test::write_bytes("pic.bmp", bmp_file(90, 60, pixels, colours));
    for (const char* name : {"pic.gif", "pic.bmp"}) {
        // Filled again for each file, so that the BMP cannot pass on pixels left by the GIF.
        gfx::background_canvas->fill(9);
        f3(name);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                ASSERT_EQ(at(x, y), x < 90 && y < 60 ? index_at(x, y) : 0)
                    << name << " " << x << "," << y;
        // Without a transparent entry nothing is swapped, so entry 0 is compared in its own place
        // too.
        for (size_t i = 0; i < 256; ++i)
            ASSERT_EQ(
                (std::array<uint8_t, 3>{hw::dac[i * 3], hw::dac[i * 3 + 1], hw::dac[i * 3 + 2]}),
                level(&colours[i * 3]))
                << name << " " << i;
        EXPECT_EQ(hw::screen, *gfx::background_canvas) << name;
    }
    // A GIF's transparent index trades places with 0 as a PNG's does.
    ASSERT_TRUE(write_gif_file("clear.gif", 90, 60, pixels, colours, 5));
    f3("clear.gif");
    EXPECT_EQ(at(0, 0), 5);  // index 0 of the file
    EXPECT_EQ(at(5, 2), index_at(5, 2));
    int zeros = 0;
    // Counts pixels whose file index was 5 and which now hold 0, such as (0, 1), where 0 * 3 + 1 *
    // 5 = 5.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 90; ++x) zeros += at(x, y) == 0 && index_at(x, y) == 5;
    EXPECT_GT(zeros, 0);
}

// Works on bytes in memory without the editor fixture. takes_picture and read_picture must agree
// on every case, or a file could be recognised and then refused.
TEST(PictureRecognition, KindsComeFromTheBytesAndOversizedPicturesAreRefused) {
    const Bytes colours = distinct_colours();
    headless_test::TempDir dir;
    Bytes pixels(16 * 8, 3);
    ASSERT_TRUE(write_gif_file(dir.file("a.bmp"), 16, 8, pixels, colours, -1));  // a GIF named .bmp
    const Bytes bmp = bmp_file(16, 8, pixels, colours);
    Bytes tall = bmp;
    // The height is a little-endian field at bytes 22 to 25, so 01 40 00 00 reads as 0x4001 =
    // 16385.
    tall[22] = 0x01;  // height 16385
    tall[23] = 0x40;
    tall[24] = 0;
    Bytes negative = bmp;
    // The width is a signed field at bytes 18 to 21; all ones is -1.
    for (int i = 18; i < 22; ++i) negative[static_cast<size_t>(i)] = 0xFF;  // width -1
    struct Case {
        const char* what;
        Bytes bytes;
        bool picture;
    };
    const Case cases[] = {
        {"GIF named .bmp", picture_test::read_bytes(dir.file("a.bmp")), true},
        {"8-bit BMP", bmp, true},
        {"BMP 16385 high", tall, false},
        {"BMP -1 wide", negative, false},
        {"text", Bytes{'h', 'i', '\n'}, false},
        {"empty", Bytes{}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editor::takes_picture(c.bytes), c.picture) << c.what;
        // Starts as a 1 x 1 picture holding 4, so the check below can tell that a refused read
        // left the caller's pixels alone.
        hw::Picture picture{1, 1, {4}};
        hw::Palette palette{};
        const auto result = editor::read_picture(c.bytes, picture, palette);
        EXPECT_EQ(result != editor::PictureLoad::kRefused, c.picture) << c.what;
        if (!c.picture) {
            EXPECT_EQ(picture.pixels, std::vector<uint8_t>{4}) << c.what;
        }
    }
}

TEST_F(PictureFormatsTest, TwentyFourBitPcxShowsItsColoursAndSaysWhenTheyWereReduced) {
    // 100 colours in three 8-bit planes, as ImageMagick writes a photograph: each pixel its own
    // colour, no message.
    Bytes few;
    // Colours cycle every 100 pixels while rows are 64 wide, so row 1 starts at colour 64 and a
    // mix-up of rows shows. The products wrap at 256, but odd factors keep all 100 colours apart.
    for (int i = 0; i < 64 * 30; ++i) {
        const int c = i % 100;
        few.insert(few.end(), {static_cast<uint8_t>(c * 37), static_cast<uint8_t>(c * 91),
                               static_cast<uint8_t>(c * 13)});
    }
    picture_test::write_bytes("few.pcx", files::encode_pcx_rgb(64, 30, few));
    f3("few.pcx");
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(dac_colour(x, y), level(&few[static_cast<size_t>(y * 64 + x) * 3]))
                << x << "," << y;
        }
    EXPECT_FALSE(said("COLOURS reduced! : <few.pcx>"));

    // Thousands of colours: reduced, and the user is told.
    Bytes many;
    // 16000 pixels of smooth gradient, far more colours than a palette holds; blue stays between
    // 104 and 167 and does not wrap.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x)
            many.insert(many.end(),
                        {static_cast<uint8_t>(x * 255 / 159), static_cast<uint8_t>(y * 255 / 99),
                         static_cast<uint8_t>(128 + (x - y) / 4)});
    picture_test::write_bytes("many.pcx", files::encode_pcx_rgb(160, 100, many));
    f3("many.pcx");
    EXPECT_TRUE(said("COLOURS reduced! : <many.pcx>"));
    EXPECT_NE(at(80, 50), 9);
}

}  // namespace

// An animated WebP opens its first image, as an animated GIF does: two frames of a red and a
// blue pixel pair at the same place (drawn by the sprite tool), the red one on the screen.
TEST_F(PictureFormatsTest, AnAnimatedWebpOpensItsFirstImage) {
    // Two frames of 2 x 1 pixels with the same box: the first is all index 1, the second all index
    // 2.
    const Bytes sprite = tool_test::sprite_file(
        {{{0, 0, 2, 1, 0, 0, 1, 0}, {1, 1}}, {{0, 0, 2, 1, 0, 0, 1, 0}, {2, 2}}});
    picture_test::write_bytes("two.spr", sprite);
    Bytes palette(768, 0);
    // Three bytes an entry: 1 * 3 + 0 is the red of entry 1, and 2 * 3 + 2 = 8 is the blue of
    // entry 2.
    palette[3] = 63;  // entry 1 red, entry 2 blue (6-bit levels)
    palette[8] = 63;
    picture_test::write_bytes("c.pal", palette);
    // The tool inherits the current directory set in SetUp, so the short names refer to the files
    // just written. The inner quotes keep a tool path with spaces in one piece.
    ASSERT_EQ(std::system("'" FERNLEAF_SPRITE_TOOL
                          "' anim two.spr --palette c.pal --out two.webp >/dev/null 2>&1"),
              0);
    f3("two.webp");
    EXPECT_FALSE(said("Can't open PICTURE: <two.webp>"));
    int red = 0;
    int blue = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const std::array<uint8_t, 3> c = dac_colour(x, y);
            // Adds 1 for an exact match. Only the presence of red is required, so the test does
            // not depend on where or how large the tool draws the pair.
            red += c == std::array<uint8_t, 3>{63, 0, 0};
            blue += c == std::array<uint8_t, 3>{0, 0, 63};
        }
    }
    EXPECT_GT(red, 0);
    // A single blue pixel would mean that the second image was opened or drawn over the first.
    EXPECT_EQ(blue, 0);
    EXPECT_EQ(hw::screen, *gfx::background_canvas);
}
