// TEMPORARY STUB -- replaced by the real implementation.
#include "hw/platform.h"
#include "platform/headless/headless.h"
namespace hw {
int platform_open(int, char**) { return 1; }
void platform_close() {}
uint64_t platform_now_us() { return 0; }
void platform_idle(uint64_t) { throw ProgramStop{3, false}; }
void platform_video_mode(uint16_t) {}
void platform_palette_loaded() {}
void platform_presented() {}
void platform_text(int, int, std::string_view) {}
void platform_tone(uint16_t) {}
void platform_stdout(std::string_view) {}
}
namespace headless {
bool parse_script(std::string_view, Script&, std::string&) { return false; }
uint64_t now_us() { return 0; }
static std::string empty;
const std::string& trace_text() { return empty; }
const std::string& stdout_text() { return empty; }
bool write_screen_png(const std::string&) { return false; }
}
