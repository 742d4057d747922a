// editor/tick_end.h -- how every tick of both modes ends: the picture shown at the retrace, the
// frame counter and the mode's own line on top.
#pragma once

namespace editor {

// Waits for the retrace, presents the work canvas, draws the frame counter and then
// `draw_mode_line`. Returns kStayInMode, what such a tick returns.
int end_tick(void (*draw_mode_line)());

}  // namespace editor
