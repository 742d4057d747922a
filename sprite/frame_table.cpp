// TEMPORARY STUB -- replaced by the real implementation.
#include "sprite/frame_table.h"
namespace sprite {
std::array<FrameRecord, kSlotCount> frame_records{};
std::array<std::vector<uint8_t>, kSlotCount> frame_blocks{};
int16_t frame_count = 1;
int8_t current_frame = 0;
void release_image(int) {}
bool move_frame(int, int) { return false; }
bool frame_table_valid() { return true; }
void reset_frame_table() {}
}
