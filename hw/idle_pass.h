// hw/idle_pass.h -- one pass of every waiting loop: the platform's idle hook, woken also for the
// end of a short beep.
#pragma once

#include <cstdint>

namespace hw {

// One pass of a waiting loop: the platform's idle hook, woken for the end of a short beep too,
// which then ends on time whatever the program waits for.
void idle_pass(uint64_t wake_at_us);

}  // namespace hw
