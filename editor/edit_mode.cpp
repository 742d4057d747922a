// editor/edit_mode.cpp -- edit mode: the current frame at the anchor, its offset and hit box moved
// with the keys 1 to 4 and the arrows, the blinking overlay and the info line.
#include "editor/edit_mode.h"

#include <cstddef>

#include "editor/capture_mode.h"
#include "editor/edit_pointer.h"
#include "editor/file_commands.h"
#include "editor/frame_commands.h"
#include "editor/help.h"
#include "editor/history.h"
#include "editor/move.h"
#include "editor/preview.h"
#include "editor/prompts.h"
#include "editor/tick_end.h"
#include "editor/undo_command.h"
#include "gfx/canvas.h"
#include "hw/clock.h"
#include "hw/close_request.h"
#include "hw/keyboard.h"
#include "hw/text.h"
#include "hw/video.h"
#include "sprite/frame_operations.h"
#include "sprite/frame_table.h"

namespace editor {

namespace {

// Edit mode's state at program start.
constexpr int16_t kStartAnchor = 50;
constexpr int16_t kStartShowInfo = 1;
constexpr uint8_t kStartBgColor = 8;
constexpr int16_t kStartBlinkPhase = 1;

}  // namespace

int16_t anchor_x = kStartAnchor;
int16_t anchor_y = kStartAnchor;
int16_t show_info = kStartShowInfo;
uint8_t bg_color = kStartBgColor;
int16_t blink_phase = kStartBlinkPhase;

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
    if (held(hw::scan::k1) || held(hw::scan::k2) || held(hw::scan::k3) || held(hw::scan::k4) ||
        held(hw::scan::k5)) {
        return;
    }
    MoveTargets targets;
    targets.x[0] = &anchor_x;
    targets.y[0] = &anchor_y;
    move_by_arrows(anchor_x, anchor_y, targets);
}

// The offset and hit-box routines all test the anchor, which stands still while 1..4 are held.
void move_frame_fields(sprite::FrameRecord& r) {
    // However long the keys stay down, one move is one step.
    if (held(hw::scan::k1)) note_held_change("Offset move");
    if (held(hw::scan::k5)) note_held_change("Move all frames");
    if (held(hw::scan::k2) || held(hw::scan::k3) || held(hw::scan::k4)) {
        note_held_change("Hit box move");
    }
    speed_and_step_keys();
    if (held(hw::scan::k1)) {
        MoveTargets t;
        t.x[0] = &r.rx;
        t.y[0] = &r.ry;
        move_by_arrows(anchor_x, anchor_y, t);
    }
    if (held(hw::scan::k5)) {
        // As 1 moves this frame's offset, 5 moves every frame's by the same step.
        int16_t dx = 0;
        int16_t dy = 0;
        MoveTargets t;
        t.x[0] = &dx;
        t.y[0] = &dy;
        move_by_arrows(anchor_x, anchor_y, t);
        if (dx != 0 || dy != 0) sprite::shift_all_offsets(dx, dy);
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

// The ghost of the onion skin: the frame's visible pixels, at its own offset from the anchor,
// on every other pixel of a checkerboard so that the frame drawn over it stays readable.
void draw_ghost(int slot) {
    if (slot < 0 || slot >= sprite::kSlotCount || !sprite::has_image(slot)) return;
    const sprite::FrameRecord& r = sprite::frame_records[static_cast<size_t>(slot)];
    const auto& block = sprite::frame_blocks[static_cast<size_t>(slot)];
    if (r.width <= 0 || r.height <= 0 || block.size() < size_t{sprite::block_size(r)}) return;
    hw::Layer& canvas = *gfx::work_canvas;
    const int left = anchor_x + r.rx;
    const int top = anchor_y + r.ry;
    for (int j = 0; j < r.height; ++j) {
        const int y = top + j;
        if (y < 0 || y > hw::kLastRow) continue;
        for (int i = 0; i < r.width; ++i) {
            const int x = left + i;
            if (x < 0 || x > hw::kLastColumn || ((x + y) & 1) != 0) continue;
            if (block[static_cast<size_t>(j) * static_cast<size_t>(r.width) + i] == 0) continue;
            canvas[static_cast<size_t>(y * hw::kScreenWidth + x)] = kOnionColor;
            canvas.roles[static_cast<size_t>(y * hw::kScreenWidth + x)] = hw::Role::kOnionSkin;
        }
    }
}

// The image over a rectangle of bg_color, so its transparent pixels show that colour; with the
// onion skin on, the ghost of `ghost` goes between the two.
void draw_frame(int slot, int ghost) {
    if (!gfx::work_canvas) return;
    const bool image = slot >= 0 && sprite::has_image(slot);
    const sprite::FrameRecord& r = sprite::frame_records[static_cast<size_t>(image ? slot : 0)];
    const auto& block = sprite::frame_blocks[static_cast<size_t>(image ? slot : 0)];
    // A block must hold the whole width x height image before it is read.
    const bool whole =
        image && r.width > 0 && r.height > 0 && block.size() >= size_t{sprite::block_size(r)};
    const int16_t x = add16(anchor_x, r.rx);
    const int16_t y = add16(anchor_y, r.ry);
    if (whole) gfx::fill_rect(x, y, r.width, r.height, bg_color);
    if (onion_skin) draw_ghost(ghost);
    if (whole) gfx::blit_transparent(x, y, r.width, r.height, *gfx::work_canvas, block.data());
}

void draw_current_frame() {
    const int slot = current_slot();
    draw_frame(slot, slot >= 0 ? onion_frame_of(slot) : -1);
}

// Crosshair on the anchor and the frame's hit box.
void draw_crosshair_and_hit_box(int slot) {
    if (!gfx::work_canvas || slot < 0) return;
    const sprite::FrameRecord& r = sprite::frame_records[static_cast<size_t>(slot)];
    gfx::draw_crosshair(anchor_x, anchor_y, kCrosshairColor, hw::Role::kCrosshair);
    const int16_t x = add16(anchor_x, r.rx);
    const int16_t y = add16(anchor_y, r.ry);
    gfx::draw_rect(add16(x, r.hx1), add16(y, r.hy1), add16(x, r.hx2), add16(y, r.hy2), kHitBoxColor,
                   hw::Role::kHitBox);
}

// The overlay blinks: drawn on every second tick it runs.
void draw_overlay() {
    blink_phase = blink_phase == 0 ? 1 : 0;
    if (blink_phase == 0) return;
    draw_crosshair_and_hit_box(current_slot());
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

// While playing only Space and ESC (stop), = and - (rate) and O (onion skin) are read; every
// other command's press is dropped so that none acts once play stops.
void drop_other_presses() {
    for (int code = 0; code < hw::kKeyCount; ++code) {
        if (code == hw::scan::kSpace || code == hw::scan::kEsc || code == hw::scan::kEquals ||
            code == hw::scan::kMinus || code == hw::scan::kO || code == hw::scan::kF10) {
            continue;
        }
        key_pressed[static_cast<size_t>(code)] = 0;
    }
}

bool take_press(uint8_t code) {
    if (key_pressed[code] == 0) return false;
    key_pressed[code] = 0;
    return true;
}

void change_rate(int step) {
    const int shown = preview_frame_shown();
    const int rate = preview_rate + step;
    if (rate < kPreviewMinRate || rate > kPreviewMaxRate) return;
    // From the frame shown now at the new rate, so the change does not jump.
    preview_rate = static_cast<int16_t>(rate);
    preview_start_frame = static_cast<int16_t>(shown);
    preview_start_tick = hw::tick_count();
}

void toggle_onion_skin() {
    if (take_press(hw::scan::kO)) onion_skin = !onion_skin;
}

}  // namespace

int edit_tick();

namespace {

int play_tick() {
    drop_other_presses();
    end_edit_pointer();
    const bool stop = take_press(hw::scan::kSpace);
    if (take_press(hw::scan::kEsc) || stop) {
        stop_preview();
        return edit_tick();  // this tick as edit mode draws the frame it stopped on
    }
    if (take_press(hw::scan::kEquals)) change_rate(+1);
    if (take_press(hw::scan::kMinus)) change_rate(-1);
    toggle_onion_skin();

    const int shown = preview_frame_shown();
    if (gfx::work_canvas) gfx::fill_canvas(*gfx::work_canvas, 0);
    draw_frame(shown, onion_frame_of(shown));
    // Steady while playing: the overlay does not blink.
    if (show_info == 1) draw_crosshair_and_hit_box(shown);

    hw::wait_retrace();
    if (gfx::work_canvas) gfx::present();
    hw::move_text_cursor(30, 1);
    hw::print_text("%d/%d Frame", shown + 1, int{sprite::frame_count});
    if (!sprite::has_image(shown)) {
        hw::move_text_cursor(19, 13);
        hw::print_text("NULL");
    }
    hw::move_text_cursor(1, 25);
    hw::print_text("PLAY %d FPS", int{preview_rate});
    return kStayInMode;
}

}  // namespace

int edit_tick() {
    // Alt+X comes before everything, F10 included; both stop a playback on the frame shown.
    if (hw::close_requested || (held(hw::scan::kAlt) && held(hw::scan::kX))) {
        stop_preview();
        if (may_quit()) return 0;
    }
    if (key_pressed[hw::scan::kF10] != 0) {
        stop_preview();
        clear_switch_latches();
        return 1;
    }
    if (preview_playing) return play_tick();
    if (take_press(hw::scan::kSpace)) {
        // Presses of = - ESC made before play are not its rate changes or stop.
        key_pressed[hw::scan::kEquals] = 0;
        key_pressed[hw::scan::kMinus] = 0;
        key_pressed[hw::scan::kEsc] = 0;
        start_preview();
        return play_tick();
    }
    toggle_onion_skin();
    if (key_pressed[hw::scan::kF8] != 0) {
        key_pressed[hw::scan::kF8] = 0;
        show_info = show_info == 0 ? 1 : 0;
    }
    if (key_pressed[hw::scan::kBackspace] != 0) {
        key_pressed[hw::scan::kBackspace] = 0;
        bg_color = bg_color < kLastBgColor ? static_cast<uint8_t>(bg_color + 1) : 0;
    }
    file_command_keys(CommandScreen::kEditMode);
    if (key_pressed[hw::scan::kF1] != 0) {
        show_help();
        // Cleared only now, so an F1 pressed while the pages were shown is dropped.
        key_pressed[hw::scan::kF1] = 0;
    }
    if (held(hw::scan::kAlt) && held(hw::scan::kN)) editor::new_sprite();
    if (take_press(hw::scan::kC)) copy_hit_box_command();
    undo_keys();

    move_anchor();
    if (current_has_image()) move_frame_fields(current_record());
    edit_pointer();

    editor::add_frame();
    editor::page_frames();
    editor::delete_frame();
    editor::insert_frame();

    if (gfx::work_canvas) gfx::fill_canvas(*gfx::work_canvas, 0);
    draw_current_frame();
    if (show_info == 1) draw_overlay();

    return end_tick(draw_info_line);
}

void draw_edit_screen() {
    if (!gfx::work_canvas) return;
    gfx::fill_canvas(*gfx::work_canvas, 0);
    draw_current_frame();
    // The overlay as the last tick left it, without a blink of its own.
    if (show_info == 1 && blink_phase == 1) draw_crosshair_and_hit_box(current_slot());
}

void enter_edit_mode() {
    // An O pressed in capture mode, where nothing reads it, is not an onion-skin switch here;
    // nor are G and K pressed here, where nothing reads them, a grid cut or key colour there.
    key_pressed[hw::scan::kO] = 0;
    key_pressed[hw::scan::kG] = 0;
    key_pressed[hw::scan::kK] = 0;
    // Nor is a drag or click begun there one of this mode's.
    end_edit_pointer();
}

void reset_edit_mode() {
    anchor_x = kStartAnchor;
    anchor_y = kStartAnchor;
    show_info = kStartShowInfo;
    bg_color = kStartBgColor;
    blink_phase = kStartBlinkPhase;
    end_edit_pointer();
    reset_preview();
}

}  // namespace editor
