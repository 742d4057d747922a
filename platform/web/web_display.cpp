// platform/web/web_display.cpp -- display memory through the DAC into the page's 320 x 200
// canvas, one RGBA pixel a byte of display memory; the page scales it to 4:3 with crisp pixels.
#include <emscripten.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "hw/video.h"
#include "platform/web/web_page.h"

// Puts 320 x 200 RGBA pixels on the canvas, or blanks it when `graphics` is 0 (text mode).
EM_JS(void, web_put_frame, (const uint8_t* rgba, int graphics),
      { Module.fernleafPage.putFrame(HEAPU8.subarray(rgba, rgba + 256000), graphics); });

namespace web {

namespace {

// Mode 0x13 refreshes at 70 Hz; the canvas need not be drawn more often.
constexpr uint64_t kRefreshPeriodUs = hw::kRetracePeriodUs;

hw::Canvas shown_screen{};
hw::Palette shown_dac{};
uint16_t shown_mode = 0;
bool redraw_wanted = true;
bool refreshed_once = false;
uint64_t last_refresh_us = 0;
std::array<uint8_t, hw::kCanvasBytes * 4> rgba{};

void draw() {
    const bool graphics = shown_mode == hw::kGraphicsMode;
    if (graphics) {
        std::array<uint32_t, 256> colours{};
        for (std::size_t i = 0; i < 256; ++i) {
            // Little-endian memory: red in the lowest byte, as the canvas's RGBA bytes lie.
            colours[i] = 0xFF000000u | uint32_t{hw::widen6(shown_dac[3 * i])} |
                         uint32_t{hw::widen6(shown_dac[3 * i + 1])} << 8 |
                         uint32_t{hw::widen6(shown_dac[3 * i + 2])} << 16;
        }
        for (std::size_t p = 0; p < hw::kCanvasBytes; ++p) {
            std::memcpy(&rgba[4 * p], &colours[shown_screen[p]], 4);
        }
    }
    web_put_frame(rgba.data(), graphics ? 1 : 0);
}

}  // namespace

bool refresh_display(uint64_t now_us) {
    const bool changed =
        redraw_wanted || shown_mode != hw::video_mode ||
        std::memcmp(shown_screen.data(), hw::screen.data(), hw::kCanvasBytes) != 0 ||
        std::memcmp(shown_dac.data(), hw::dac.data(), shown_dac.size()) != 0;
    if (!changed) return false;
    if (refreshed_once && now_us - last_refresh_us < kRefreshPeriodUs) return true;
    shown_screen = hw::screen;
    shown_dac = hw::dac;
    shown_mode = hw::video_mode;
    redraw_wanted = false;
    refreshed_once = true;
    last_refresh_us = now_us;
    draw();
    return false;
}

void request_redraw() {
    redraw_wanted = true;
}

}  // namespace web
