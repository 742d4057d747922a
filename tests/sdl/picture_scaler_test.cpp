// tests/sdl/picture_scaler_test.cpp -- the window's software scaling (whole-number blocks, smooth
// edges only where the size is not a whole multiple) and the areas it redraws after a change.
#include "platform/sdl/picture_scaler.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/changed_areas.h"

namespace {

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;

// The whole output of `source` (w x h colours) scaled to ow x oh.
std::vector<uint32_t> scale_all(const std::vector<uint32_t>& source, int w, int h, int ow, int oh) {
    std::vector<uint32_t> out(static_cast<size_t>(ow * oh), 0xDEADBEEF);
    sdl::PictureScaler scaler;
    scaler.scale(source.data(), w, sdl::scale_taps(w, ow), sdl::scale_taps(h, oh), {0, 0, ow, oh},
                 reinterpret_cast<uint8_t*>(out.data()), ow * 4);
    return out;
}

// A picture where neighbouring pixels differ in every channel.
std::vector<uint32_t> busy_picture(int w, int h) {
    std::vector<uint32_t> p(static_cast<size_t>(w * h));
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    return p;
}

TEST(PictureScaler, WholeMultiplesAreBlocksOfOneColour) {
    // Given the window's default picture, 960 x 720, and 4 x 4 times the screen
    for (const auto& [out_w, out_h] : {std::pair{960, 720}, std::pair{1280, 800}}) {
        const auto xs = sdl::scale_taps(320, out_w);
        // Then every column of a whole multiple is one source column, in order, unblended
        for (int x = 0; x < out_w; ++x) {
            EXPECT_EQ(xs[static_cast<size_t>(x)].weight, 0) << x;
            EXPECT_EQ(xs[static_cast<size_t>(x)].first, x / (out_w / 320)) << x;
        }
    }
}

TEST(PictureScaler, OtherSizesBlendOnlyAtBlockEdges) {
    // Given 200 rows shown over 720 (3.6 each) and 320 columns over 1000
    for (const auto& [source, output] : {std::pair{200, 720}, std::pair{320, 1000}}) {
        const auto taps = sdl::scale_taps(source, output);
        ASSERT_EQ(taps.size(), static_cast<size_t>(output));
        std::vector<int> pure(static_cast<size_t>(source), 0);
        for (size_t i = 0; i < taps.size(); ++i) {
            const sdl::ScaleTap& t = taps[i];
            if (t.weight != 0) {
                EXPECT_EQ(t.second, t.first + 1) << i;
            }
            if (i > 0) {
                EXPECT_GE(t.first, taps[i - 1].first) << i;
            }
            if (t.weight == 0) ++pure[t.first];
        }
        // Then each source pixel keeps a sharp core of at least output/source - 1 pixels
        for (int s = 0; s < source; ++s)
            EXPECT_GE(pure[static_cast<size_t>(s)], output / source - 1);
        EXPECT_EQ(taps.front().first, 0);
        EXPECT_EQ(taps.back().first, source - 1);
    }
}

TEST(PictureScaler, EdgeBetweenTwoPixelsIsTheirMix) {
    // Given red beside blue over 5 pixels (each 3 wide on a 6-pixel picture, resampled to 5)
    const auto out = scale_all({kRed, kBlue}, 2, 1, 5, 1);
    // Then the middle pixel is half of each and the others are the pure colours
    EXPECT_EQ(out, (std::vector<uint32_t>{kRed, kRed, 0x7F007F, kBlue, kBlue}));
}

TEST(PictureScaler, BlendTakesEachChannelApart) {
    EXPECT_EQ(sdl::blend_pixels(0x10203040, 0xF0E0D0C0, 0), 0x10203040u);
    EXPECT_EQ(sdl::blend_pixels(0x10203040, 0xF0E0D0C0, 256), 0xF0E0D0C0u);
    EXPECT_EQ(sdl::blend_pixels(0x00FF00FF, 0xFF00FF00, 128), 0x7F7F7F7Fu);
}

TEST(PictureScaler, PartOfThePictureIsTheSameAsTheWhole) {
    // Given a busy picture scaled to 1000 x 750 in full
    const auto source = busy_picture(320, 200);
    const auto whole = scale_all(source, 320, 200, 1000, 750);
    // When only an area of it is scaled into a fresh output
    std::vector<uint32_t> part(whole.size(), 0xDEADBEEF);
    const sdl::Area area{101, 33, 517, 402};
    sdl::PictureScaler scaler;
    scaler.scale(source.data(), 320, sdl::scale_taps(320, 1000), sdl::scale_taps(200, 750), area,
                 reinterpret_cast<uint8_t*>(part.data()), 1000 * 4);
    // Then the area has the whole picture's pixels and nothing else is written
    for (int y = 0; y < 750; ++y) {
        for (int x = 0; x < 1000; ++x) {
            const size_t i = static_cast<size_t>(y * 1000 + x);
            const bool inside = x >= area.x0 && x < area.x1 && y >= area.y0 && y < area.y1;
            ASSERT_EQ(part[i], inside ? whole[i] : 0xDEADBEEF) << x << "," << y;
        }
    }
}

TEST(PictureScaler, OutputAreaHoldsEveryPixelAChangeReaches) {
    struct Case {
        int out_w, out_h, x, y;
    };
    const Case cases[] = {{960, 720, 0, 0},    {960, 720, 319, 199}, {1000, 750, 150, 99},
                          {1000, 750, 319, 0}, {320, 240, 7, 100},   {1366, 1024, 200, 57}};
    for (const Case& c : cases) {
        // Given one source pixel changed
        auto source = busy_picture(320, 200);
        const auto before = scale_all(source, 320, 200, c.out_w, c.out_h);
        source[static_cast<size_t>(c.y * 320 + c.x)] ^= 0x808080;
        const auto after = scale_all(source, 320, 200, c.out_w, c.out_h);
        // When its output area is asked for
        const sdl::Area area =
            sdl::output_area({c.x, c.y, c.x + 1, c.y + 1}, sdl::scale_taps(320, c.out_w),
                             sdl::scale_taps(200, c.out_h));
        // Then it is the bounding box of the output pixels that changed
        sdl::Area box{c.out_w, c.out_h, 0, 0};
        for (int y = 0; y < c.out_h; ++y) {
            for (int x = 0; x < c.out_w; ++x) {
                if (before[static_cast<size_t>(y * c.out_w + x)] ==
                    after[static_cast<size_t>(y * c.out_w + x)]) {
                    continue;
                }
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1),
                       std::max(box.y1, y + 1)};
            }
        }
        EXPECT_EQ(area.x0, box.x0) << c.out_w << " " << c.x;
        EXPECT_EQ(area.x1, box.x1) << c.out_w << " " << c.x;
        EXPECT_EQ(area.y0, box.y0) << c.out_h << " " << c.y;
        EXPECT_EQ(area.y1, box.y1) << c.out_h << " " << c.y;
    }
}

// Every differing pixel lies in one of the areas; returns their total size.
long covered_size(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    const auto areas = sdl::changed_areas(a.data(), b.data(), 320, 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (a[static_cast<size_t>(y * 320 + x)] == b[static_cast<size_t>(y * 320 + x)])
                continue;
            bool inside = false;
            for (const auto& r : areas) inside |= x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
            EXPECT_TRUE(inside) << x << "," << y;
        }
    }
    long size = 0;
    for (const auto& r : areas) size += long{r.x1 - r.x0} * (r.y1 - r.y0);
    return size;
}

TEST(ChangedAreas, CoverTheChangesAndLittleElse) {
    const std::vector<uint32_t> blank(64000, 0);
    EXPECT_TRUE(sdl::changed_areas(blank.data(), blank.data(), 320, 200).empty());

    // One pixel
    auto dot = blank;
    dot[57 * 320 + 211] = 1;
    const auto dot_areas = sdl::changed_areas(blank.data(), dot.data(), 320, 200);
    ASSERT_EQ(dot_areas.size(), 1u);
    EXPECT_EQ(dot_areas[0].x0, 211);
    EXPECT_EQ(dot_areas[0].y0, 57);
    EXPECT_EQ(dot_areas[0].x1, 212);
    EXPECT_EQ(dot_areas[0].y1, 58);

    // The edit overlay: a crosshair over the whole screen and a hit box
    auto overlay = blank;
    for (int x = 0; x < 320; ++x) overlay[static_cast<size_t>(50 * 320 + x)] = 9;
    for (int y = 0; y < 200; ++y) overlay[static_cast<size_t>(y * 320 + 50)] = 9;
    for (int x = 120; x < 180; ++x) overlay[120 * 320 + x] = overlay[170 * 320 + x] = 12;
    for (int y = 120; y <= 170; ++y) overlay[y * 320 + 120] = overlay[y * 320 + 179] = 12;
    // Then the blink redraws a fraction of the screen, not all of it
    EXPECT_LT(covered_size(blank, overlay), 64000 / 4);

    // A whole new picture
    EXPECT_EQ(covered_size(blank, busy_picture(320, 200)), 64000);
}

TEST(ChangedAreas, FindTheExactColumnsOfChangedBytes) {
    // Given display memory with a change from column a to column b of one row
    const std::pair<int, int> spans[] = {{0, 0}, {319, 319}, {7, 8}, {8, 15}, {1, 318}, {0, 319}};
    for (const auto& [a, b] : spans) {
        std::vector<uint8_t> before(64000, 5);
        auto after = before;
        after[static_cast<size_t>(100 * 320 + a)] = 6;
        after[static_cast<size_t>(100 * 320 + b)] = 6;
        const auto areas = sdl::changed_areas(before.data(), after.data(), 320, 200);
        ASSERT_EQ(areas.size(), 1u);
        EXPECT_EQ(areas[0].x0, a);
        EXPECT_EQ(areas[0].x1, b + 1);
        EXPECT_EQ(areas[0].y0, 100);
        EXPECT_EQ(areas[0].y1, 101);
    }
}

TEST(ChangedAreas, CoverEachChangeOfTwoPlanesOnce) {
    // Given display memory and the interface's plane, where the overlay changes both alike
    const std::vector<uint8_t> blank(64000, 0);
    auto screen = blank;
    auto roles = blank;
    for (int x = 0; x < 320; ++x) screen[50 * 320 + x] = roles[50 * 320 + x] = 3;
    for (int y = 0; y < 200; ++y) screen[y * 320 + 50] = roles[y * 320 + 50] = 3;
    const auto alone = sdl::changed_areas(blank.data(), screen.data(), 320, 200);
    // Then both planes together give the areas of one, not each area twice
    const auto both =
        sdl::changed_areas(blank.data(), screen.data(), blank.data(), roles.data(), 320, 200);
    ASSERT_EQ(both.size(), alone.size());
    for (size_t i = 0; i < both.size(); ++i) {
        EXPECT_EQ(both[i].x0, alone[i].x0);
        EXPECT_EQ(both[i].y0, alone[i].y0);
        EXPECT_EQ(both[i].x1, alone[i].x1);
        EXPECT_EQ(both[i].y1, alone[i].y1);
    }
    // And a change in the second plane alone, elsewhere, is covered too
    roles[150 * 320 + 300] = 5;
    const auto more =
        sdl::changed_areas(blank.data(), screen.data(), blank.data(), roles.data(), 320, 200);
    bool covered = false;
    for (const auto& r : more) covered |= 300 >= r.x0 && 300 < r.x1 && 150 >= r.y0 && 150 < r.y1;
    EXPECT_TRUE(covered);
}

}  // namespace
