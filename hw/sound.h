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

// A tone of `hz` that ends by itself `us` microseconds from now, without waiting: the beep the
// BIOS gave from inside the keyboard interrupt. A tone_on() or tone_off() before then takes over.
void short_beep(uint16_t hz, uint32_t us);
// Silences the short beep once its time is up; the loops that read typed keys call it.
void end_short_beep_if_due();
// When the short beep ends, or kNoWake when none sounds.
uint64_t short_beep_end_us();
// Forgets a short beep without touching the speaker (program start, tests).
void reset_sound();

}  // namespace hw
