// editor/capture_command.cpp -- copying the box marked on the background picture into the current
// frame, with the overwrite question and the confirmation screen.
#include "editor/capture_command.h"

#include "editor/capture_mode.h"
#include "editor/history.h"
#include "editor/prompts.h"
#include "gfx/canvas.h"
#include "hw/keyboard.h"
#include "hw/text.h"
#include "sprite/frame_operations.h"
#include "sprite/frame_table.h"

namespace editor {

void capture_frame() {
    using sprite::current_frame;
    if (current_frame < 0 || current_frame >= sprite::kSlotCount || !gfx::background_canvas) return;
    // Capture mode lets the second corner pass left of or above the first and either corner
    // leave the canvas: the part on the canvas is taken.
    sprite::Box box{};
    if (!sprite::clip_box(cursor_x, cursor_y, box_x2, box_y2, box)) {
        error_beep();
        return;
    }

    if (sprite::has_image(current_frame)) {
        hw::key_pressed[hw::scan::kY] = 0;
        hw::key_pressed[hw::scan::kN] = 0;
        hw::key_pressed[hw::scan::kEsc] = 0;
        error_beep();
        draw_frame_counter();
        hw::move_text_cursor(3, 11);
        hw::print_text("Sprite Image is already EXIST");
        hw::move_text_cursor(3, 12);
        hw::print_text("Do you want to OVERWRITE?(Y/N)");
        if (!confirm(false, kNoLatch)) return;
    }

    const hw::Canvas& background = *gfx::background_canvas;
    note_change("Capture");
    if (!sprite::copy_box_to_frame(background, box, current_frame)) {
        error_beep();
        return;
    }
    const auto slot = static_cast<size_t>(current_frame);
    const sprite::FrameRecord& record = sprite::frame_records[slot];

    // The image alone on colour 0 where the box was; presented at once, no retrace wait.
    if (gfx::work_canvas) {
        gfx::fill_canvas(*gfx::work_canvas, 0);
        gfx::blit_transparent(static_cast<int16_t>(box.x1), static_cast<int16_t>(box.y1),
                              record.width, record.height, *gfx::work_canvas,
                              sprite::frame_blocks[slot].data());
        gfx::present();
    }
    success_beep();
    hw::move_text_cursor(2, 20);
    hw::print_text("Transpered to %d/%d frame successfuly!", current_frame + 1,
                   static_cast<int>(sprite::frame_count));
    wait_any_key();
    if (gfx::work_canvas) {
        gfx::copy_canvas(*gfx::work_canvas, background);
        gfx::present();
    }
}

}  // namespace editor
