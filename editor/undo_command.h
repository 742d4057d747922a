// editor/undo_command.h -- Ctrl+Z undoes a step, Ctrl+Y (or Ctrl+Shift+Z) redoes it, in both
// modes; the screen names the step for a moment, and the short beep says there was none.
#pragma once

namespace editor {

// Acts on the keys' presses (a tick of either mode calls it before it draws).
void undo_keys();
// The line naming the step last undone or redone, for one second after it (end of a tick).
void draw_step_message();
// Back to the state at program start.
void reset_undo_command();

}  // namespace editor
