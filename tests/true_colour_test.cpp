// tests/true_colour_test.cpp -- true-colour and palette pixels onto the canvas and the DAC:
// exact palettes, the reduction of many colours, transparency to index 0, the DAC's rounding.
#include "files/true_colour.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "files/indexed_picture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Feeds small synthetic pictures to the indexers and checks the canvas indices and 6-bit palette
// that come out. The true-colour picture tests go through load_rgb, which hands back a Loaded with
// canvas, palette and result together; at() reads an index from the 320-wide canvas and colour()
// follows it into the palette, three bytes an entry. Tests therefore compare colours rather than
// index numbers, which the indexer is free to assign. The paletted test calls its indexer
// directly, since there the index numbers themselves matter.
struct Loaded {
    std::unique_ptr<hw::Canvas> canvas = std::make_unique<hw::Canvas>();
    hw::Palette palette{};
    files::TrueColourResult result;
    uint8_t at(int x, int y) const { return (*canvas)[static_cast<size_t>(y * 320 + x)]; }
    // The DAC colour of pixel (x, y).
    std::array<uint8_t, 3> colour(int x, int y) const {
        const size_t e = at(x, y) * 3u;
        return {palette[e], palette[e + 1], palette[e + 2]};
    }
};

// Fills canvas and palette with 99 and 7 first, so a test can tell what the indexer wrote from
// what it left alone: a 0 outside the picture was really written, and a surviving 99 or 7 means no
// write there.
Loaded load_rgb(int width, int height, int channels, const Bytes& pixels) {
    Loaded l;
    l.canvas->fill(99);
    l.palette.fill(7);
    l.result = files::index_true_colour(width, height, channels, pixels, *l.canvas, l.palette);
    return l;
}

TEST(TrueColour, DacLevelIsTheNearestOfSixtyFourLevels) {
    // The exact level is v * 63 / 255: 2 gives 0.49 and rounds to 0, 3 gives 0.74 and rounds to 1,
    // 253 gives 62.51 and rounds to 63. Dropping the low two bits instead would turn 3 into 0.
    const std::pair<int, int> cases[] = {{0, 0},    {2, 0},    {3, 1},    {4, 1},
                                         {128, 32}, {130, 32}, {253, 63}, {255, 63}};
    for (auto [v, level] : cases) EXPECT_EQ(files::dac_level(static_cast<uint8_t>(v)), level) << v;
    // Every 8-bit value is within half a level of its 6-bit one.
    for (int v = 0; v < 256; ++v) {
        // Compares level / 63 with v / 255 by cross-multiplying, which keeps it in integers; one
        // whole level counts 255 here. For v = 3 the difference is 1 * 255 - 3 * 63 = 66.
        EXPECT_LE(std::abs(files::dac_level(static_cast<uint8_t>(v)) * 255 - v * 63), 255 / 2 + 64)
            << v;
    }
}

TEST(TrueColour, AtMost255ColoursKeepEveryPixelsColour) {
    // 200 colours in 20 x 10 blocks, RGB.
    Bytes rgb;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            // Block number 0 to 199: pixel (45, 23) is in block 2 * 20 + 4 = 44 and gets (44, 211,
            // 52), the blue being 308 wrapped to a byte. Blue moves by 7 per block, more than one
            // DAC level, so the 200 colours stay distinct after rounding to six bits.
            const int c = (y / 10) * 20 + x / 10;
            rgb.insert(rgb.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(255 - c),
                                   static_cast<uint8_t>(c * 7)});
        }
    const Loaded l = load_rgb(200, 100, 3, rgb);
    ASSERT_TRUE(l.result.ok);
    EXPECT_FALSE(l.result.reduced);
    std::set<uint8_t> used;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            // The source rows are 200 pixels wide, not 320 as on the canvas.
            const uint8_t* p = rgb.data() + (y * 200 + x) * 3;
            const std::array<uint8_t, 3> want = {files::dac_level(p[0]), files::dac_level(p[1]),
                                                 files::dac_level(p[2])};
            ASSERT_EQ(l.colour(x, y), want) << x << "," << y;
            EXPECT_NE(l.at(x, y), 0);  // an opaque picture leaves no holes in a frame
            used.insert(l.at(x, y));
        }
    // The colours were matched above, so fewer than 200 indices is impossible; more would mean one
    // colour took several entries.
    EXPECT_EQ(used.size(), 200u);
    // Entry 0 black; the canvas beyond the picture 0.
    EXPECT_EQ(l.palette[0] + l.palette[1] + l.palette[2], 0);
    // One point right of the 200 columns and one below the 100 rows.
    EXPECT_EQ(l.at(250, 50), 0);
    EXPECT_EQ(l.at(10, 150), 0);
}

// At the boundary: 255 colours (counted at the DAC's levels) fit the entries 1 to 255 exactly,
// one more does not.
TEST(TrueColour, Exactly255ColoursStayExactAnd256AreReduced) {
    for (const int colours : {255, 256}) {
        // One pixel of each colour in a row, then the row again: colour c at levels (c % 64,
        // c / 64, 9).
        const auto channel = [](int level) { return static_cast<uint8_t>(level * 255 / 63); };
        Bytes rgb;
        for (int y = 0; y < 2; ++y)
            for (int c = 0; c < colours; ++c)
                rgb.insert(rgb.end(), {channel(c % 64), channel(c / 64), channel(9)});
        const Loaded l = load_rgb(colours, 2, 3, rgb);
        ASSERT_TRUE(l.result.ok) << colours;
        EXPECT_EQ(l.result.reduced, colours > 255) << colours;
        int exact = 0;
        for (int c = 0; c < colours; ++c) {
            const std::array<uint8_t, 3> want = {static_cast<uint8_t>(c % 64),
                                                 static_cast<uint8_t>(c / 64), 9};
            if (l.colour(c, 0) == want && l.colour(c, 1) == want) ++exact;
        }
        if (colours == 255) {
            EXPECT_EQ(exact, 255);
        } else {
            EXPECT_LT(exact, 256);  // two colours at least share an entry
        }
    }
}

TEST(TrueColour, ThousandsOfColoursAreReducedTo255WithASmallError) {
    Bytes rgb;
    // Each divisor is the largest value its numerator can have (518 = 319 + 199), so the channels
    // run the full range 0 to 255.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            rgb.insert(rgb.end(),
                       {static_cast<uint8_t>(x * 255 / 319), static_cast<uint8_t>(y * 255 / 199),
                        static_cast<uint8_t>((x + y) * 255 / 518)});
    const Loaded l = load_rgb(320, 200, 3, rgb);
    ASSERT_TRUE(l.result.ok);
    EXPECT_TRUE(l.result.reduced);
    double error = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // Reduction must not map an opaque pixel to 0 either, even where entry 0 would be the
            // closest colour.
            ASSERT_NE(l.at(x, y), 0);
            const uint8_t* p = rgb.data() + (y * 320 + x) * 3;
            const auto c = l.colour(x, y);
            // Scales the DAC level back to 8 bits before comparing, so the sum also contains the
            // six-bit rounding, up to about 2 a channel, and not only the loss from merging
            // colours.
            for (int k = 0; k < 3; ++k) error += std::abs(c[k] * 255.0 / 63 - p[k]);
        }
    // On average within a few 8-bit steps a channel.
    EXPECT_LT(error / (320 * 200 * 3), 6.0);
}

TEST(TrueColour, ClearPixelsBecomeIndexZeroBelowHalfOpacity) {
    // A 4 x 1 RGBA row: clear, just under half, just at half, opaque.
    const Bytes rgba = {10, 20, 30, 0, 200, 0, 0, 127, 0, 200, 0, 128, 0, 0, 200, 255};
    const Loaded l = load_rgb(4, 1, 4, rgba);
    ASSERT_TRUE(l.result.ok);
    EXPECT_EQ(l.at(0, 0), 0);
    EXPECT_EQ(l.at(1, 0), 0);
    EXPECT_NE(l.at(2, 0), 0);
    EXPECT_NE(l.at(3, 0), 0);
    // Green and blue: kept pixels of different colours must not share an entry.
    EXPECT_NE(l.at(2, 0), l.at(3, 0));
    // Entry 0 is the transparent colour: that of the first clear pixel.
    EXPECT_EQ(l.palette[0], files::dac_level(10));
    // (10, 20, 30) rounds to levels 2, 5 and 7. The second clear pixel has red 200, level 49, so
    // taking its colour instead would show.
    EXPECT_EQ(l.palette[1], files::dac_level(20));
    EXPECT_EQ(l.palette[2], files::dac_level(30));
}

// Only the 320 x 200 corner is red, the rest opaque black. Stepping through the source by 320
// instead of 500 would read column 499 of row 127 for the last canvas pixel and find black.
TEST(TrueColour, ALargePictureShowsItsTopLeftPart) {
    Bytes rgba;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 500; ++x)
            rgba.insert(rgba.end(),
                        {static_cast<uint8_t>(x < 320 && y < 200 ? 255 : 0), 0, 0, 255});
    const Loaded l = load_rgb(500, 300, 4, rgba);
    ASSERT_TRUE(l.result.ok);
    EXPECT_FALSE(l.result.reduced);
    EXPECT_EQ(l.colour(319, 199), (std::array<uint8_t, 3>{63, 0, 0}));
    EXPECT_EQ(l.colour(0, 0), (std::array<uint8_t, 3>{63, 0, 0}));
}

TEST(TrueColour, SizesThatDoNotMatchThePixelsChangeNothing) {
    const Bytes four(16, 255);
    struct Case {
        int width, height, channels;
    };
    // Against 16 bytes of pixels: a zero width, a negative height, a size needing 24 bytes, and
    // two channels needing only 8.
    for (const Case& c : {Case{0, 1, 4}, Case{1, -1, 4}, Case{2, 3, 4}, Case{4, 1, 2}}) {
        const Loaded l = load_rgb(c.width, c.height, c.channels, four);
        EXPECT_FALSE(l.result.ok) << c.width << "x" << c.height << "x" << c.channels;
        // The fill values from load_rgb are still there, so the refusal came before any write to
        // these places.
        EXPECT_EQ(l.at(0, 0), 99);
        EXPECT_EQ(l.palette[0], 7);
    }
}

TEST(IndexedPicture, TheTransparentEntryTradesPlacesWithZeroAndNothingElseMoves) {
    // 16 colours, entry i = (i * 16, 255 - i * 16, i); pixel x of the one row is x % 16.
    Bytes colours;
    for (int i = 0; i < 16; ++i)
        colours.insert(colours.end(),
                       {static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i * 16),
                        static_cast<uint8_t>(i)});
    Bytes pixels;
    for (int x = 0; x < 32; ++x) pixels.push_back(static_cast<uint8_t>(x % 16));
    // -1 stands for no transparent entry and 0 is already in place, so both keep the file's
    // numbering; only 7 causes a swap.
    for (int transparent : {-1, 0, 7}) {
        auto canvas = std::make_unique<hw::Canvas>();
        hw::Palette palette{};
        // A non-zero fill, so that black in the unused entries proves they were cleared.
        palette.fill(9);
        ASSERT_TRUE(files::index_paletted(32, 1, pixels, colours, transparent, *canvas, palette));
        for (int x = 0; x < 32; ++x) {
            const int file_index = x % 16;
            int want = file_index;
            if (transparent == 7 && file_index == 7) want = 0;
            if (transparent == 7 && file_index == 0) want = 7;
            EXPECT_EQ((*canvas)[static_cast<size_t>(x)], want) << transparent << " " << x;
            const size_t e = static_cast<size_t>(want) * 3;
            // The colour must move along with its index: with 7 transparent, entry 0 holds the
            // file's colour 7 and entry 7 the file's colour 0, so the picture looks the same.
            EXPECT_EQ(palette[e], files::dac_level(colours[file_index * 3u]));
            EXPECT_EQ(palette[e + 1], files::dac_level(colours[file_index * 3u + 1]));
        }
        // Entries the file does not have are black.
        EXPECT_EQ(palette[16 * 3] + palette[255 * 3 + 2], 0);
        EXPECT_EQ((*canvas)[320], 0);
    }
}

}  // namespace
