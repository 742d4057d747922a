// TEMPORARY STUB -- replaced by the real implementation.
#include "hw/text.h"
namespace hw {
const uint8_t kFont8x8[128][8] = {};
}
