// platform/web/web_display.cpp -- display memory into the page's 320 x 200 canvas as the window
// shows it (hw/view.h: the DAC's colours, the interface in its own colours while those are on);
// the page scales it to 4:3 with crisp pixels. Whenever anything on display changed, the whole
// picture is put on the canvas.
#include <emscripten.h>

#include <array>
#include <cstdint>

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

hw::ShownDisplay shown{};
hw::ViewPicture view{};
// The canvas's RGBA bytes, one 32-bit word a pixel (red in the lowest byte: wasm is
// little-endian, as the canvas's byte order needs).
std::array<uint32_t, hw::kCanvasBytes> rgba{};

void convert_view() {
    for (std::size_t p = 0; p < rgba.size(); ++p) {
        rgba[p] = 0xFF000000u | uint32_t{view[3 * p]} | uint32_t{view[3 * p + 1]} << 8 |
                  uint32_t{view[3 * p + 2]} << 16;
    }
}

}  // namespace

bool refresh_display(uint64_t now_us) {
    const hw::Refresh refresh = hw::take_display_changes(shown, now_us);
    if (refresh != hw::Refresh::kDraw) return refresh == hw::Refresh::kLater;
    hw::note_drawn(shown, now_us);
    const bool graphics = shown.mode == hw::kGraphicsMode;
    if (graphics) {
        hw::compose_view(shown.screen, shown.dac, shown.roles, shown.interface_colours, view);
        convert_view();
    }
    web_put_frame(reinterpret_cast<const uint8_t*>(rgba.data()), graphics ? 1 : 0, 0,
                  hw::kScreenHeight - 1);
    return false;
}

void request_redraw() {
    shown.redraw_wanted = true;
}

}  // namespace web
