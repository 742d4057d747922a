// tests/sdl/sdl_display_test.cpp -- the window without a graphics processor, on SDL's dummy video
// driver: what its surface shows after successive and full redraws, in both video modes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "hw/platform.h"
#include "hw/roles.h"
#include "hw/video.h"
#include "platform/sdl/sdl_backend.h"

namespace {

class SdlDisplay : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        hw::reset_video();
        hw::screen.roles.fill(hw::Role::kNone);
        std::string error;
        ASSERT_TRUE(sdl::open_display(error)) << error;
        hw::set_video_mode(hw::kGraphicsMode);
        // A ramp of greys in the DAC and a picture of diagonal stripes.
        for (int i = 0; i < 256; ++i) {
            for (int c = 0; c < 3; ++c) hw::dac[static_cast<size_t>(3 * i + c)] = i & 63;
        }
        for (size_t i = 0; i < hw::screen.size(); ++i) {
            hw::screen[i] = static_cast<uint8_t>((i % 320 + i / 320) % 64);
        }
    }
    void TearDown() override {
        sdl::close_display();
        SDL_Quit();
    }
    // The window redrawn, as the next idle point after a retrace would.
    void refresh() {
        now_us += 20'000;
        sdl::refresh_display(now_us);
    }
    std::vector<uint32_t> shown() {
        SDL_Surface* surface = SDL_GetWindowSurface(sdl::display_window());
        std::vector<uint32_t> pixels(static_cast<size_t>(surface->w * surface->h));
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < surface->w; ++x) {
                pixels[static_cast<size_t>(y * surface->w + x)] = row[x] & 0xFFFFFF;
            }
        }
        return pixels;
    }
    int width() { return SDL_GetWindowSurface(sdl::display_window())->w; }
    uint64_t now_us = 0;
};

uint32_t grey(uint8_t v) {
    const uint32_t c = hw::widen6(v);
    return c << 16 | c << 8 | c;
}

TEST_F(SdlDisplay, ShowsEachScreenPixelAsABlockOfItsColour) {
    refresh();
    const auto pixels = shown();
    // The default 960 x 720 window: blocks 3 wide and 3.6 tall, the middle of each pure.
    ASSERT_EQ(width(), 960);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{319, 199}, std::pair{100, 57}}) {
        const size_t at = static_cast<size_t>((y * 720 / 200 + 1) * 960 + x * 3 + 1);
        EXPECT_EQ(pixels[at], grey(hw::screen[static_cast<size_t>(y * 320 + x)])) << x << "," << y;
    }
}

TEST_F(SdlDisplay, SuccessiveRedrawsEndAsAFullRedrawWould) {
    refresh();
    // Given changes to a few pixels and a line
    hw::screen[0] = 63;
    hw::screen[199 * 320 + 319] = 1;
    for (int x = 0; x < 320; ++x) hw::screen[static_cast<size_t>(90 * 320 + x)] = 40;
    ++hw::screen_generation;
    refresh();
    // and an interface line whose colour follows the picture beside it, which then turns light
    for (int y = 20; y < 60; ++y) {
        hw::screen[static_cast<size_t>(y * 320 + 199)] = 0;
        hw::screen[static_cast<size_t>(y * 320 + 200)] = 1;
        hw::screen[static_cast<size_t>(y * 320 + 201)] = 0;
        hw::screen.roles[static_cast<size_t>(y * 320 + 200)] = hw::Role::kCrosshair;
    }
    ++hw::screen_generation;
    refresh();
    const auto dark_line = shown();
    for (int y = 20; y < 60; ++y) hw::screen[static_cast<size_t>(y * 320 + 201)] = 63;
    ++hw::screen_generation;
    refresh();
    const auto after_pixels = shown();
    EXPECT_NE(dark_line[static_cast<size_t>(144 * 960 + 601)],
              after_pixels[static_cast<size_t>(144 * 960 + 601)]);
    // and then a new colour for one DAC entry
    hw::dac[3 * 40] = 0;
    refresh();
    const auto after_palette = shown();
    // When the whole window is drawn again from scratch
    sdl::request_redraw();
    refresh();
    const auto full = shown();
    EXPECT_EQ(after_palette, full);
    EXPECT_NE(after_pixels, full);  // the DAC change reached the screen
}

TEST_F(SdlDisplay, AWindowWiderThanTheFourByThreePictureHasBlackBordersBesideIt) {
    SDL_SetWindowSize(sdl::display_window(), 1200, 720);
    refresh();
    // Whatever the surface held before, a full redraw leaves only the picture and black.
    SDL_Surface* surface = SDL_GetWindowSurface(sdl::display_window());
    ASSERT_EQ(surface->w, 1200);
    SDL_FillRect(surface, nullptr, 0xFFFFFFu);
    sdl::request_redraw();
    refresh();
    const auto pixels = shown();
    for (int y : {0, 359, 719}) {
        for (int x : {0, 119, 1080, 1199}) {
            EXPECT_EQ(pixels[static_cast<size_t>(y * 1200 + x)], 0u) << x << "," << y;
        }
        // The picture's first and last columns, 960 wide in the middle.
        const int row = y * 200 / 720;
        EXPECT_EQ(pixels[static_cast<size_t>(y * 1200 + 121)],
                  grey(hw::screen[static_cast<size_t>(row * 320)]));
        EXPECT_EQ(pixels[static_cast<size_t>(y * 1200 + 1078)],
                  grey(hw::screen[static_cast<size_t>(row * 320 + 319)]));
    }
}

TEST_F(SdlDisplay, TextModeLeavesTheWindowBlack) {
    refresh();
    hw::set_video_mode(hw::kTextMode);
    refresh();
    for (uint32_t pixel : shown()) ASSERT_EQ(pixel, 0u);
}

}  // namespace

namespace {

// The window's retrace: a wait ends at once unless the last one ended less than a period ago,
// so an editor frame never waits for it while a loop of retrace waits keeps to 70 Hz.
TEST(WindowRetrace, WaitsOnlyAsLongAsThe70HzLimitAsks) {
    constexpr uint64_t kPeriod = hw::kRetracePeriodUs;
    uint64_t now = 1'000'000;
    EXPECT_EQ(hw::platform_retrace_start(now, false), now);
    // Back to back: each wait ends a period after the one before.
    EXPECT_EQ(hw::platform_retrace_start(now + 10, false), now + kPeriod);
    EXPECT_EQ(hw::platform_retrace_start(now + kPeriod + 10, false), now + 2 * kPeriod);
    now += 2 * kPeriod;
    // The DAC's burst may go into the retrace that is going on; a new wait may not.
    EXPECT_EQ(hw::platform_retrace_start(now + 100, true), now + 100);
    EXPECT_EQ(hw::platform_retrace_start(now + 100, false), now + kPeriod);
    now += kPeriod;
    // An editor frame later (46.875 ms): no wait at all.
    EXPECT_EQ(hw::platform_retrace_start(now + 46'875, false), now + 46'875);
}

}  // namespace
