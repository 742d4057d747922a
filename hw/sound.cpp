// hw/sound.cpp -- speaker tones through the backend and the millisecond delay on backend time.
#include "hw/sound.h"

#include "hw/platform.h"

namespace hw {

void tone_on(uint16_t hz) {
    platform_tone(hz);
}

void tone_off() {
    platform_tone(0);
}

void delay_ms(uint16_t ms) {
    const uint64_t until = platform_now_us() + uint64_t{ms} * 1000;
    while (platform_now_us() < until) platform_idle(until);
}

}  // namespace hw
