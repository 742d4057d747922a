// tests/sdl/picture_scaler_test.cpp -- the window's software scaling (whole-number blocks, smooth
// edges only where the size is not a whole multiple) and the areas it redraws after a change.
#include "platform/sdl/picture_scaler.h"

#include <gtest/gtest.h>

#include <vector>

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

}  // namespace
