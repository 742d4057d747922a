// hw/clock.h -- the 256 Hz frame clock. The PC counted periodic interrupts of the real-time
// clock (rate code 8: 32768 Hz >> 7); here the count is derived from the backend's monotonic time
// as whole periods since start_clock().
#pragma once

#include <cstdint>

namespace hw {

inline constexpr int16_t frame_rate = 20;  // frames a second asked for
// 256 / frame_rate = 12, set by start-up; 12/256 s = 46.875 ms a frame.
extern int16_t ticks_per_frame;
// tick_count() as it was when the previous wait_frame() returned; 0 at program start.
extern uint32_t last_frame_tick;

// Starts counting at 65536 >> rate ticks a second (rate 8: 256).
void start_clock(int16_t rate);
// Stops the count where it is.
void stop_clock();
// Ticks since start_clock(); never goes backwards.
uint32_t tick_count();
// Returns once `ticks` ticks have passed since the previous wait_frame() returned (difference
// taken modulo 2^32); the first call returns at once. Gives up the processor while it waits.
void wait_frame(int16_t ticks);

// The backend time (microseconds) at which tick_count() first reads `tick`, assuming the clock
// runs; used as the wake-up hint of the waiting loops.
uint64_t time_of_tick(uint32_t tick);

// For tests: make tick_count() read `value` now (the count then goes on from there).
void set_tick_count(uint32_t value);
// Back to the state at program start: stopped, count 0, last_frame_tick 0, ticks_per_frame 0.
void reset_clock();

}  // namespace hw
