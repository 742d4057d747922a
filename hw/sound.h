// hw/sound.h -- speaker tones and millisecond delays. The PC speaker played a square wave of
// 1193182 Hz / divisor through the timer's channel 2; here the backend plays one.
#pragma once

#include <cstdint>

namespace hw {

// Starts a square-wave tone of `hz` that lasts until tone_off().
void tone_on(uint16_t hz);
// Silences the speaker.
void tone_off();
// Waits `ms` milliseconds of backend time (not the frame clock).
void delay_ms(uint16_t ms);

}  // namespace hw
