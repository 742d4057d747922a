// TEMPORARY STUB -- replaced by the real implementation.
#include "hw/platform.h"
namespace hw {
int platform_open(int, char**) { return 1; }
void platform_close() {}
uint64_t platform_now_us() { return 0; }
void platform_idle(uint64_t) { throw ProgramStop{1, false}; }
void platform_video_mode(uint16_t) {}
void platform_palette_loaded() {}
void platform_presented() {}
void platform_text(int, int, std::string_view) {}
void platform_tone(uint16_t) {}
void platform_stdout(std::string_view) {}
}
