// hw/sound.cpp -- speaker tones through the backend and the millisecond delay on backend time.
#include "hw/sound.h"

#include "hw/idle_pass.h"
#include "hw/platform.h"

namespace hw {

namespace {

// When the short beep ends, or kNoWake when none sounds.
uint64_t beep_end_us = kNoWake;

}  // namespace

void tone_on(uint16_t hz) {
    beep_end_us = kNoWake;
    platform_tone(hz);
}

void tone_off() {
    beep_end_us = kNoWake;
    platform_tone(0);
}

void short_beep(uint16_t hz, uint32_t us) {
    platform_tone(hz);
    beep_end_us = platform_now_us() + us;
}

void end_short_beep_if_due() {
    if (beep_end_us == kNoWake || platform_now_us() < beep_end_us) return;
    beep_end_us = kNoWake;
    platform_tone(0);
}

uint64_t short_beep_end_us() {
    return beep_end_us;
}

void reset_sound() {
    beep_end_us = kNoWake;
}

void delay_ms(uint16_t ms) {
    const uint64_t until = platform_now_us() + uint64_t{ms} * 1000;
    while (platform_now_us() < until) idle_pass(until);
}

}  // namespace hw
