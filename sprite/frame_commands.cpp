// TEMPORARY STUB -- replaced by the real implementation.
#include "sprite/frame_commands.h"
namespace sprite {
void add_frame() {}
void page_frames() {}
void new_sprite() {}
void delete_frame() {}
void insert_frame() {}
}
