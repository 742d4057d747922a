// platform/web/web_display.cpp -- display memory into the page's 320 x 200 canvas as the window
// shows it (hw/view.h: the DAC's colours, the interface in its own colours while those are on);
// the page scales it to 4:3 with crisp pixels. Only the rows that changed are put on the
// canvas, so a blinking cursor costs the browser a strip to redraw, not the whole picture.
#include <emscripten.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "hw/roles.h"
#include "hw/video.h"
#include "hw/view.h"
#include "platform/web/web_page.h"

// Puts rows `first` to `last` (inclusive) of 320 x 200 RGBA pixels on the canvas, or blanks it
// when `graphics` is 0 (text mode).
EM_JS(void, web_put_frame, (const uint8_t* rgba, int graphics, int first, int last), {
    Module.fernleafPage.putFrame(HEAPU8.subarray(rgba, rgba + 256000), graphics, first, last);
});

namespace web {

namespace {

// Mode 0x13 refreshes at 70 Hz; the canvas need not be drawn more often.
constexpr uint64_t kRefreshPeriodUs = hw::kRetracePeriodUs;

hw::Canvas shown_screen{};
hw::Palette shown_dac{};
hw::RolePlane shown_roles{};
bool shown_interface_colours = true;
hw::ViewPicture view{};
uint16_t shown_mode = 0;
bool redraw_wanted = true;
bool refreshed_once = false;
uint64_t last_refresh_us = 0;
// The canvas's RGBA bytes, one 32-bit word a pixel (red in the lowest byte: wasm is
// little-endian, as the canvas's byte order needs).
std::array<uint32_t, hw::kCanvasBytes> rgba{};

bool row_differs(int y) {
    const std::size_t start = static_cast<std::size_t>(y) * hw::kScreenWidth;
    return std::memcmp(shown_screen.data() + start, hw::screen.data() + start, hw::kScreenWidth) !=
               0 ||
           std::memcmp(shown_roles.data() + start, hw::screen_roles.data() + start,
                       hw::kScreenWidth) != 0;
}

void convert_rows(int first, int last) {
    const std::size_t end = static_cast<std::size_t>(last + 1) * hw::kScreenWidth;
    for (std::size_t p = static_cast<std::size_t>(first) * hw::kScreenWidth; p < end; ++p) {
        rgba[p] = 0xFF000000u | uint32_t{view[3 * p]} | uint32_t{view[3 * p + 1]} << 8 |
                  uint32_t{view[3 * p + 2]} << 16;
    }
}

}  // namespace

bool refresh_display(uint64_t now_us) {
    const bool whole = redraw_wanted || shown_mode != hw::video_mode ||
                       shown_interface_colours != hw::interface_colours ||
                       std::memcmp(shown_dac.data(), hw::dac.data(), shown_dac.size()) != 0;
    int first = 0;
    int last = hw::kScreenHeight - 1;
    if (!whole) {
        while (first <= last && !row_differs(first)) ++first;
        if (first > last) return false;
        while (!row_differs(last)) --last;
    }
    if (refreshed_once && now_us - last_refresh_us < kRefreshPeriodUs) return true;
    shown_screen = hw::screen;
    shown_roles = hw::screen_roles;
    shown_dac = hw::dac;
    shown_interface_colours = hw::interface_colours;
    shown_mode = hw::video_mode;
    redraw_wanted = false;
    refreshed_once = true;
    last_refresh_us = now_us;
    const bool graphics = shown_mode == hw::kGraphicsMode;
    if (graphics) {
        hw::compose_view(shown_screen, shown_dac, shown_roles, shown_interface_colours, view);
        convert_rows(first, last);
    }
    web_put_frame(reinterpret_cast<const uint8_t*>(rgba.data()), graphics ? 1 : 0, first, last);
    return false;
}

void request_redraw() {
    redraw_wanted = true;
}

}  // namespace web
