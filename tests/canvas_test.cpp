// tests/canvas_test.cpp -- clipping of the transparent copy, the filled rectangle, the outline
// and the crosshair: which pixels a user sees when shapes lie partly or wholly off the canvas.
#include "gfx/canvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

using Pixel = std::pair<int, int>;

// Pixels of the canvas that differ from `background`.
std::set<Pixel> changed(const hw::Canvas& canvas, uint8_t background) {
    std::set<Pixel> out;
    // The canvas is row-major, 320 bytes to a row, so pixel (x, y) is byte y * 320 + x.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (canvas[static_cast<size_t>(y * 320 + x)] != background) out.insert({x, y});
    return out;
}

// Both corners are inclusive: rect_pixels(0, 10, 0, 16) is one column of seven pixels.
std::set<Pixel> rect_pixels(int x1, int y1, int x2, int y2) {
    std::set<Pixel> out;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) out.insert({x, y});
    return out;
}

// The rectangle and crosshair calls take no canvas and draw on the global gfx::work_canvas, so
// each test gets its own, cleared to 0. The blit and copy tests pass local canvases instead.
class CanvasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gfx::work_canvas = std::make_unique<hw::Layer>();
        gfx::work_canvas->fill(0);
    }
    void TearDown() override { gfx::work_canvas.reset(); }
};

struct BlitCase {
    const char* what;
    int x, y, width, height;
    std::set<Pixel> expected;  // canvas pixels drawn
};

TEST_F(CanvasTest, BlitTransparentClipsToTheCanvas) {
    // The edges are not symmetric. At x = -6 a 7-wide image covers columns -6 to 0 and its one
    // visible column is drawn, but at x = 319, where one column would also fit, nothing is. Row
    // 199 behaves like column 319, and an image one pixel wide or high is not drawn anywhere.
    const std::vector<BlitCase> cases = {
        {"7x7 at x=-6 shows its last column", -6, 10, 7, 7, rect_pixels(0, 10, 0, 16)},
        {"7x7 at x=-7 shows nothing", -7, 10, 7, 7, {}},
        {"7x7 at x=318 shows two columns", 318, 10, 7, 7, rect_pixels(318, 10, 319, 16)},
        {"7x7 at x=319 shows nothing", 319, 10, 7, 7, {}},
        {"7x7 at y=199 shows nothing", 10, 199, 7, 7, {}},
        {"7x7 at y=-6 shows its last row", 10, -6, 7, 7, rect_pixels(10, 0, 16, 0)},
        {"1x1 is never drawn", 100, 100, 1, 1, {}},
        {"1x50 is never drawn", 100, 100, 1, 50, {}},
        {"50x1 is never drawn", 100, 100, 50, 1, {}},
        {"320x200 at 0,0 covers all", 0, 0, 320, 200, rect_pixels(0, 0, 319, 199)},
        {"far off the canvas at 32767", 32767, 32767, 7, 7, {}},
        {"far off the canvas at -32768", -32768, -32768, 7, 7, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hw::Canvas canvas{};
        // The image is solid 9 on a canvas of 0, so every pixel drawn shows up in changed().
        std::vector<uint8_t> image(static_cast<size_t>(c.width * c.height), 9);
        gfx::blit_transparent(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y),
                              static_cast<int16_t>(c.width), static_cast<int16_t>(c.height), canvas,
                              image.data());
        EXPECT_EQ(changed(canvas, 0), c.expected);
    }
}

TEST_F(CanvasTest, BlitSkipsZeroAndTakesTheVisibleColumnsOfAWideImage) {
    // Given a 400-wide image whose column c holds c % 251 + 1, with one transparent pixel.
    std::vector<uint8_t> image(400 * 3);
    // Values run from 1 to 251: never 0, which is transparent, and never 255, the canvas colour
    // below, so each drawn pixel can be told from the background.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 400; ++c)
            image[static_cast<size_t>(r * 400 + c)] = static_cast<uint8_t>(c % 251 + 1);
    // Image column 60 of row 1 lands on canvas column 60 - 50 = 10, row 5 + 1 = 6, which is
    // checked below.
    image[1 * 400 + 60] = 0;
    hw::Canvas canvas{};
    canvas.fill(255);
    // When it is drawn at x = -50
    gfx::blit_transparent(-50, 5, 400, 3, canvas, image.data());
    // Then canvas columns 0..319 show image columns 50..369, and the 0 leaves the canvas as it was.
    for (int x = 0; x < 320; ++x)
        EXPECT_EQ(canvas[static_cast<size_t>(5 * 320 + x)], (x + 50) % 251 + 1);
    EXPECT_EQ(canvas[6 * 320 + 10], 255);
    EXPECT_EQ(canvas[6 * 320 + 11], (61 % 251) + 1);
    // Three full rows of 320 less the one transparent pixel, 959 in all; a pixel drawn outside
    // those rows would raise the count.
    EXPECT_EQ(changed(canvas, 255).size(), 3u * 320u - 1u);
}

// The draw_rect test shares this struct, but there width and height hold the second corner, x2 and
// y2.
struct FillCase {
    const char* what;
    int x, y, width, height;
    std::set<Pixel> expected;
};

TEST_F(CanvasTest, FillRectComparesWithoutSign) {
    // The results follow from 16-bit values compared without sign. A start of -1 reads as 65535,
    // right of the canvas. With x = 0 and width 0 the last column, 0 + 0 - 1, also reads as 65535
    // and is cut to 319; with x = 5 it is 4, left of the start, so nothing is filled.
    const std::vector<FillCase> cases = {
        {"negative x fills nothing", -1, 10, 20, 1, {}},
        {"width 0 at x=0 runs to the right edge", 0, 10, 0, 1, rect_pixels(0, 10, 319, 10)},
        {"width 0 at x=5 fills nothing", 5, 10, 0, 1, {}},
        {"cut at column 319 and row 199", 300, 190, 50, 50, rect_pixels(300, 190, 319, 199)},
        {"an ordinary rectangle", 10, 20, 3, 2, rect_pixels(10, 20, 12, 21)},
        {"height 0 at y=0 runs to the bottom", 7, 0, 1, 0, rect_pixels(7, 0, 7, 199)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one canvas, so the last case's pixels must go first.
        gfx::work_canvas->fill(0);
        gfx::fill_rect(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y),
                       static_cast<int16_t>(c.width), static_cast<int16_t>(c.height), 4);
        EXPECT_EQ(changed(*gfx::work_canvas, 0), c.expected);
    }
}

// The outline with inclusive corners, cut to the canvas. edges(10, 10, 20, 15) has 2 * 11 + 2 * 6
// - 4 = 30 pixels, since the set holds each corner once.
std::set<Pixel> edges(int x1, int y1, int x2, int y2) {
    std::set<Pixel> out;
    for (int i = x1; i <= x2; ++i) {
        out.insert({i, y1});
        out.insert({i, y2});
    }
    for (int j = y1; j <= y2; ++j) {
        out.insert({x1, j});
        out.insert({x2, j});
    }
    std::set<Pixel> on;
    for (const auto& p : out)
        if (p.first >= 0 && p.first < 320 && p.second >= 0 && p.second < 200) on.insert(p);
    return on;
}

TEST_F(CanvasTest, DrawRectDrawsTheEdgesThatLieOnTheCanvas) {
    const std::vector<FillCase> cases = {
        {"ordinary", 10, 10, 20, 15, edges(10, 10, 20, 15)},
        {"x2 < x1: only vertical edges", 10, 10, 5, 20,
         [] {
             // Reversed x leaves the horizontal edges without pixels, while both vertical edges
             // are still drawn, at x = 10 and x = 5. The next case is the same with the axes
             // exchanged.
             std::set<Pixel> s;
             for (int j = 10; j <= 20; ++j) {
                 s.insert({10, j});
                 s.insert({5, j});
             }
             return s;
         }()},
        {"y2 < y1: only horizontal edges", 10, 10, 20, 5,
         [] {
             std::set<Pixel> s;
             for (int i = 10; i <= 20; ++i) {
                 s.insert({i, 10});
                 s.insert({i, 5});
             }
             return s;
         }()},
        {"both reversed: nothing", 20, 20, 10, 10, {}},
        {"partly off: top and left edges", 300, 190, 400, 250,
         [] {
             // The right edge at 400 and the bottom one at 250 vanish; they are not pulled in to
             // column 319 or row 199.
             std::set<Pixel> s;
             for (int i = 300; i <= 319; ++i) s.insert({i, 190});
             for (int j = 190; j <= 199; ++j) s.insert({300, j});
             return s;
         }()},
        {"x2 = 32767 ends", 0, 0, 32767, 5,
         [] {
             // 32767 is the largest int16_t, so a 16-bit loop counter could never pass it; the
             // case shows that drawing comes to an end. The right edge is off the canvas.
             std::set<Pixel> s;
             for (int i = 0; i <= 319; ++i) {
                 s.insert({i, 0});
                 s.insert({i, 5});
             }
             for (int j = 0; j <= 5; ++j) s.insert({0, j});
             return s;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gfx::work_canvas->fill(0);
        gfx::draw_rect(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y),
                       static_cast<int16_t>(c.width), static_cast<int16_t>(c.height), 5);
        EXPECT_EQ(changed(*gfx::work_canvas, 0), c.expected);
    }
}

TEST_F(CanvasTest, CrosshairLeavesOutALineOffTheCanvas) {
    // pixels is the exact number drawn; row and column say which of the two lines should be there.
    struct Case {
        int x, y;
        size_t pixels;
        bool row;
        bool column;
    };
    // A line is dropped only when its own coordinate is off the canvas: x = -3 loses the column
    // but keeps the row at y = 50. With both lines the count is 320 + 200 - 1 = 519, as they share
    // the crossing.
    const std::vector<Case> cases = {
        {-3, 50, 320, true, false},
        {100, 203, 200, false, true},
        {325, 210, 0, false, false},
        {100, 50, 519, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        gfx::work_canvas->fill(0);
        gfx::draw_crosshair(static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), 1);
        const auto got = changed(*gfx::work_canvas, 0);
        EXPECT_EQ(got.size(), c.pixels);
        // The two end pixels show that the line reaches both edges; an unwanted line is caught by
        // the count above.
        if (c.row) {
            EXPECT_TRUE(got.count({0, c.y}) && got.count({319, c.y}));
        }
        if (c.column) {
            EXPECT_TRUE(got.count({c.x, 0}) && got.count({c.x, 199}));
        }
    }
}

TEST_F(CanvasTest, FillAndCopyCoverAllBytes) {
    hw::Canvas a{};
    hw::Canvas b{};
    gfx::fill_canvas(a, 7);
    EXPECT_EQ(changed(a, 7).size(), 0u);
    // Neighbouring bytes differ by 13 and bytes one row apart by 64 (320 * 13 modulo 256), so a
    // copy shifted by a byte or a row would not compare equal.
    for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint8_t>(i * 13);
    // The destination comes first; b is still all 0 here.
    gfx::copy_canvas(b, a);
    EXPECT_EQ(a, b);
}

}  // namespace
