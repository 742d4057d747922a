// tests/bad_inputs_test.cpp -- files that strangers made: every reader given broken, hostile or
// odd files gives what a user should see -- the picture loaded, loaded clipped, or refused with
// everything as it was -- and never reads or writes outside a buffer (the sanitizer build runs
// these too).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/file_commands.h"
#include "files/pcx.h"
#include "files/sprite_file.h"
#include "fuzz/sample_files.h"
#include "gfx/canvas.h"
#include "hw/video.h"
#include "intro/intro_images.h"
#include "sprite/frame_table.h"
#include "tests/editor_test_support.h"
#include "tests/headless_test_support.h"
#include "tests/sprite_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;
using fuzz::PcxLayout;

// Takes `b` by value, so the caller's file stays whole and can be cut again at another length.
// resize() would also lengthen a file, filling it with zeros; the callers here ask for no more
// bytes than there are, so they get a plain prefix.
Bytes cut(Bytes b, size_t n) {
    b.resize(n);
    return b;
}
// Lays the parts end to end in the order given. An empty part adds nothing, which pcx_with relies
// on to leave the palette out.
Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// Works on its own copy, so one good file can serve many cases, and calls can be nested to change
// two fields: the Ymin and Ymax case writes 50 at byte 6 and then 49 at byte 10.
Bytes with16(Bytes b, size_t at, int value) {
    fuzz::put_le16(b, at, value);
    return b;
}

// ---- PCX pictures ----

// Literal pixels of a stream: values 13..162, never a run code and never the 0x0C marker.
uint8_t literal(size_t k) {
    return static_cast<uint8_t>(13 + k % 150);
}
// Each byte stands for one pixel here, so the length of the data is also the number of pixels it
// decodes to. The cases that cut data short count on that.
Bytes literal_data(size_t n) {
    Bytes b;
    for (size_t k = 0; k < n; ++k) b.push_back(literal(k));
    return b;
}

hw::Canvas blank_canvas() {
    hw::Canvas c{};
    c.fill(0);
    return c;
}
// The sample picture of w x h in the top-left corner, the rest 0, only rows below `rows` drawn.
hw::Canvas sample_picture(int w, int h, int rows = 1 << 30) {
    hw::Canvas c = blank_canvas();
    // Clipping at 200 rows and 320 columns lets a case pass the picture's real size: for 400 x
    // 230, rows 200 to 229 and columns 320 to 399 are dropped. The default `rows` is so large that
    // it limits nothing.
    for (int y = 0; y < h && y < 200 && y < rows; ++y) {
        for (int x = 0; x < w && x < 320; ++x)
            c[static_cast<size_t>(y * 320 + x)] = fuzz::sample_pixel(x, y);
    }
    return c;
}
// `count` literal pixels laid out in rows of `bpl` of which `width` show.
hw::Canvas literal_picture(size_t count, int width, int bpl) {
    hw::Canvas c = blank_canvas();
    for (size_t k = 0; k < count; ++k) {
        // Position follows from the stored row length, not from the visible width, so hidden bytes
        // at a row's end still use up pixels of the stream. With `bpl` 64, pixel 70 falls in row
        // 1, column 6, and has the value 13 + 70 = 83.
        const size_t row = k / static_cast<size_t>(bpl), col = k % static_cast<size_t>(bpl);
        if (row < 200 && col < static_cast<size_t>(width) && col < 320)
            c[row * 320 + col] = literal(k);
    }
    return c;
}
hw::Palette sample_palette() {
    hw::Palette p{};
    // The file holds 8 bits for each colour part and the DAC takes 6, so the two low bits go: 255
    // becomes 63.
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = static_cast<uint8_t>(fuzz::sample_palette_byte(static_cast<int>(i)) >> 2);
    return p;
}
// Reads 768 bytes from `at` on without a check, so the file must reach that far. It serves the
// cases where the decoder takes ordinary file bytes as the palette, with the same shift from 8
// bits to 6.
hw::Palette palette_from(const Bytes& file, size_t at) {
    hw::Palette p{};
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(file[at + i] >> 2);
    return p;
}

// Puts header and data together without making them agree. That is how a case gets a header that
// promises more pixels, or fewer, than the data gives.
Bytes pcx_with(const PcxLayout& layout, const Bytes& data, bool palette = true) {
    return joined(
        {fuzz::pcx_header(layout), data, palette ? fuzz::pcx_palette_block(true) : Bytes{}});
}

// One file and what decoding it must do. `what` is printed with each failed check, since all the
// cases run in the same test.
struct PcxCase {
    std::string what;
    Bytes file;
    // When false, `expected` is left null, and calling an empty std::function throws, so the test
    // has to leave such a case before it asks for the expected picture.
    bool loads;
    // For a file that loads: the canvas and the palette the user should get.
    std::function<void(const Bytes& file, hw::Canvas&, hw::Palette&)> expected;
};

// Builds the cases anew for each call. Most start from the 64 x 40 picture and change one thing,
// so a failure points at that one thing. Header fields patched by offset are the window at bytes 4
// to 11 (Xmin, Ymin, Xmax, Ymax) and the bytes per line at 66.
std::vector<PcxCase> pcx_cases() {
    std::vector<PcxCase> cases;
    const Bytes good = fuzz::make_pcx();  // 64 x 40, rows of 64
    auto sample = [](int w, int h, int rows = 1 << 30) {
        // The sizes are captured by value because the function returned here runs later, in the
        // test, when the parameters of this call are gone.
        return [=](const Bytes&, hw::Canvas& c, hw::Palette& p) {
            c = sample_picture(w, h, rows);
            p = sample_palette();
        };
    };
    PcxLayout l64;  // 64 x 40
    cases.push_back({"a well-formed 64 x 40 picture", good, true, sample(64, 40)});
    PcxLayout full;
    full.width = 320;
    full.height = 200;
    cases.push_back({"a full-screen picture", fuzz::make_pcx(full), true, sample(320, 200)});

    // Bytes per line.
    cases.push_back({"bytes per line 0", with16(good, 66, 0), false, nullptr});
    // A stored row must hold at least the visible pixels: 63 bytes cannot fill a width of 64. The
    // case before it, 0, would also leave a row that never moves through the data.
    cases.push_back({"bytes per line below the width", with16(good, 66, 63), false, nullptr});
    PcxLayout odd;
    odd.width = 33;
    odd.height = 7;  // stored rows of 34: one pad byte each
    cases.push_back({"an odd width: the pad byte of each row is dropped", fuzz::make_pcx(odd), true,
                     sample(33, 7)});
    // Rows of 33 bytes instead of 34 must give the same picture as the case above. A decoder that
    // rounded the row length up to an even number would shift each row after the first by one more
    // pixel.
    PcxLayout odd_unpadded = odd;
    odd_unpadded.bytes_per_line = 33;
    cases.push_back({"an odd width stored without pad bytes", fuzz::make_pcx(odd_unpadded), true,
                     sample(33, 7)});
    // Rows longer than the whole data: row 0 takes every decoded byte, the rest stays 0.
    cases.push_back({"bytes per line larger than the data", with16(good, 66, 5000), true,
                     [](const Bytes&, hw::Canvas& c, hw::Palette& p) {
                         // The 64 x 40 picture decodes to 2560 bytes, fewer than the 5000 of one
                         // row. All of them belong to row 0, of which the first 64 show.
                         c = sample_picture(64, 1);
                         p = sample_palette();
                     }});
    // 0x8000 has to be read as 32768, again longer than the 2560 bytes of data, so only row 0 is
    // drawn. Read as a signed number it would be -32768, which lies below the width, and the file
    // would be refused.
    cases.push_back({"bytes per line with its sign bit set (a count, not negative)",
                     with16(good, 66, 0x8000), true,
                     [](const Bytes&, hw::Canvas& c, hw::Palette& p) {
                         c = sample_picture(64, 1);
                         p = sample_palette();
                     }});

    // The window.
    cases.push_back({"Xmax below Xmin", with16(good, 8, -1), false, nullptr});
    // Both corners are inclusive, so a size is maximum - minimum + 1. Here 49 - 50 + 1 gives a
    // height of 0, just as Xmax -1 with Xmin 0 gives a width of 0 in the case above; either one
    // refuses the file.
    cases.push_back({"Ymax below Ymin", with16(with16(good, 6, 50), 10, 49), false, nullptr});
    // The window's origin counts only towards the size. If it were used as a position, the picture
    // would start at column 10, row 5.
    PcxLayout shifted;
    shifted.xmin = 10;
    shifted.ymin = 5;
    cases.push_back({"Xmin and Ymin not 0: the picture still lands top-left",
                     fuzz::make_pcx(shifted), true, sample(64, 40)});
    PcxLayout big;
    big.width = 400;
    big.height = 230;
    cases.push_back(
        {"400 x 230: the top-left 320 x 200 is kept", fuzz::make_pcx(big), true, sample(400, 230)});
    {
        // The largest window tried here, with a minimum of -32768, against 500 bytes of data. The
        // size needs more than 16 signed bits, and the decoder may not trust it for reading: all
        // 500 pixels fall in row 0 and the first 320 of them show.
        PcxLayout huge;
        huge.xmin = -32768;
        huge.ymin = -32768;
        huge.width = 65535;
        huge.height = 65535;
        huge.bytes_per_line = 65535;
        cases.push_back({"65535 x 65535 on a small file", pcx_with(huge, literal_data(500)), true,
                         [](const Bytes&, hw::Canvas& c, hw::Palette& p) {
                             c = literal_picture(500, 65535, 65535);
                             p = sample_palette();
                         }});
    }

    // Runs.
    {
        // The low six bits of a run code are its length, so 0xC0 is a run of 0 and its value 0x55
        // must be consumed without being drawn. Drawing even one pixel, or taking 0x55 as a
        // literal, would shift the whole picture.
        Bytes data = {0xC0, 0x55};
        for (const auto& row : fuzz::pcx_rows(l64)) fuzz::pcx_encode_row(row, data);
        cases.push_back({"a run of 0 (0xC0) at the start writes nothing", pcx_with(l64, data), true,
                         sample(64, 40)});
        // `data` still holds the earlier case's stream, so this file has an empty run at both
        // ends. The one at the end comes when the picture is already full.
        data.push_back(0xC0);
        data.push_back(0x66);
        cases.push_back(
            {"a run of 0 at the end of the data", pcx_with(l64, data), true, sample(64, 40)});
    }
    {
        Bytes data;
        // 45 * 63 = 2835, so 275 bytes are left over once the picture is full, and they must not
        // land anywhere.
        for (int i = 0; i < 45; ++i) {  // 45 runs of 63 cover the 2560 bytes and more
            data.push_back(0xFF);
            data.push_back(static_cast<uint8_t>(20 + i));
        }
        cases.push_back({"runs that go on past each row's end decode as one stream",
                         pcx_with(l64, data), true,
                         [](const Bytes&, hw::Canvas& c, hw::Palette& p) {
                             c = blank_canvas();
                             // Runs of 63 against rows of 64 make each row's end fall inside a run
                             // or at its edge. Pixel 63, the last of row 0, already has the second
                             // run's value 21, and that run goes on into row 1. A decoder that
                             // started afresh at each row would lose the rest of the run.
                             for (int k = 0; k < 64 * 40; ++k) {
                                 c[static_cast<size_t>((k / 64) * 320 + k % 64)] =
                                     static_cast<uint8_t>(20 + k / 63);
                             }
                             p = sample_palette();
                         }});
    }

    // Cut short.
    cases.push_back({"data cut in the middle of a row: the rest is 0",
                     pcx_with(l64, literal_data(64 * 10 + 30)), true,
                     [](const Bytes&, hw::Canvas& c, hw::Palette& p) {
                         // 670 pixels are ten full rows and the first 30 pixels of row 10.
                         c = literal_picture(64 * 10 + 30, 64, 64);
                         p = sample_palette();
                     }});
    // 0xC5 asks for five pixels, but the next byte in the file is the palette's marker 0x0C. The
    // data has to end before the marker; otherwise five pixels of value 12 would follow the 100
    // literals.
    cases.push_back({"data cut inside a run pair: the half pair writes nothing",
                     pcx_with(l64, joined({literal_data(100), Bytes{0xC5}})), true,
                     [](const Bytes&, hw::Canvas& c, hw::Palette& p) {
                         c = literal_picture(100, 64, 64);
                         p = sample_palette();
                     }});
    {
        // No palette: the file's last 768 bytes are taken as one, the image data ends before them.
        const Bytes file = pcx_with(l64, literal_data(2000), false);
        cases.push_back({"data cut before the palette (no palette at all)", file, true,
                         [](const Bytes& f, hw::Canvas& c, hw::Palette& p) {
                             // Of the 2000 literals the last 768 count as the palette, which
                             // leaves 1232 pixels: 19 full rows and 16 pixels of the next.
                             c = literal_picture(2000 - 768, 64, 64);
                             p = palette_from(f, f.size() - 768);
                         }});
        // The palette block is a marker and 768 bytes; 501 bytes of it are left. The last 768
        // bytes of the file therefore begin 267 bytes inside the image data, which is why the
        // expected picture has 2560 - 267 = 2293 pixels.
        const Bytes short_palette = joined(
            {fuzz::pcx_header(l64), literal_data(2560), cut(fuzz::pcx_palette_block(true), 501)});
        cases.push_back({"a palette cut short", short_palette, true,
                         [](const Bytes& f, hw::Canvas& c, hw::Palette& p) {
                             c = literal_picture(2560 - 267, 64, 64);
                             p = palette_from(f, f.size() - 768);
                         }});
    }
    // With 40 more bytes at the end, the file's last 768 bytes are no longer the palette. The
    // right one is found only by looking behind the decoded image data.
    cases.push_back({"junk after the palette: the palette after the image data is used",
                     joined({good, Bytes(40, 0x5A)}), true, sample(64, 40)});
    PcxLayout v3;
    v3.version = 3;
    cases.push_back(
        {"a version byte of 3 (not looked at)", fuzz::make_pcx(v3), true, sample(64, 40)});
    PcxLayout sixteen_bit;
    sixteen_bit.bits_per_pixel = 16;
    cases.push_back({"16 bits per pixel", fuzz::make_pcx(sixteen_bit), false, nullptr});
    PcxLayout planes;
    planes.planes = 2;
    cases.push_back({"two planes of 8 bits", fuzz::make_pcx(planes), false, nullptr});

    // Files too short to hold a header and a palette.
    for (size_t n : {0, 1, 127, 128, 129, 896}) {
        cases.push_back(
            {"a file of " + std::to_string(n) + " bytes", cut(good, n), false, nullptr});
    }
    {
        PcxLayout one;
        one.width = 1;
        one.height = 1;
        // 128 + 1 + 768 = 897 bytes. The palette has no marker in front, so it can be found only
        // by its place at the end of the file.
        const Bytes file =
            joined({fuzz::pcx_header(one), Bytes{0x21}, fuzz::pcx_palette_block(false)});
        cases.push_back({"a file of 897 bytes: one pixel and the palette, no marker", file, true,
                         [](const Bytes&, hw::Canvas& c, hw::Palette& p) {
                             c = blank_canvas();
                             c[0] = 0x21;
                             p = sample_palette();
                         }});
    }
    return cases;
}

// Both buffers are filled anew before each case, so nothing a previous case drew can pass for a
// result. The expected functions assign the whole canvas and the whole palette, so the two
// expected buffers need no clearing.
TEST(BadInputsTest, PcxPicturesLoadClippedOrAreRefusedWithCanvasAndPaletteUnchanged) {
    auto canvas = std::make_unique<hw::Canvas>();
    auto palette = std::make_unique<hw::Palette>();
    auto want_canvas = std::make_unique<hw::Canvas>();
    auto want_palette = std::make_unique<hw::Palette>();
    for (const PcxCase& c : pcx_cases()) {
        // Given a canvas and a palette that hold something else,
        canvas->fill(0xEE);
        palette->fill(0x3E);
        // when the picture is decoded,
        const bool loaded = files::decode_pcx(c.file, *canvas, *palette);
        // then it loads with exactly the picture the user should see, or changes nothing.
        ASSERT_EQ(loaded, c.loads) << c.what;
        // Counting the fill value over the full size shows that no byte was touched, even by a
        // decoder that draws part of the picture before it finds the fault.
        if (!c.loads) {
            EXPECT_EQ(std::count(canvas->begin(), canvas->end(), 0xEE), hw::kCanvasBytes) << c.what;
            EXPECT_EQ(std::count(palette->begin(), palette->end(), 0x3E), 768) << c.what;
            continue;
        }
        c.expected(c.file, *want_canvas, *want_palette);
        EXPECT_EQ(*palette, *want_palette) << c.what;
        // Compared pixel by pixel so that the message names the first wrong one. The loop stops
        // there, as one shift in the stream would otherwise report thousands.
        for (size_t i = 0; i < canvas->size(); ++i) {
            if ((*canvas)[i] != (*want_canvas)[i]) {
                ADD_FAILURE() << c.what << ": pixel (" << i % 320 << ", " << i / 320 << ") is "
                              << int((*canvas)[i]) << ", not " << int((*want_canvas)[i]);
                break;
            }
        }
    }
}

// The F3 path: a refused or unreadable file leaves the picture, the palette and the colours shown.
TEST(BadInputsTest, LoadPcxOfARefusedOrUnreadableFileChangesNothingOnScreen) {
    editor_test::reset_editor_state();
    headless_test::TempDir dir;
    // Checked before the working directory changes: a failed ASSERT returns from the test at once,
    // and would skip the line at the end that changes it back.
    ASSERT_FALSE(dir.path.empty());
    const std::filesystem::path old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);  // the names are typed at F3's prompt
    // 300 bytes are too few for a header and a palette, so the decoder refuses this file. The
    // folder has a name that exists but cannot be read as a file, and missing.pcx does not exist
    // at all, so the loop below takes three different ways to fail.
    headless_test::write_text_file("bad.pcx", std::string(300, '\x0A'));
    std::filesystem::create_directory("folder.pcx");
    hw::Canvas& canvas = *gfx::background_canvas;
    canvas.fill(0x42);
    hw::current_palette.fill(7);
    // Sends the same colours to the DAC, so that all three, canvas, palette and colours shown,
    // start from known values and a change in any one can be seen.
    hw::put_palette(hw::current_palette);
    const auto f3 = [](const std::string& name) {
        // A key for the failure's message.
        editor_test::begin_script("wait 20\ntype \"" + name +
                                  "\"\ntap Enter\nwait 300\ntap Space\n");
        editor::load_pcx_command();
    };
    for (const std::string name : {"bad.pcx", "folder.pcx", "missing.pcx"}) {
        f3(name);
        EXPECT_EQ(std::count(canvas.begin(), canvas.end(), 0x42), hw::kCanvasBytes) << name;
        EXPECT_EQ(std::count(hw::current_palette.begin(), hw::current_palette.end(), 7), 768)
            << name;
        EXPECT_EQ(hw::dac, hw::current_palette) << name;
    }
    // While a good one replaces all three.
    const Bytes good = fuzz::make_pcx();
    headless_test::write_text_file("good.pcx", std::string(good.begin(), good.end()));
    f3("good.pcx");
    EXPECT_EQ(canvas, sample_picture(64, 40));
    EXPECT_EQ(hw::current_palette, sample_palette());
    EXPECT_EQ(hw::dac, sample_palette());
    // Goes back before `dir` ends its life, so the process is not left standing in the temporary
    // directory.
    std::filesystem::current_path(old_cwd);
}

// ---- Sprite files ----

fuzz::SampleFrame frame_of(int16_t width, int16_t height, size_t pixel_bytes) {
    // The byte count is separate from width and height, so a frame can claim a size its pixels do
    // not match, such as 32767 x 32767 with 70000 bytes, or a negative width with none. The other
    // fields keep the sample frame's values.
    fuzz::SampleFrame f = fuzz::sample_frame(1, 1, 3);
    f.width = width;
    f.height = height;
    f.pixels.assign(pixel_bytes, 0x17);
    return f;
}

class BadSpriteFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sprite_test::reset_program_state();
        // Given a sprite of three frames in memory, the second one current,
        sprite_test::make_frames(3, 1);
        // Slot 5 lies behind the count of 3. Such a slot may still hold a record, which add_frame
        // brings back into use, so a refused load has to leave it alone too.
        sprite::frame_records[5] = sprite::FrameRecord{5, 5, 5, 5, 5, 5, 5, 5};
    }
    // The frame table is global, so it is emptied here for whichever test runs next.
    void TearDown() override { sprite::reset_frame_table(); }
};

TEST_F(BadSpriteFileTest, MalformedFilesAreRefusedWithTheFrameTableUnchanged) {
    struct Case {
        const char* what;
        Bytes file;
    };
    const Bytes two = fuzz::make_two_frame_sprite();
    Bytes wrong_case = two;
    wrong_case[7] = 'S';
    // Several sizes look harmless when the product is cut to 16 bits: 65535 x 65535 and 32767 x
    // 32767 both give 1, and 256 x 256 gives 0, as if there were no image. The count of 100 comes
    // with all its frames, so only the limit of 99 slots can refuse it. In the case with a bad
    // second frame the first one is good, which catches a loader that stores frames before it has
    // checked them all.
    const Case cases[] = {
        {"a count of -1", with16(two, 18, -1)},
        {"a count of 0", with16(two, 18, 0)},
        {"a count of 100",
         fuzz::make_sprite_file(std::vector<fuzz::SampleFrame>(100, frame_of(1, 1, 1)), 100)},
        {"a count of 32767", with16(two, 18, 32767)},
        {"a width of -1", fuzz::make_sprite_file({frame_of(-1, 2, 0)}, 1)},
        {"a height of -1", fuzz::make_sprite_file({frame_of(2, -1, 0)}, 1)},
        {"-1 x -1 (65535 x 65535 unsigned)", fuzz::make_sprite_file({frame_of(-1, -1, 0)}, 1)},
        {"32767 x 32767", fuzz::make_sprite_file({frame_of(32767, 32767, 70000)}, 1)},
        {"256 x 256 = 65536 pixels, all present",
         fuzz::make_sprite_file({frame_of(256, 256, 65536)}, 1)},
        {"a second frame of -32768 x 1",
         fuzz::make_sprite_file({frame_of(2, 2, 4), frame_of(-32768, 1, 0)}, 2)},
        {"the magic in another letter case", wrong_case},
        {"a count larger than the frames the file holds", with16(two, 18, 3)},
    };
    // Taken once for all cases: each refusal must leave the table as it was, so the same snapshot
    // holds for the next one.
    const sprite_test::TableSnapshot before = sprite_test::snapshot();
    for (const Case& c : cases) {
        EXPECT_EQ(files::decode_sprite(c.file), -2) << c.what;
        EXPECT_TRUE(sprite_test::snapshot() == before) << c.what;
    }
}

TEST_F(BadSpriteFileTest, AFileCutAtAnyByteIsRefusedWithTheFrameTableUnchanged) {
    const Bytes two = fuzz::make_two_frame_sprite();
    const sprite_test::TableSnapshot before = sprite_test::snapshot();
    // Runs through each length from the empty file up to one byte short of the whole, so the end
    // falls inside each field and each frame's pixels in turn.
    for (size_t n = 0; n < two.size(); ++n) {
        EXPECT_EQ(files::decode_sprite(cut(two, n)), -2) << "cut at " << n;
        EXPECT_TRUE(sprite_test::snapshot() == before) << "cut at " << n;
    }
    // Through the L command's loader too, for a few of them on the disk.
    headless_test::TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    // The count is the 16-bit number at byte 18, so 19 bytes hold half of it and 20 end right
    // behind it. The last length lacks a single byte of the file.
    for (size_t n :
         {size_t{0}, size_t{12}, size_t{13}, size_t{19}, size_t{20}, size_t{35}, two.size() - 1}) {
        // Kept in a variable because begin() and end() must come from the same vector; two calls
        // of cut() would give two.
        const Bytes part = cut(two, n);
        headless_test::write_text_file(dir.file("cut.spr"), std::string(part.begin(), part.end()));
        EXPECT_EQ(files::load_sprite(dir.file("cut.spr").c_str()), -2) << "cut at " << n;
        EXPECT_TRUE(sprite_test::snapshot() == before) << "cut at " << n;
    }
    // And the whole file loads.
    EXPECT_EQ(files::decode_sprite(two), 0);
    // The sprite in memory had three frames, so 2 shows that the load really replaced it.
    EXPECT_EQ(sprite::frame_count, 2);
}

TEST_F(BadSpriteFileTest, OddButValidSizesLoad) {
    struct Case {
        const char* what;
        int16_t width, height;
        bool has_image;
    };
    // 255 x 257 = 65535 is the largest product a 16-bit size can hold, one less than the 256 x 256
    // refused above. A size of 0 is valid and stands for a frame that has a record but no block.
    const Case cases[] = {
        {"width 0: a frame without an image", 0, 9, false},
        {"height 0: a frame without an image", 9, 0, false},
        {"0 x 32767", 0, 32767, false},
        {"32767 x 1", 32767, 1, true},
        {"32767 x 2 = 65534 pixels", 32767, 2, true},
        {"255 x 257 = 65535 pixels, the largest block", 255, 257, true},
    };
    for (const Case& c : cases) {
        const size_t pixels = static_cast<size_t>(c.width) * static_cast<size_t>(c.height);
        const fuzz::SampleFrame f = frame_of(c.width, c.height, pixels);
        ASSERT_EQ(files::decode_sprite(fuzz::make_sprite_file({f, frame_of(2, 2, 4)}, 2)), 0)
            << c.what;
        EXPECT_EQ(sprite::frame_count, 2) << c.what;
        // The fixture made the second frame current, so in the first case this shows that a load
        // goes back to frame 0.
        EXPECT_EQ(sprite::current_frame, 0) << c.what;
        EXPECT_EQ(sprite::frame_records[0].width, c.width) << c.what;
        EXPECT_EQ(sprite::frame_records[0].height, c.height) << c.what;
        EXPECT_EQ(sprite::has_image(0), c.has_image) << c.what;
        EXPECT_EQ(sprite::frame_blocks[0].size(), c.has_image ? pixels : 0) << c.what;
        // The frame after it is read from the right place.
        EXPECT_EQ(sprite::frame_blocks[1], Bytes(4, 0x17)) << c.what;
        // Also fails when a block is left at or behind the count, as the third frame of the
        // fixture's sprite would be if the load did not free it.
        EXPECT_TRUE(sprite::frame_table_valid()) << c.what;
    }
}

// ---- Raw images ----

TEST(BadInputsTest, RawImagesOfNegativeOrTooLargeSizesAreRefusedAndShortOnesEndInZeros) {
    struct Case {
        const char* what;
        Bytes file;
        bool loads;
        int16_t width, height;
        Bytes pixels;  // when loaded
    };
    // The values are 1, 4, 7, 10 and so on, wrapping at 256, so a pixel read from the wrong place
    // seldom matches.
    auto ramp = [](size_t n) {  // the sample pixels make_raw_image writes
        Bytes b;
        for (size_t i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(i * 3 + 1));
        return b;
    };
    // The limit here is 32767 pixels, lower than for a sprite frame: 32767 x 1 loads and 128 x 256
    // = 32768 does not. A short file is no error: 3 x 2 with four pixels gives 1, 4, 7, 10, 0, 0.
    // With 0 x 5 the three bytes behind the header are ignored.
    const Case cases[] = {
        {"a width of -1", fuzz::make_raw_image(-1, 2, 10), false, 0, 0, {}},
        {"a height of -32768", fuzz::make_raw_image(2, -32768, 10), false, 0, 0, {}},
        {"32768 pixels (128 x 256)", fuzz::make_raw_image(128, 256, 32768), false, 0, 0, {}},
        {"32767 x 2", fuzz::make_raw_image(32767, 2, 100), false, 0, 0, {}},
        {"32767 x 32767", fuzz::make_raw_image(32767, 32767, 100), false, 0, 0, {}},
        {"32767 pixels (32767 x 1)", fuzz::make_raw_image(32767, 1, 32767), true, 32767, 1,
         ramp(32767)},
        {"3 x 2 with 4 of its 6 pixels", fuzz::make_raw_image(3, 2, 4), true, 3, 2,
         joined({ramp(4), Bytes(2, 0)})},
        {"3 x 2 with its header only", fuzz::make_raw_image(3, 2, 0), true, 3, 2, Bytes(6, 0)},
        {"0 x 5: nothing to draw", fuzz::make_raw_image(0, 5, 3), true, 0, 5, {}},
        {"extra bytes after the pixels", fuzz::make_raw_image(2, 2, 9), true, 2, 2, ramp(4)},
    };
    for (const Case& c : cases) {
        // Given a slot that holds an image,
        files::RawImage image;
        image.width = 4;
        image.height = 1;
        image.pixels = {9, 9, 9, 9};
        // when the file is decoded into it,
        const bool loaded = files::decode_raw_image(c.file, image);
        // then it holds exactly width x height pixels, or the old image.
        ASSERT_EQ(loaded, c.loads) << c.what;
        // The old 4 x 1 image must survive whole. Size and pixels are checked together, as a new
        // size over the old pixels would let later drawing read past their end.
        if (!c.loads) {
            EXPECT_EQ(image.width, 4) << c.what;
            EXPECT_EQ(image.height, 1) << c.what;
            EXPECT_EQ(image.pixels, (Bytes{9, 9, 9, 9})) << c.what;
            continue;
        }
        EXPECT_EQ(image.width, c.width) << c.what;
        EXPECT_EQ(image.height, c.height) << c.what;
        EXPECT_EQ(image.pixels, c.pixels) << c.what;
    }
}

TEST(BadInputsTest, LoadRawImageOfAMissingOrRefusedFileLeavesTheSlot) {
    headless_test::TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const Bytes negative = fuzz::make_raw_image(-5, 5, 0);
    headless_test::write_text_file(dir.file("neg.tvn"),
                                   std::string(negative.begin(), negative.end()));
    // Empties the slots first, since the checks below expect slot 2 to be still empty after the
    // failed loads.
    intro::release_intro_images();
    intro::load_raw_image(dir.file("missing.tvn").c_str(), 2);
    intro::load_raw_image(dir.file("neg.tvn").c_str(), 2);
    intro::load_raw_image(dir.file("neg.tvn").c_str(), 8);   // no such slot
    intro::load_raw_image(dir.file("neg.tvn").c_str(), -1);  // nor this
    EXPECT_EQ(intro::intro_images[2].width, 0);
    EXPECT_EQ(intro::intro_images[2].height, 0);
    EXPECT_TRUE(intro::intro_images[2].pixels.empty());
    intro::release_intro_images();
}

}  // namespace
