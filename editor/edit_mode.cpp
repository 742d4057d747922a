// editor/edit_mode.cpp -- edit mode: the current frame at the anchor, its offset and hit box moved
// with the keys 1 to 4 and the arrows, the blinking overlay and the info line.
#include "editor/edit_mode.h"

#include <cstddef>

#include "editor/capture_mode.h"
#include "editor/frame_commands.h"
#include "editor/help.h"
#include "editor/move.h"
#include "editor/prompts.h"
#include "gfx/canvas.h"
#include "hw/clock.h"
#include "hw/keyboard.h"
#include "hw/text.h"
#include "hw/video.h"
#include "sprite/frame_table.h"

namespace editor {

int16_t anchor_x = 50;
int16_t anchor_y = 50;
int16_t show_info = 1;
uint8_t bg_color = 8;
int16_t blink_phase = 1;

namespace {

using hw::key_held;
using hw::key_pressed;

constexpr uint8_t kLastBgColor = 16;  // Backspace runs through 0..16: 17 values
constexpr uint8_t kCrosshairColor = 1;
constexpr uint8_t kHitBoxColor = 5;

bool held(uint8_t code) {
    return key_held[code] != 0;
}

// The current frame's slot, read anew at every use: the frame commands can change it mid-tick.
// -1 when current_frame is outside the table.
int current_slot() {
    const int slot = sprite::current_frame;
    return slot >= 0 && slot < sprite::kSlotCount ? slot : -1;
}

bool current_has_image() {
    const int slot = current_slot();
    return slot >= 0 && sprite::has_image(slot);
}

sprite::FrameRecord& current_record() {
    return sprite::frame_records[static_cast<size_t>(current_slot())];
}

int16_t add16(int16_t a, int16_t b) {
    return static_cast<int16_t>(a + b);
}

void move_anchor() {
    speed_and_step_keys();
    if (held(hw::scan::k1) || held(hw::scan::k2) || held(hw::scan::k3) || held(hw::scan::k4)) {
        return;
    }
    MoveTargets targets;
    targets.x[0] = &anchor_x;
    targets.y[0] = &anchor_y;
    move_by_arrows(anchor_x, anchor_y, targets);
}

// The offset and hit-box routines all test the anchor, which stands still while 1..4 are held.
void move_frame_fields(sprite::FrameRecord& r) {
    speed_and_step_keys();
    if (held(hw::scan::k1)) {
        MoveTargets t;
        t.x[0] = &r.rx;
        t.y[0] = &r.ry;
        move_by_arrows(anchor_x, anchor_y, t);
    }
    // The three hit-box routines share one run of the speed and step keys.
    speed_and_step_keys();
    if (held(hw::scan::k2)) {
        MoveTargets t;
        t.x[0] = &r.hx1;
        t.x[1] = &r.hx2;
        t.y[0] = &r.hy1;
        t.y[1] = &r.hy2;
        move_by_arrows(anchor_x, anchor_y, t);
    }
    if (held(hw::scan::k3)) {
        MoveTargets t;
        t.x[0] = &r.hx1;
        t.y[0] = &r.hy1;
        move_by_arrows(anchor_x, anchor_y, t);
    }
    if (held(hw::scan::k4)) {
        MoveTargets t;
        t.x[0] = &r.hx2;
        t.y[0] = &r.hy2;
        move_by_arrows(anchor_x, anchor_y, t);
    }
}

// The image over a rectangle of bg_color, so its transparent pixels show that colour.
void draw_current_frame() {
    if (!current_has_image() || !gfx::work_canvas) return;
    const int slot = current_slot();
    const sprite::FrameRecord& r = current_record();
    const auto& block = sprite::frame_blocks[static_cast<size_t>(slot)];
    // A block must hold the whole width x height image before it is read.
    if (r.width <= 0 || r.height <= 0 || block.size() < size_t{sprite::block_size(r)}) return;
    const int16_t x = add16(anchor_x, r.rx);
    const int16_t y = add16(anchor_y, r.ry);
    gfx::fill_rect(x, y, r.width, r.height, bg_color);
    gfx::blit_transparent(x, y, r.width, r.height, *gfx::work_canvas, block.data());
}

// Crosshair on the anchor and the hit box, on every second tick the overlay runs.
void draw_overlay() {
    blink_phase = blink_phase == 0 ? 1 : 0;
    if (blink_phase == 0 || !gfx::work_canvas || current_slot() < 0) return;
    const sprite::FrameRecord& r = current_record();
    gfx::draw_crosshair(anchor_x, anchor_y, kCrosshairColor);
    const int16_t x = add16(anchor_x, r.rx);
    const int16_t y = add16(anchor_y, r.ry);
    gfx::draw_rect(add16(x, r.hx1), add16(y, r.hy1), add16(x, r.hx2), add16(y, r.hy2),
                   kHitBoxColor);
}

void draw_info_line() {
    if (!current_has_image()) {
        hw::move_text_cursor(19, 13);
        hw::print_text("NULL");
        return;
    }
    const sprite::FrameRecord& r = current_record();
    hw::move_text_cursor(1, 25);
    hw::print_text("RXY(%d,%d) HXY(%d,%d)(%d,%d)", int{r.rx}, int{r.ry}, int{r.hx1}, int{r.hy1},
                   int{r.hx2}, int{r.hy2});
}

}  // namespace

int edit_tick() {
    // Alt+X comes before everything, F10 included.
    if (held(hw::scan::kAlt) && held(hw::scan::kX)) return 0;
    if (key_pressed[hw::scan::kF10] != 0) {
        clear_switch_latches();
        return 1;
    }
    if (key_pressed[hw::scan::kF8] != 0) {
        key_pressed[hw::scan::kF8] = 0;
        show_info = show_info == 0 ? 1 : 0;
    }
    if (key_pressed[hw::scan::kBackspace] != 0) {
        key_pressed[hw::scan::kBackspace] = 0;
        bg_color = bg_color < kLastBgColor ? static_cast<uint8_t>(bg_color + 1) : 0;
    }
    if (key_pressed[hw::scan::kF1] != 0) {
        show_help();
        // Cleared only now, so an F1 pressed while the pages were shown is dropped.
        key_pressed[hw::scan::kF1] = 0;
    }
    if (held(hw::scan::kAlt) && held(hw::scan::kN)) editor::new_sprite();

    move_anchor();
    if (current_has_image()) move_frame_fields(current_record());

    editor::add_frame();
    editor::page_frames();
    editor::delete_frame();
    editor::insert_frame();

    if (gfx::work_canvas) gfx::fill_canvas(*gfx::work_canvas, 0);
    draw_current_frame();
    if (show_info == 1) draw_overlay();

    hw::wait_retrace();
    if (gfx::work_canvas) gfx::present();
    draw_frame_counter();
    draw_info_line();
    return kStayInMode;
}

int16_t run_edit_mode() {
    for (;;) {
        const int result = edit_tick();
        if (result != kStayInMode) return static_cast<int16_t>(result);
        hw::wait_frame(hw::ticks_per_frame);
    }
}

void reset_edit_mode() {
    anchor_x = 50;
    anchor_y = 50;
    show_info = 1;
    bg_color = 8;
    blink_phase = 1;
}

}  // namespace editor
