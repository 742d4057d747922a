// sprite/frame_operations.h -- the operations that change the shape of the sprite or fill a
// frame: add, insert, delete, page, clear, copy a box of pixels in. They ask nothing; the
// commands of editor/ ask first and call them.
#pragma once

#include "hw/video.h"
#include "sprite/frame_table.h"

namespace sprite {

// A box on a 320 x 200 canvas, corners inclusive, x1 <= x2 and y1 <= y2.
struct Box {
    int x1, y1, x2, y2;
};

// True when frame_count and current_frame lie in their ranges.
bool table_in_range();
// True when no frame can be added (all 99 slots in use).
inline bool table_full() {
    return frame_count >= kSlotCount;
}

// One more frame at the end, with the record its slot kept.
void add_frame();
// The next frame (PgUp) or the previous one (PgDn), when there is one.
void page_up();
void page_down();
// Every slot empty with a zero record; one frame, the current one.
void clear_sprite();
// Deletes the current frame; the frames behind it move one slot down. The last frame's record
// stays in its slot (add_frame brings it back). False, the sprite as it was, when memory for a
// move cannot be had.
bool delete_current_frame();
// Opens an empty frame at the current one; the frames from it on move one slot up. False, the
// sprite as it was, when memory for a move cannot be had.
bool insert_frame_at_current();

// Every frame's offset moves by (dx, dy): the whole animation against the anchor.
void shift_all_offsets(int dx, int dy);
// Every frame gets the hit box of frame `slot` at the same place relative to the anchor, each
// frame's corners counted from its own offset.
void copy_hit_box_to_all(int slot);

// Corners (ax, ay) and (bx, by) in either order, either of them possibly off the canvas: the part
// of the box that lies on the canvas, in `box`. False when none of it does.
bool clip_box(int ax, int ay, int bx, int by, Box& box);
// Gives slot `slot` a new block holding the box's pixels of `source` and a record of the box's
// size whose hit box is the whole image. False, the slot as it was, when memory cannot be had.
bool copy_box_to_frame(const hw::Canvas& source, const Box& box, int slot);

}  // namespace sprite
