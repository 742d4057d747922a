// hw/view.h -- what a window shows of display memory. Each pixel is its DAC colour widened to
// 8 bits; while the interface colours are on, the pixels the interface drew (hw/roles.h) show
// in a fixed set of high-contrast colours instead, whatever the palette holds. Display memory,
// the DAC and everything saved keep their bytes either way. Every backend composes through here.
#pragma once

#include <array>
#include <cstdint>

#include "hw/role_colours.h"
#include "hw/roles.h"
#include "hw/video.h"

namespace hw {

// 320 x 200 RGB, three bytes a pixel, row-major.
using ViewPicture = std::array<uint8_t, kCanvasBytes * 3>;

// On: the interface in its own colours (the start-up state); off: the exact VGA colours.
extern bool interface_colours;
// F12 switches between the two: deliver_key() hands every key byte here before the keyboard
// sees it. The editor itself reads no F12.
void view_key(uint8_t byte);
// Interface colours on, F12 up: the state a backend starts in.
void reset_view();

// The view of `screen` through `dac` with the roles of its pixels.
void compose_view(const Canvas& screen, const Palette& dac, const RolePlane& roles,
                  bool interface_on, ViewPicture& out);
// The view of what is on display now: display memory in mode 0x13, black in text mode.
void compose_current_view(ViewPicture& out);

// What a window (or the page's canvas) shows now, kept to tell when display memory, its roles,
// the DAC, the interface colours or the video mode have changed since it was drawn.
struct ShownDisplay {
    Canvas screen{};
    Palette dac{};
    RolePlane roles{};
    bool interface_colours = true;
    uint16_t mode = 0;
    uint32_t generation = 0;
    bool redraw_wanted = true;  // draw at the next look whatever changed (resized, a draw failed)
    bool refreshed_once = false;
    uint64_t last_refresh_us = 0;
};

enum class Refresh : uint8_t {
    kNothing,  // nothing changed
    kLater,    // something changed, but mode 0x13's 70 Hz would be outrun: at `last_refresh_us`
               // plus a retrace period
    kDraw,     // `shown` now holds what is on display: draw it, then note_drawn()
};
// Display memory is compared, whole, only after something wrote it (screen_generation moved).
Refresh take_display_changes(ShownDisplay& shown, uint64_t now_us);
void note_drawn(ShownDisplay& shown, uint64_t now_us);

}  // namespace hw
