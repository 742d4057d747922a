// tests/grid_capture_test.cpp -- G cuts a sheet into frames along the placed box's grid (trimmed,
// anchored at each cell's bottom centre, asking first) and K makes the colour under the cursor
// transparent in the picture, the palette and the frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell.h"
#include "editor/capture_mode.h"
#include "editor/picture_view.h"
#include "files/sprite_file.h"
#include "hw/keyboard.h"
#include "hw/png_writer.h"
#include "sprite/frame_table.h"
#include "tests/editor_test_support.h"
#include "tests/headless_test_support.h"
#include "tests/picture_test_support.h"
#include "tests/sprite_tool_test_support.h"

namespace {

using editor_test::texts_since;
namespace scan = hw::scan;

// A walk-cycle sheet of our own: cells 48 x 64 in a row on a solid background of colour 7, each
// holding a figure of its own place and size; cell 4 is empty. 20 rows under the cells are too
// few for a second row.
constexpr int kCellW = 48;
constexpr int kCellH = 64;
constexpr int kCells = 9;
constexpr int kEmptyCell = 4;
constexpr uint8_t kBackground = 7;

struct Figure {
    int x, y, w, h;  // within its cell
};

Figure figure(int cell) {
    return Figure{2 + cell, 4 + cell, 10 + cell * 2, 30 + (cell % 3) * 9};
}

uint8_t figure_pixel(int cell, int x, int y) {
    return static_cast<uint8_t>(10 + (x * 3 + y * 5 + cell * 11) % 200);
}

hw::Picture sheet() {
    hw::Picture p{kCells * kCellW, kCellH + 20, {}};
    p.pixels.assign(static_cast<size_t>(p.width * p.height), kBackground);
    for (int c = 0; c < kCells; ++c) {
        if (c == kEmptyCell) continue;
        const Figure f = figure(c);
        for (int y = f.y; y < f.y + f.h; ++y)
            for (int x = f.x; x < f.x + f.w; ++x)
                p.pixels[static_cast<size_t>(y * p.width + c * kCellW + x)] = figure_pixel(c, x, y);
    }
    // The rows below: something in them, so that only the edge leaves the second row out.
    p.pixels[static_cast<size_t>((kCellH + 5) * p.width + 10)] = 99;
    return p;
}

// The frames G must give for the cells of `sheet()`, from frame `first` on.
void expect_sheet_frames(int first) {
    int slot = first;
    for (int c = 0; c < kCells; ++c) {
        if (c == kEmptyCell) continue;
        const Figure f = figure(c);
        const sprite::FrameRecord& r = sprite::frame_records[static_cast<size_t>(slot)];
        EXPECT_EQ(r.rx, f.x - kCellW / 2) << "cell " << c;
        EXPECT_EQ(r.ry, f.y - kCellH) << "cell " << c;
        EXPECT_EQ(r.width, f.w) << "cell " << c;
        EXPECT_EQ(r.height, f.h) << "cell " << c;
        EXPECT_EQ(r.hx1, 0);
        EXPECT_EQ(r.hy1, 0);
        EXPECT_EQ(r.hx2, f.w - 1);
        EXPECT_EQ(r.hy2, f.h - 1);
        std::vector<uint8_t> pixels;
        for (int y = f.y; y < f.y + f.h; ++y)
            for (int x = f.x; x < f.x + f.w; ++x) pixels.push_back(figure_pixel(c, x, y));
        EXPECT_TRUE(sprite::frame_blocks[static_cast<size_t>(slot)] == pixels) << "cell " << c;
        ++slot;
    }
}

// The sheet as a PCX picture (or, for a .png name, an indexed PNG), colour 7 and the others in
// palette8(1).
void write_sheet(const std::string& path) {
    const hw::Picture p = sheet();
    const auto p8 = picture_test::palette8(1);
    if (path.ends_with(".png")) {
        picture_test::write_bytes(path,
                                  hw::encode_png(hw::PngPicture{p.width, p.height, p.pixels, p8}));
        return;
    }
    picture_test::write_bytes(
        path,
        picture_test::standard_pcx(
            p.width, p.height,
            [&](int x, int y) { return p.pixels[static_cast<size_t>(y * p.width + x)]; }, p8));
}

std::string repeat(const std::string& line, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += line;
    return out;
}

class SheetKinds : public ::testing::TestWithParam<const char*> {};

TEST_P(SheetKinds, KeyColourThenGridCutsASheetWiderThanTheScreenIntoTrimmedAnchoredFrames) {
    headless_test::TempDir dir;
    const std::string name = GetParam();
    write_sheet(dir.file(name));
    // The cursor to the sheet's corner at speed 1, a box of one cell in one-pixel steps, then K
    // on the background, G and Y, and a save.
    const std::string script =
        "wait 1000\ntap Space\nwait 1000\ntap Minus\nwait 100\ntap Minus\nwait 100\n"
        "down Left\ndown Up\nwait 9000\nup Left\nup Up\ntap Enter\nwait 100\ntap Tab\nwait 100\n" +
        repeat("tap Right 20\nwait 40\n", kCellW - 1) +
        repeat("tap Down 20\nwait 40\n", kCellH - 1) +
        "tap Enter\nwait 100\ntap K\nwait 200\ntap Space\nwait 200\ntap G\nwait 300\ntap Y\n"
        "wait 300\ntap Space\nwait 300\ntap S\nwait 200\ntype \"walk.spr\"\ntap Enter\nwait 300\n"
        "tap Space\nwait 300\ndown Alt\ndown X\nwait 200\n";
    headless_test::write_text_file(dir.file("script.txt"), script);
    const auto run = headless_test::run_in(
        dir, "'" FERNLEAF_HEADLESS_EXE "' --trace trace.txt script.txt " + name);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string trace = headless_test::read_text_file(dir.file("trace.txt"));
    EXPECT_NE(trace.find("text 1 25 \"(0,0/47,63) L(48,64)\""), std::string::npos);
    EXPECT_NE(trace.find("\"COLOUR 7 transparent\""), std::string::npos);
    EXPECT_NE(trace.find("\"Cut 8 cells into frames 1 to 8?(Y/N)\""), std::string::npos);
    EXPECT_EQ(trace.find("replaced"), std::string::npos) << "no frame had an image";
    EXPECT_NE(trace.find("\"8 frames cut: 1 to 8 of 8\""), std::string::npos);

    app::reset_program_state();
    const auto saved = picture_test::read_bytes(dir.file("walk.spr"));
    ASSERT_EQ(files::decode_sprite(saved), 0);
    EXPECT_EQ(sprite::frame_count, 8);
    expect_sheet_frames(0);
    app::reset_program_state();

    // The tool cuts the same file from the same sheet, cell and key colour, by index or colour.
    const auto p8 = picture_test::palette8(1);
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%02x%02X%02x", p8[kBackground * 3],
                  p8[kBackground * 3 + 1], p8[kBackground * 3 + 2]);
    for (const std::string& key : {std::string("7"), std::string(colour)}) {
        const auto sliced = tool_test::run_tool(
            dir, "slice " + name + " --cell 48x64 --key-colour '" + key + "' --out sliced.spr");
        ASSERT_EQ(sliced.status, 0) << sliced.err;
        EXPECT_TRUE(picture_test::read_bytes(dir.file("sliced.spr")) == saved) << key;
    }
    // --frames and --origin: the first three cells from the second one on.
    const auto three = tool_test::run_tool(
        dir, "slice " + name + " --cell 48x64 --origin 48,0 --key-colour 7 --frames 3 --out 3.spr");
    ASSERT_EQ(three.status, 0) << three.err;
    ASSERT_EQ(files::decode_sprite(picture_test::read_bytes(dir.file("3.spr"))), 0);
    EXPECT_EQ(sprite::frame_count, 3);
    EXPECT_EQ(sprite::frame_records[0].width, figure(1).w);
    EXPECT_EQ(sprite::frame_records[2].width, figure(3).w);
    app::reset_program_state();
}

INSTANTIATE_TEST_SUITE_P(GridCapture, SheetKinds, ::testing::Values("walk.pcx", "walk.png"));

TEST(GridCapture, SliceRefusesWhatCannotBeCutAndWritesNothing) {
    headless_test::TempDir dir;
    write_sheet(dir.file("walk.pcx"));
    struct Case {
        const char* args;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"--cell 48x64 --origin 400,0", 1, "does not lie on the 432 x 84 picture"},
        {"--cell 321x10", 2, "1x1 to 320x200"},
        {"--cell 48", 2, "--cell takes WxH"},
        {"--cell 48x64 --key-colour '#123456'", 1, "no pixel of the picture has the colour"},
        {"--cell 48x64 --frames 0", 2, "--frames is 0"},
        // Without the key colour every cell holds its solid background: none is empty.
        {"--cell 48x64 --origin 0,64", 1, "does not lie"},
    };
    for (const Case& c : cases) {
        const auto run =
            tool_test::run_tool(dir, std::string("slice walk.pcx ") + c.args + " --out x.spr");
        EXPECT_EQ(run.status, c.status) << c.args;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args << ": " << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("x.spr"))) << c.args;
    }
}

class GridCommandTest : public ::testing::Test {
  protected:
    // The sheet loaded, the box placed on its first cell, and `script` for the answers.
    void start(const std::string& script) {
        editor_test::reset_editor_state(script);
        hw::Picture p = sheet();
        // The background made transparent as K would.
        for (uint8_t& px : p.pixels) px = px == kBackground ? 0 : px;
        editor::take_picture(std::move(p));
        editor::cursor_x = 0;
        editor::cursor_y = 0;
        editor::box_x2 = kCellW - 1;
        editor::box_y2 = kCellH - 1;
        editor::capture_state = editor::CaptureState::kPlaced;
    }
    std::vector<std::string> press_g() {
        const size_t from = editor_test::trace_size();
        hw::key_pressed[scan::kG] = 1;
        editor::capture_tick();
        return texts_since(from);
    }
};

TEST_F(GridCommandTest, ReplacingFramesIsAskedAndNChangesNothing) {
    start("wait 400\ntap N\n");
    // Frames 2 and 3 of 3 have images; the cut would start at frame 2.
    sprite::frame_count = 3;
    sprite::current_frame = 1;
    sprite::frame_blocks[1] = sprite::PixelBlock(4, 9);
    sprite::frame_records[1] = sprite::FrameRecord{1, 2, 2, 2, 0, 0, 1, 1};
    sprite::frame_blocks[2] = sprite::PixelBlock(1, 9);
    sprite::frame_records[2] = sprite::FrameRecord{0, 0, 1, 1, 0, 0, 0, 0};
    const auto records = sprite::frame_records;
    const auto texts = press_g();
    EXPECT_TRUE(editor_test::has_event(
        texts, editor_test::text_event(2, 12, "2 frames with images are replaced")));
    EXPECT_TRUE(editor_test::has_event(
        texts, editor_test::text_event(2, 13, "Cut 8 cells into frames 2 to 9?(Y/N)")));
    EXPECT_EQ(sprite::frame_count, 3);
    EXPECT_EQ(sprite::current_frame, 1);
    EXPECT_EQ(sprite::frame_records, records);
    EXPECT_EQ(sprite::frame_blocks[1].size(), 4u);
    EXPECT_FALSE(sprite::has_image(3));
}

TEST_F(GridCommandTest, CellsPastFrame99AreLeftOutAndTheQuestionSaysSo) {
    start("wait 100\ntap Y\nwait 300\ntap Space\n");
    sprite::frame_count = 95;
    sprite::current_frame = 94;
    const auto texts = press_g();
    EXPECT_TRUE(editor_test::has_event(
        texts, editor_test::text_event(2, 11, "3 cells left out: 99 frames at most")));
    EXPECT_TRUE(editor_test::has_event(
        texts, editor_test::text_event(2, 13, "Cut 5 cells into frames 95 to 99?(Y/N)")));
    EXPECT_EQ(sprite::frame_count, 99);
    EXPECT_EQ(sprite::current_frame, 94);
    EXPECT_EQ(sprite::frame_records[98].width, figure(5).w) << "the fifth figure: cell 5";
    EXPECT_TRUE(sprite::frame_table_valid());
}

TEST_F(GridCommandTest, TheCutFramesPlayLinedUpWhateverTheirTrim) {
    start("wait 100\ntap Y\nwait 300\ntap Space\n");
    press_g();
    expect_sheet_frames(0);
    // Every frame's figure bottom-left pixel lands where that pixel of its cell would lie with
    // the cell's bottom centre on the anchor.
    for (int slot = 0; slot < 8; ++slot) {
        const int cell = slot < kEmptyCell ? slot : slot + 1;
        const sprite::FrameRecord& r = sprite::frame_records[static_cast<size_t>(slot)];
        const Figure f = figure(cell);
        EXPECT_EQ(r.rx + 0, f.x - kCellW / 2);
        EXPECT_EQ(r.ry + r.height, f.y + f.h - kCellH);
    }
}

TEST_F(GridCommandTest, NoCellToCutBeepsAndSaysSo) {
    start("wait 300\ntap Space\n");
    // A box reaching past the picture's bottom edge: its only row of cells crosses it.
    editor::box_y2 = 200;
    const auto texts = press_g();
    EXPECT_TRUE(editor_test::has_event(
        texts, editor_test::text_event(2, 13, "No cells to cut in the box's grid!")));
    EXPECT_FALSE(sprite::has_image(0));
}

TEST(KeyColour, KSwapsTheColourWithZeroInPictureBackgroundPaletteAndEveryFrame) {
    editor_test::reset_editor_state("wait 300\ntap Space\nwait 300\ntap Space\n");
    hw::Picture p{400, 2, std::vector<uint8_t>(800, 5)};
    p.pixels[0] = 0;
    p.pixels[1] = 9;
    p.pixels[350] = 0;  // off the screen: changes all the same
    editor::take_picture(std::move(p));
    for (size_t i = 0; i < 768; ++i) hw::current_palette[i] = static_cast<uint8_t>(i % 64);
    const hw::Palette before = hw::current_palette;
    sprite::frame_count = 2;
    sprite::frame_blocks[0] = sprite::PixelBlock{5, 0, 9};
    sprite::frame_records[0] = sprite::FrameRecord{0, 0, 3, 1, 0, 0, 2, 0};
    sprite::frame_blocks[1] = sprite::PixelBlock{0, 5};
    sprite::frame_records[1] = sprite::FrameRecord{0, 0, 2, 1, 0, 0, 1, 0};
    editor::cursor_x = 2;  // on a pixel of 5
    editor::cursor_y = 0;
    size_t from = editor_test::trace_size();
    hw::key_pressed[scan::kK] = 1;
    editor::capture_tick();
    EXPECT_TRUE(editor_test::has_event(texts_since(from),
                                       editor_test::text_event(3, 21, "COLOUR 5 transparent")));
    EXPECT_EQ(editor::picture.pixels[0], 5);
    EXPECT_EQ(editor::picture.pixels[1], 9);
    EXPECT_EQ(editor::picture.pixels[2], 0);
    EXPECT_EQ(editor::picture.pixels[350], 5);
    EXPECT_EQ((*gfx::background_canvas)[0], 5);
    EXPECT_EQ((*gfx::background_canvas)[2], 0);
    EXPECT_TRUE(sprite::frame_blocks[0] == (std::vector<uint8_t>{0, 5, 9}));
    EXPECT_TRUE(sprite::frame_blocks[1] == (std::vector<uint8_t>{5, 0}));
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(hw::current_palette[c], before[15 + c]);
        EXPECT_EQ(hw::current_palette[15 + c], before[c]);
        EXPECT_EQ(hw::dac[15 + c], before[c]) << "the new colours are on display";
    }
    EXPECT_EQ(hw::current_palette[27], before[27]);

    // K again on what is now 0: nothing changes.
    const std::vector<uint8_t> pixels = editor::picture.pixels;
    const hw::Palette swapped = hw::current_palette;
    from = editor_test::trace_size();
    hw::key_pressed[scan::kK] = 1;
    editor::capture_tick();
    EXPECT_TRUE(editor_test::has_event(
        texts_since(from), editor_test::text_event(3, 21, "COLOUR 0 is transparent already")));
    EXPECT_EQ(editor::picture.pixels, pixels);
    EXPECT_EQ(hw::current_palette, swapped);
    EXPECT_TRUE(sprite::frame_blocks[0] == (std::vector<uint8_t>{0, 5, 9}));
}

}  // namespace
