// TEMPORARY STUB -- replaced by the real implementation.
#include "hw/clock.h"
namespace hw {
int16_t ticks_per_frame = 0;
uint32_t last_frame_tick = 0;
void start_clock(int16_t) {}
void stop_clock() {}
uint32_t tick_count() { return 0; }
void wait_frame(int16_t) {}
uint64_t time_of_tick(uint32_t) { return 0; }
void set_tick_count(uint32_t) {}
void reset_clock() {}
}
