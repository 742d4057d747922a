// editor/capture_command.h -- copying the box marked on the background picture into the current
// frame, with the overwrite question and the confirmation screen.
#pragma once

namespace editor {

// Takes the box (cursor_x, cursor_y)-(box_x2, box_y2) of capture mode from the background
// canvas into the current frame, asking first when the frame already has an image.
void capture_frame();

}  // namespace editor
