// tests/sound_test.cpp -- tones on the speaker and the millisecond delay, as the trace hears them.
#include "hw/sound.h"

#include <gtest/gtest.h>

#include <string>

#include "hw/clock.h"
#include "platform/headless/headless.h"

namespace {

TEST(SoundTest, BeepIsToneDelayAndSilence) {
    // Given a fresh virtual run
    headless::RunOptions options;
    options.echo_stdout = false;
    headless::begin_run(headless::Script{}, options);
    // When a 1000 Hz beep of 100 ms sounds and then a 2000 Hz one of 35 ms
    hw::tone_on(1000);
    hw::delay_ms(100);
    hw::tone_off();
    hw::tone_on(2000);
    hw::delay_ms(35);
    hw::tone_off();
    // Then each tone lasts exactly its delay of backend time
    EXPECT_EQ(headless::trace_text(),
              "0.000 tone 1000\n"
              "100.000 tone off\n"
              "100.000 tone 2000\n"
              "135.000 tone off\n");
}

TEST(SoundTest, DelayRunsOnBackendTimeNotTheFrameClock) {
    headless::RunOptions options;
    options.echo_stdout = false;
    options.grace_us = 100'000'000;
    headless::begin_run(headless::Script{}, options);
    hw::reset_clock();  // the frame clock stopped: the delay still ends
    hw::delay_ms(65535);
    EXPECT_EQ(headless::now_us(), 65'535'000u);
}

}  // namespace
