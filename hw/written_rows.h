// hw/written_rows.h -- which rows of display memory and of the canvases were written, so that a
// copy between two pictures that are mostly alike, and the window's look for changes, go over
// those rows only. Between two frames of an idle editor only the cursor and the status line are
// drawn again; going over every byte of five 64000-byte pictures a frame cost more than the
// frame's own work, since after the frame wait they are no longer in the caches.
//
// The rule that makes this hold: whatever writes the pixels of a canvas or of display memory, or
// the role plane beside them, says which rows it wrote. The drawing routines, the text overlay
// and the mode switch do; so must code that writes a canvas's bytes itself (a picture decoded
// into the background canvas, say). With FERNLEAF_CHECK_ROWS=1 in the environment (the tests set
// it), every copy and look that relied on the rows is checked against all 64000 bytes, and a
// write that went unsaid stops the program with a message.
#pragma once

#include <bitset>

#include "hw/pixels.h"
#include "hw/roles.h"

namespace hw {

using Rows = std::bitset<kScreenHeight>;

// Rows first_row .. first_row + row_count - 1 of `canvas` (its pixels, its role plane or both)
// were written; rows off the canvas are left out.
void note_rows_written(const Canvas& canvas, int first_row, int row_count);
// Every row of `canvas` was written.
void note_canvas_written(const Canvas& canvas);

// Rows of display memory (or of its role plane) written since the window last looked, and the
// window's word that what it shows now matches display memory in every row.
const Rows& screen_rows_written();
void note_screen_seen();

// Makes `destination` equal to `source`, and the role plane `to` (when given) equal to `from`, or
// all kNone when `from` is null; after a copy between the same two, only the rows that may
// differ are looked at, and only those that do differ are written.
void copy_tracked(Canvas& destination, RolePlane* to, const Canvas& source, const RolePlane* from);

// Canvases come and go with the shell: nothing known of any pair survives that.
void forget_copies();

// True when FERNLEAF_CHECK_ROWS=1: the copies and the window then check every byte.
bool checking_rows();
// Stops the program, naming what differed where the rows said nothing had changed.
[[noreturn]] void report_unnoted_write(const char* where);

}  // namespace hw
