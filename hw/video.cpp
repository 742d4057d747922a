// TEMPORARY STUB -- replaced by the real implementation.
#include "hw/video.h"
namespace hw {
Canvas screen{};
Palette current_palette{};
Palette dac{};
uint16_t video_mode = 3;
void set_video_mode(uint16_t) {}
void put_palette(const Palette&) {}
void wait_retrace() {}
void copy_to_screen(const Canvas&) {}
const Palette& default_palette() { return dac; }
void reset_video() {}
}
