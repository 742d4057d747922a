// editor/capture_mode.cpp -- capture mode: the cursor over the picture, the box it starts, sizes
// and places, the status line, and the keys of the commands started from this mode.
#include "editor/capture_mode.h"

#include <utility>

#include "editor/capture_command.h"
#include "editor/capture_pointer.h"
#include "editor/file_commands.h"
#include "editor/frame_commands.h"
#include "editor/grid_command.h"
#include "editor/help.h"
#include "editor/move.h"
#include "editor/picture_view.h"
#include "editor/prompts.h"
#include "editor/tick_end.h"
#include "editor/undo_command.h"
#include "editor/unsaved_question.h"
#include "gfx/canvas.h"
#include "hw/clock.h"
#include "hw/close_request.h"
#include "hw/keyboard.h"
#include "hw/text.h"
#include "hw/video.h"

namespace editor {

namespace {

// Where the cursor, and with it the box, starts.
constexpr int16_t kStartX = 161;
constexpr int16_t kStartY = 134;

}  // namespace

int16_t cursor_x = kStartX;
int16_t cursor_y = kStartY;
int16_t box_x2 = kStartX;
int16_t box_y2 = kStartY;
CaptureState capture_state = CaptureState::kAiming;

// A cross of four two-pixel arms in colour 1 around a centre pixel of colour 15, with a
// transparent ring between them.
const std::array<uint8_t, 49> cursor_bitmap = {
    0, 0, 0, 1,  0, 0, 0,  //
    0, 0, 0, 1,  0, 0, 0,  //
    0, 0, 0, 0,  0, 0, 0,  //
    1, 1, 0, 15, 0, 1, 1,  //
    0, 0, 0, 0,  0, 0, 0,  //
    0, 0, 0, 1,  0, 0, 0,  //
    0, 0, 0, 1,  0, 0, 0,  //
};

namespace {

using hw::key_held;
using hw::key_pressed;

constexpr CaptureState kAiming = CaptureState::kAiming;
constexpr CaptureState kSizing = CaptureState::kSizing;
constexpr CaptureState kPlaced = CaptureState::kPlaced;

// The status line moves to the top row once the point it follows is low on the picture.
constexpr int16_t kLowestOnBottomRow = 170;

// The view's step a tick while Ctrl and an arrow are held.
constexpr int kViewStep = 8;

// Ctrl with the arrows moves the view instead of the cursor or box: 8 pixels a tick while held,
// or one a press in one-pixel steps (a press is used up even at the picture's edge, so that it
// does not move the cursor once Ctrl is let go).
void move_view() {
    const std::pair<uint8_t, int> arrows[] = {
        {hw::scan::kLeft, -1}, {hw::scan::kRight, +1}, {hw::scan::kUp, -1}, {hw::scan::kDown, +1}};
    int d[2] = {0, 0};
    for (size_t i = 0; i < 4; ++i) {
        const uint8_t code = arrows[i].first;
        int& axis = d[i / 2];
        if (fine_step == 1) {
            if (key_pressed[code] == 0) continue;
            key_pressed[code] = 0;
            axis += arrows[i].second;
        } else if (key_held[code] != 0) {
            axis += arrows[i].second * kViewStep;
        }
    }
    pan_view(d[0], d[1]);
}

bool ctrl_held() {
    return key_held[hw::scan::kCtrl] != 0;
}

// Cursor and second corner move together; the cursor is the guard.
void move_cursor_and_box() {
    speed_and_step_keys();
    if (ctrl_held()) {
        move_view();
        return;
    }
    MoveTargets targets;
    targets.x[0] = &cursor_x;
    targets.x[1] = &box_x2;
    targets.y[0] = &cursor_y;
    targets.y[1] = &box_y2;
    move_by_arrows(cursor_x, cursor_y, targets);
}

// While sizing the first corner stays put and still guards the arrows.
void move_second_corner() {
    speed_and_step_keys();
    if (ctrl_held()) {
        move_view();
        return;
    }
    MoveTargets targets;
    targets.x[0] = &box_x2;
    targets.y[0] = &box_y2;
    move_by_arrows(cursor_x, cursor_y, targets);
}

void draw_box(uint8_t color, hw::Role role) {
    if (gfx::work_canvas) gfx::draw_rect(cursor_x, cursor_y, box_x2, box_y2, color, role);
}

// Each test sees the state the ones before it left; each ENTER latch is used once.
void run_state_machine() {
    if (capture_state != kAiming && key_held[hw::scan::kEsc] != 0) capture_state = kAiming;
    if (capture_state == kAiming && key_pressed[hw::scan::kEnter] != 0) {
        key_pressed[hw::scan::kEnter] = 0;
        capture_state = kSizing;
    }
    if (capture_state == kSizing && key_pressed[hw::scan::kEnter] != 0) {
        key_pressed[hw::scan::kEnter] = 0;
        capture_state = kPlaced;
    }
    if (capture_state == kPlaced && key_pressed[hw::scan::kEnter] != 0) {
        key_pressed[hw::scan::kEnter] = 0;
        editor::capture_frame();
    }
    if (capture_state == kSizing) {
        move_second_corner();
        draw_box(15, hw::Role::kBoxSizing);
    }
    if (capture_state == kPlaced) {
        move_cursor_and_box();
        draw_box(1, hw::Role::kBoxPlaced);
    }
}

int16_t status_row(int16_t y) {
    return y > kLowestOnBottomRow ? 1 : 25;
}

// Where the view stands, on the row beside the status line, once it has left (0, 0).
void draw_view_line(int16_t status_line_row) {
    if (view_x == 0 && view_y == 0) return;
    hw::move_text_cursor(1, status_line_row == 1 ? 2 : 24);
    hw::print_text("V(%d,%d)", int{view_x}, int{view_y});
}

// Positions on the picture: the screen's plus the view's.
void draw_status_line() {
    const int x1 = cursor_x + view_x;
    const int y1 = cursor_y + view_y;
    if (capture_state == kAiming) {
        hw::move_text_cursor(1, status_row(cursor_y));
        hw::print_text("(%d,%d)", x1, y1);
        draw_view_line(status_row(cursor_y));
        return;
    }
    const int width = static_cast<int16_t>(box_x2 - cursor_x + 1);
    const int height = static_cast<int16_t>(box_y2 - cursor_y + 1);
    hw::move_text_cursor(1, status_row(box_y2));
    hw::print_text("(%d,%d/%d,%d) L(%d,%d)", x1, y1, box_x2 + view_x, box_y2 + view_y, width,
                   height);
    draw_view_line(status_row(box_y2));
}

}  // namespace

void clear_switch_latches() {
    // These thirteen and no others: an F3 or F6 pressed in edit mode still acts here.
    constexpr uint8_t kSwitchLatches[] = {
        hw::scan::kF10,  hw::scan::kSpace,  hw::scan::kEnter,  hw::scan::kEsc,  hw::scan::kTab,
        hw::scan::kF8,   hw::scan::kF5,     hw::scan::kUp,     hw::scan::kDown, hw::scan::kRight,
        hw::scan::kLeft, hw::scan::kInsert, hw::scan::kDelete,
    };
    for (uint8_t code : kSwitchLatches) key_pressed[code] = 0;
}

bool may_quit() {
    if (!hw::close_requested && (key_held[hw::scan::kAlt] == 0 || key_held[hw::scan::kX] == 0)) {
        return false;
    }
    // The close request stays while its question waits: a second close then ends at once.
    const bool quit = may_discard_sprite();
    hw::close_requested = false;
    return quit;
}

int capture_tick() {
    if (gfx::work_canvas && gfx::background_canvas) {
        gfx::copy_canvas(*gfx::work_canvas, *gfx::background_canvas);
    }
    // Alt+X comes before everything, F10 included; so does the window's close button.
    if (may_quit()) return 0;
    if (key_pressed[hw::scan::kF10] != 0) {
        clear_switch_latches();
        return 1;
    }
    file_command_keys(CommandScreen::kCaptureMode);
    if (key_pressed[hw::scan::kF1] != 0) {
        show_help();
        // Cleared only now, so an F1 pressed while the pages were shown is dropped.
        key_pressed[hw::scan::kF1] = 0;
    }
    if (key_held[hw::scan::kAlt] != 0 && key_held[hw::scan::kN] != 0) editor::new_sprite();
    // Home means nothing without Ctrl: a press of it alone is dropped, not kept for later.
    if (key_pressed[hw::scan::kHome] != 0) {
        key_pressed[hw::scan::kHome] = 0;
        if (ctrl_held()) view_home();
    }
    if (key_pressed[hw::scan::kK] != 0) {
        key_pressed[hw::scan::kK] = 0;
        key_colour_command();
    }
    if (key_pressed[hw::scan::kG] != 0) {
        key_pressed[hw::scan::kG] = 0;
        if (capture_state == kPlaced) grid_capture();
    }
    // C is edit mode's: a press here must not copy hit boxes there later.
    key_pressed[hw::scan::kC] = 0;
    undo_keys();

    capture_pointer();
    run_state_machine();
    if (capture_state == kAiming) {
        move_cursor_and_box();
        if (gfx::work_canvas) {
            gfx::blit_transparent(static_cast<int16_t>(cursor_x - 3),
                                  static_cast<int16_t>(cursor_y - 3), 7, 7, *gfx::work_canvas,
                                  cursor_bitmap.data(), hw::Role::kCursor);
        }
    }

    editor::add_frame();
    editor::page_frames();
    editor::delete_frame();
    editor::insert_frame();

    return end_tick(draw_status_line);
}

void reset_capture_mode() {
    cursor_x = kStartX;
    cursor_y = kStartY;
    box_x2 = kStartX;
    box_y2 = kStartY;
    capture_state = kAiming;
    reset_capture_pointer();
    cursor_speed = kStartCursorSpeed;
    fine_step = 0;
}

}  // namespace editor
