// TEMPORARY STUB -- replaced by the real implementation.
#include "hw/sound.h"
namespace hw {
void tone_on(uint16_t) {}
void tone_off() {}
void delay_ms(uint16_t) {}
}
