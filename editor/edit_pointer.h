// editor/edit_pointer.h -- edit mode's mouse: a left drag moves the frame's offset or a corner of
// its hit box, a right drag the anchor, as the keys 1 to 4 and the arrows do.
#pragma once

namespace editor {

// Once a tick, after the keys' moves: the drags of both buttons since the last tick.
void edit_pointer();
// Drops any drag and whatever the mouse latched (playback reads no mouse).
void end_edit_pointer();

}  // namespace editor
