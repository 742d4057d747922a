// editor/capture_pointer.h -- capture mode's mouse: a left drag marks the box as the first two
// ENTERs do, a click inside the placed box captures it as the third does; a right drag pans.
#pragma once

namespace editor {

// Once a tick, before the keys' box state machine and before the cursor and box are drawn: the
// presses, drags and releases of both buttons since the last tick, in the order they happened.
void capture_pointer();

// Back to the state at program start: no drag, no click waiting.
void reset_capture_pointer();

}  // namespace editor
