// editor/capture_pointer.h -- capture mode's mouse: a left drag marks the box as the first two
// ENTERs do, a click inside the placed box captures it as the third does.
#pragma once

namespace editor {

// Once a tick, before the keys' box state machine: the presses, drags and releases of the left
// button since the last tick, in the order they happened.
void capture_pointer();

// Back to the state at program start: no drag, no click waiting.
void reset_capture_pointer();

}  // namespace editor
