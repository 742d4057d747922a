// TEMPORARY STUB -- replaced by the real implementation.
#include "sprite/capture.h"
namespace sprite {
void capture_frame() {}
}
