// hw/idle_pass.cpp -- one pass of every waiting loop.
#include "hw/idle_pass.h"

#include <algorithm>

#include "hw/platform.h"
#include "hw/sound.h"

namespace hw {

void idle_pass(uint64_t wake_at_us) {
    platform_idle(std::min(wake_at_us, short_beep_end_us()));
    end_short_beep_if_due();
}

}  // namespace hw
