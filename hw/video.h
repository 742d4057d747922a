// hw/video.h -- display memory of mode 0x13 (320 x 200, one byte a pixel), the DAC's palette,
// the vertical retrace and the mode switch.
#pragma once

#include <cstdint>

#include "hw/pixels.h"
#include "hw/roles.h"

namespace hw {

inline constexpr uint16_t kGraphicsMode = 0x13;
inline constexpr uint16_t kTextMode = 3;

// What is on display in mode 0x13, text overlay included, with the roles of its pixels.
extern Layer screen;
// The editor's one current palette: all 0 at start; PCX loads and F6 fill it, F5 saves it.
extern Palette current_palette;
// What the DAC holds: the mode's default palette until the first put_palette().
extern Palette dac;
// The mode last set with set_video_mode (3 before start-up).
extern uint16_t video_mode;
// Goes up by one whenever display memory or its roles may have changed: a present, the text
// overlay, the mode switch, a drawing routine aimed at display memory. A window looks at display
// memory again only after it moved.
extern uint32_t screen_generation;

// 0x13 or 3. Clears the display; 0x13 loads the DAC with the mode's default palette.
void set_video_mode(uint16_t mode);
// Loads all 256 entries into the DAC, starting during a vertical retrace (at once when one is
// going on, else at the start of the next).
void put_palette(const Palette& palette);
// Returns at the start of the next vertical retrace of the virtual 70 Hz display.
void wait_retrace();
// Copies a whole canvas to display memory; nothing on display is the interface's afterwards.
void copy_to_screen(const Canvas& source);
// Copies a whole layer to display memory with the roles of its pixels (the present of the
// editor's work canvas).
void copy_to_screen(const Layer& source);

// The VGA's default palette of mode 0x13: 16 EGA colours, 16 greys, 216 hues, 8 black.
const Palette& default_palette();

// The 70 Hz retrace, in backend microseconds: period and length of the retrace pulse.
inline constexpr uint64_t kRetracePeriodUs = 14286;
inline constexpr uint64_t kRetraceLengthUs = 500;

// The start of the retrace a wait beginning at `now` ends on, with the VGA's steady 70 Hz from
// time 0: `now` when `going_on_will_do` and a retrace is going on, else the next period's start.
uint64_t vga_retrace_start(uint64_t now, bool going_on_will_do);

// Back to the state at program start: text mode, screen 0, palettes as at power-on.
void reset_video();

}  // namespace hw
