// editor/tick_end.cpp -- the end of a tick of either mode.
#include "editor/tick_end.h"

#include "editor/capture_mode.h"
#include "editor/prompts.h"
#include "editor/undo_command.h"
#include "gfx/canvas.h"
#include "hw/video.h"

namespace editor {

int end_tick(void (*draw_mode_line)()) {
    hw::wait_retrace();
    if (gfx::work_canvas) gfx::present();
    draw_frame_counter();
    if (draw_mode_line != nullptr) draw_mode_line();
    draw_step_message();
    return kStayInMode;
}

}  // namespace editor
