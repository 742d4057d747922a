// platform/web/web_audio.cpp -- the PC speaker's square-wave tone through the Web Audio API.
#include <emscripten.h>

#include <cstdint>

#include "hw/platform.h"

EM_JS(void, web_set_tone, (int hz), { Module.fernleafPage.setTone(hz); });

namespace hw {

void platform_tone(uint16_t hz) {
    web_set_tone(hz);
}

}  // namespace hw
