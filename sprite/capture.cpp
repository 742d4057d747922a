// sprite/capture.cpp -- copying the box marked on the background picture into the current frame,
// with the overwrite question and the confirmation screen.
#include "sprite/capture.h"

#include <algorithm>
#include <new>

#include "editor/capture_mode.h"
#include "editor/prompts.h"
#include "gfx/canvas.h"
#include "hw/keyboard.h"
#include "hw/text.h"
#include "sprite/frame_table.h"

namespace sprite {

namespace {

struct Box {
    int x1, y1, x2, y2;  // on the canvas, x1 <= x2 and y1 <= y2
};

// Capture mode lets the second corner pass left of or above the first and either corner leave
// the canvas: take the corners in order and keep the part that lies on the canvas. False when
// none of the box does.
bool box_on_canvas(Box& box) {
    const int x1 = std::min(editor::cursor_x, editor::box_x2);
    const int x2 = std::max(editor::cursor_x, editor::box_x2);
    const int y1 = std::min(editor::cursor_y, editor::box_y2);
    const int y2 = std::max(editor::cursor_y, editor::box_y2);
    box.x1 = std::max(x1, 0);
    box.y1 = std::max(y1, 0);
    box.x2 = std::min(x2, hw::kScreenWidth - 1);
    box.y2 = std::min(y2, hw::kScreenHeight - 1);
    return box.x1 <= box.x2 && box.y1 <= box.y2;
}

}  // namespace

void capture_frame() {
    if (current_frame < 0 || current_frame >= kSlotCount || !gfx::background_canvas) return;
    Box box{};
    if (!box_on_canvas(box)) {
        editor::error_beep();
        return;
    }
    const auto slot = static_cast<size_t>(current_frame);
    const int width = box.x2 - box.x1 + 1;
    const int height = box.y2 - box.y1 + 1;

    if (has_image(current_frame)) {
        hw::key_pressed[hw::scan::kY] = 0;
        hw::key_pressed[hw::scan::kN] = 0;
        hw::key_pressed[hw::scan::kEsc] = 0;
        editor::error_beep();
        editor::draw_frame_counter();
        hw::move_text_cursor(3, 11);
        hw::print_text("Sprite Image is already EXIST");
        hw::move_text_cursor(3, 12);
        hw::print_text("Do you want to OVERWRITE?(Y/N)");
        if (!editor::confirm(false, editor::kNoLatch)) return;
    }

    // The new block is had before the old one goes: when memory runs out the frame keeps its
    // image and record.
    std::vector<uint8_t> block;
    try {
        block = new_block(static_cast<size_t>(width) * static_cast<size_t>(height));
    } catch (const std::bad_alloc&) {
        editor::error_beep();
        return;
    }
    const hw::Canvas& background = *gfx::background_canvas;
    auto out = block.begin();
    for (int y = box.y1; y <= box.y2; ++y) {
        const auto row = background.begin() + y * hw::kScreenWidth;
        out = std::copy(row + box.x1, row + box.x2 + 1, out);
    }
    frame_blocks[slot] = std::move(block);
    FrameRecord& record = frame_records[slot];
    record = FrameRecord{};
    record.width = static_cast<int16_t>(width);
    record.height = static_cast<int16_t>(height);
    record.hx2 = static_cast<int16_t>(width - 1);
    record.hy2 = static_cast<int16_t>(height - 1);

    // The image alone on colour 0 where the box was; presented at once, no retrace wait.
    if (gfx::work_canvas) {
        gfx::fill_canvas(*gfx::work_canvas, 0);
        gfx::blit_transparent(static_cast<int16_t>(box.x1), static_cast<int16_t>(box.y1),
                              record.width, record.height, *gfx::work_canvas,
                              frame_blocks[slot].data());
        gfx::present();
    }
    editor::success_beep();
    hw::move_text_cursor(2, 20);
    hw::print_text("Transpered to %d/%d frame successfuly!", current_frame + 1,
                   static_cast<int>(frame_count));
    editor::wait_any_key();
    if (gfx::work_canvas) {
        gfx::copy_canvas(*gfx::work_canvas, background);
        gfx::present();
    }
}

}  // namespace sprite
