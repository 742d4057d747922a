// editor/frame_commands.cpp -- add, page, new, delete and insert: each asks its Y/N question over
// the last presented picture and acts only on Y.
#include "editor/frame_commands.h"

#include "editor/history.h"
#include "editor/prompts.h"
#include "editor/unsaved_question.h"
#include "hw/keyboard.h"
#include "hw/pointer.h"
#include "hw/text.h"
#include "sprite/frame_operations.h"
#include "sprite/frame_table.h"

namespace editor {

namespace {

using hw::key_held;
using hw::key_pressed;
namespace scan = hw::scan;

void print_at(int16_t col, int16_t row, const char* text) {
    hw::move_text_cursor(col, row);
    hw::print_text("%s", text);
}

void print_frame_line() {
    hw::move_text_cursor(5, 12);
    hw::print_text("Now Frame = %d/%d", sprite::current_frame + 1,
                   static_cast<int>(sprite::frame_count));
}

// Delete's and Insert's question over the frame line; on Y the change, with the error beep when
// memory for it cannot be had, and the key's latch cleared.
void ask_and_change(const char* question, const char* step, uint8_t key, bool (*change)()) {
    draw_frame_counter();
    print_frame_line();
    print_at(5, 13, question);
    if (!confirm(true, key)) return;
    note_change(step);
    if (!change()) error_beep();
    key_pressed[key] = 0;
}

}  // namespace

void copy_hit_box_command() {
    // One frame has nobody to copy to; a frame without an image has no box to give.
    if (sprite::frame_count <= 1 || !sprite::table_in_range()) return;
    if (!sprite::has_image(sprite::current_frame)) {
        error_beep();
        return;
    }
    draw_frame_counter();
    hw::move_text_cursor(5, 13);
    hw::print_text("Copy hit box to all %d frames?(Y/N)", static_cast<int>(sprite::frame_count));
    if (!confirm(true, scan::kC)) return;
    note_change("Copy hit box");
    sprite::copy_hit_box_to_all(sprite::current_frame);
}

void add_frame() {
    if (key_held[scan::kA] == 0) return;
    if (sprite::table_full()) {
        // No slot for another frame: refuse before asking.
        error_beep();
        return;
    }
    draw_frame_counter();
    hw::move_text_cursor(5, 12);
    hw::print_text("Now Total Frame = %d", static_cast<int>(sprite::frame_count));
    print_at(5, 13, "Add a New Frame?(Y/N)");
    // No latch is cleared first: a Y or N still latched from earlier answers at once.
    if (!confirm(false, kNoLatch)) return;
    note_change("Add frame");
    sprite::add_frame();
}

void page_frames() {
    if (key_pressed[scan::kPgUp] != 0) {
        sprite::page_up();
        key_pressed[scan::kPgUp] = 0;
    }
    if (key_pressed[scan::kPgDn] != 0) {
        sprite::page_down();
        key_pressed[scan::kPgDn] = 0;
    }
    // Each step of the wheel away from the user is a PgUp, towards the user a PgDn.
    for (; hw::wheel_steps > 0; --hw::wheel_steps) sprite::page_up();
    for (; hw::wheel_steps < 0; ++hw::wheel_steps) sprite::page_down();
}

void new_sprite() {
    if (!may_discard_sprite()) return;
    draw_frame_counter();
    error_beep();
    print_at(5, 10, "   ---  W A R N I N G ---");
    print_at(5, 12, "All data will be Deleted!");
    print_at(5, 13, "Edit NEW Sprite?(Y/N)");
    // The N of Alt+N is latched: clear it first, or it would answer at once.
    if (!confirm(true, scan::kDelete)) return;
    note_change("New sprite");
    sprite::clear_sprite();
}

void delete_frame() {
    if (key_pressed[scan::kDelete] == 0) return;
    if (sprite::frame_count <= 1 || !sprite::table_in_range()) {
        // The only frame cannot be deleted.
        key_pressed[scan::kDelete] = 0;
        return;
    }
    ask_and_change("DELETE this Frame?(Y/N)", "Delete frame", scan::kDelete,
                   sprite::delete_current_frame);
}

void insert_frame() {
    if (key_pressed[scan::kInsert] == 0) return;
    if (sprite::table_full() || !sprite::table_in_range()) {
        // No slot for another frame: refuse before asking.
        error_beep();
        key_pressed[scan::kInsert] = 0;
        return;
    }
    ask_and_change("INSERT a New Frame?(Y/N)", "Insert frame", scan::kInsert,
                   sprite::insert_frame_at_current);
}

}  // namespace editor
