// editor/unsaved_question.h -- the question before work that is not saved goes (Alt+X, the
// window's close, L, Alt+N, a sprite opened from outside).
#pragma once

namespace editor {

// True when the work may go: nothing unsaved, N (discard), or Y and the S command saved it.
// False after ESC, or when the save was cancelled or failed: nothing is to be done then.
bool may_discard_sprite();

}  // namespace editor
