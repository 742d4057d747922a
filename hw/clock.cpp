// hw/clock.cpp -- the frame clock: a tick count derived from the backend's monotonic time, and
// the frame wait with the tick arithmetic of the PC's busy loop.
#include "hw/clock.h"

#include "hw/idle_pass.h"
#include "hw/platform.h"

namespace hw {

int16_t ticks_per_frame = 0;
uint32_t last_frame_tick = 0;

namespace {

constexpr uint64_t kMicrosPerSecond = 1'000'000;

// The count reads base_count + whole periods since base_us while the clock runs.
bool running = false;
uint64_t ticks_per_second = 0;
uint64_t base_us = 0;
uint32_t base_count = 0;
uint32_t frozen_count = 0;  // the count while stopped

// The real-time clock's periodic rate: 32768 Hz >> (code - 1) for codes 3 to 15; codes 1 and 2
// give 256 and 128 Hz as the chip does; 0 (and anything that is not a rate) turns it off.
uint64_t rate_frequency(int16_t rate) {
    if (rate == 1) return 256;
    if (rate == 2) return 128;
    if (rate >= 3 && rate <= 15) return 65536u >> rate;
    return 0;
}

// Whole periods in `elapsed_us` at `per_second` (no overflow for any realistic run time).
uint64_t periods_in(uint64_t elapsed_us, uint64_t per_second) {
    return elapsed_us / kMicrosPerSecond * per_second +
           elapsed_us % kMicrosPerSecond * per_second / kMicrosPerSecond;
}

// The earliest elapsed time in which `periods` whole periods have passed.
uint64_t time_of_periods(uint64_t periods, uint64_t per_second) {
    return periods / per_second * kMicrosPerSecond +
           (periods % per_second * kMicrosPerSecond + per_second - 1) / per_second;
}

uint64_t periods_now() {
    const uint64_t now = platform_now_us();
    return now > base_us ? periods_in(now - base_us, ticks_per_second) : 0;
}

}  // namespace

void start_clock(int16_t rate) {
    base_count = tick_count();
    base_us = platform_now_us();
    ticks_per_second = rate_frequency(rate);
    running = true;
}

void stop_clock() {
    frozen_count = tick_count();
    running = false;
}

uint32_t tick_count() {
    if (!running) return frozen_count;
    if (ticks_per_second == 0) return base_count;
    return static_cast<uint32_t>(base_count + periods_now());
}

uint64_t time_of_tick(uint32_t tick) {
    if (!running || ticks_per_second == 0) return kNoWake;
    const uint64_t periods = periods_now();
    const uint32_t distance = tick - static_cast<uint32_t>(base_count + periods);
    return base_us + time_of_periods(periods + distance, ticks_per_second);
}

void wait_frame(int16_t ticks) {
    for (;;) {
        const uint32_t difference = tick_count() - last_frame_tick;
        uint32_t goal = last_frame_tick + static_cast<uint32_t>(ticks > 0 ? ticks : 0);
        if ((difference & 0x80000000u) == 0) {
            // The count has passed last_frame_tick by 65536 or more: long overdue.
            if ((difference >> 16) != 0) break;
            if (static_cast<int>(difference & 0xFFFFu) >= ticks) break;
        } else if (ticks <= 0) {
            // Behind last_frame_tick: the wait ends when the count catches up with it.
            goal = last_frame_tick;
        }
        idle_pass(time_of_tick(goal));
    }
    last_frame_tick = tick_count();
}

void set_tick_count(uint32_t value) {
    base_count = value;
    frozen_count = value;
    base_us = platform_now_us();
}

void reset_clock() {
    ticks_per_frame = 0;
    running = false;
    ticks_per_second = 0;
    base_us = 0;
    base_count = 0;
    frozen_count = 0;
    last_frame_tick = 0;
}

}  // namespace hw
