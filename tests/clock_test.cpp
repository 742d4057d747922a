// tests/clock_test.cpp -- the 256 Hz count and frame pacing, on the headless backend's virtual
// clock (time passes only while the program waits).
#include "hw/clock.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "hw/platform.h"
#include "hw/sound.h"
#include "platform/headless/headless.h"

namespace {

constexpr uint64_t kTickUs = 3906;  // 1/256 s is 3906.25 us

class ClockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hw::reset_clock();
        headless::RunOptions options;
        options.grace_us = 3'600'000'000;  // an hour of virtual time before the run is stopped
        options.echo_stdout = false;
        headless::begin_run(headless::Script{}, options);
    }

    // Lets `ticks` ticks of virtual time pass outside the frame wait (a tick's work).
    static void work_for(uint32_t ticks) {
        const uint32_t until = hw::tick_count() + ticks;
        while (hw::tick_count() != until) hw::platform_idle(hw::time_of_tick(until));
    }
};

TEST_F(ClockTest, CountsWholePeriodsAt256Hz) {
    hw::start_clock(8);
    EXPECT_EQ(hw::tick_count(), 0u);
    hw::delay_ms(1000);
    EXPECT_EQ(hw::tick_count(), 256u);
    hw::delay_ms(3);  // 1003 ms: 256.768 periods
    EXPECT_EQ(hw::tick_count(), 256u);
    hw::delay_ms(1);  // 1004 ms: 257.024
    EXPECT_EQ(hw::tick_count(), 257u);
}

TEST_F(ClockTest, RateCodesGiveTheChipsFrequencies) {
    struct Case {
        int16_t rate;
        uint32_t ticks_a_second;
    };
    const Case cases[] = {{1, 256}, {2, 128}, {3, 8192}, {6, 1024}, {8, 256},
                          {15, 2},  {0, 0},   {16, 0},   {-1, 0}};
    for (const Case& c : cases) {
        hw::reset_clock();
        hw::start_clock(c.rate);
        const uint32_t before = hw::tick_count();
        hw::delay_ms(1000);
        EXPECT_EQ(hw::tick_count() - before, c.ticks_a_second) << "rate " << c.rate;
        hw::stop_clock();
    }
}

TEST_F(ClockTest, StopFreezesTheCount) {
    hw::start_clock(8);
    hw::delay_ms(500);
    hw::stop_clock();
    EXPECT_EQ(hw::tick_count(), 128u);
    EXPECT_EQ(hw::time_of_tick(129), hw::kNoWake);
    hw::delay_ms(500);
    EXPECT_EQ(hw::tick_count(), 128u);
}

TEST_F(ClockTest, TimeOfTickIsTheEarliestTimeTheCountReadsIt) {
    hw::start_clock(8);
    hw::delay_ms(10);  // count 2
    const uint64_t at = hw::time_of_tick(7);
    EXPECT_EQ(at, 27344u) << "7 * 3906.25 us, rounded up";
    EXPECT_EQ(hw::time_of_tick(hw::tick_count()), hw::platform_now_us() - 2187)
        << "tick 2 began at 7812.5 us";
}

TEST_F(ClockTest, FirstWaitReturnsAtOnce) {
    // Given the clock started 40 ticks ago (the intro's time) and no frame waited for yet
    hw::start_clock(8);
    work_for(40);
    const uint64_t before = hw::platform_now_us();
    // When the first frame waits
    hw::wait_frame(12);
    // Then it returns without waiting, noting the tick
    EXPECT_EQ(hw::platform_now_us(), before);
    EXPECT_EQ(hw::last_frame_tick, 40u);
}

TEST_F(ClockTest, ShortFramesFollowEvery12Ticks) {
    hw::start_clock(8);
    hw::wait_frame(12);
    const uint32_t first = hw::tick_count();
    for (int frame = 0; frame < 256; ++frame) {
        work_for(frame % 5);  // shorter than a frame
        hw::wait_frame(12);
        EXPECT_EQ(hw::last_frame_tick, first + 12u * static_cast<uint32_t>(frame + 1)) << frame;
    }
    EXPECT_EQ(hw::tick_count() - first, 3072u);
    // The wait ends on the goal's own tick, not later.
    EXPECT_LT(hw::platform_now_us() - hw::time_of_tick(hw::tick_count()), kTickUs);
}

TEST_F(ClockTest, LongFrameIsNotMadeUp) {
    // Given frames paced at 12 ticks
    hw::start_clock(8);
    hw::wait_frame(12);
    hw::wait_frame(12);
    const uint32_t paced = hw::last_frame_tick;
    // When a tick's work takes 20 ticks
    work_for(20);
    const uint64_t before = hw::platform_now_us();
    hw::wait_frame(12);
    // Then the wait returns at once
    EXPECT_EQ(hw::platform_now_us(), before);
    EXPECT_EQ(hw::last_frame_tick, paced + 20);
    // And the next frame waits a full 12 ticks from there
    hw::wait_frame(12);
    EXPECT_EQ(hw::last_frame_tick, paced + 32);
}

TEST_F(ClockTest, PacingGoesOnAcrossTheCountsWraps) {
    struct Case {
        const char* what;
        uint32_t start;
    };
    const Case cases[] = {{"low 16 bits overflow", 0xFFF0u}, {"whole count wraps", 0xFFFFFFF0u}};
    for (const Case& c : cases) {
        hw::reset_clock();
        hw::start_clock(8);
        // Given a frame that ended on tick `start`
        hw::set_tick_count(c.start);
        hw::last_frame_tick = c.start;
        // When frames go on past the wrap, they still follow every 12 ticks
        for (uint32_t frame = 1; frame <= 4; ++frame) {
            work_for(1);
            hw::wait_frame(12);
            EXPECT_EQ(hw::last_frame_tick, c.start + 12 * frame) << c.what << " frame " << frame;
        }
    }
}

TEST_F(ClockTest, WaitAfter65536TicksOrMoreReturnsAtOnce) {
    // Given the last frame 65541 ticks ago: the low 16 bits of the difference read only 5
    hw::start_clock(8);
    hw::set_tick_count(0x10005);
    const uint64_t before = hw::platform_now_us();
    hw::wait_frame(12);
    EXPECT_EQ(hw::platform_now_us(), before);
    EXPECT_EQ(hw::last_frame_tick, 0x10005u);
}

TEST_F(ClockTest, CountBehindLastFrameTickKeepsWaiting) {
    // Given a frame noted at tick 100 and then the count put back to 90 (difference has bit 31)
    hw::start_clock(8);
    hw::set_tick_count(100);
    hw::wait_frame(12);
    hw::set_tick_count(90);
    // When the next frame waits
    hw::wait_frame(12);
    // Then it waits until 12 ticks past the noted tick
    EXPECT_EQ(hw::last_frame_tick, 112u);
}

TEST_F(ClockTest, DelayWaitsExactlyOnBackendTime) {
    const uint64_t before = hw::platform_now_us();
    hw::delay_ms(250);
    EXPECT_EQ(hw::platform_now_us() - before, 250'000u);
    hw::delay_ms(0);
    EXPECT_EQ(hw::platform_now_us() - before, 250'000u);
}

}  // namespace
