// sprite/frame_commands.cpp -- add, page, new, delete and insert: each asks its Y/N question over
// the last presented picture and acts only on Y.
#include "sprite/frame_commands.h"

#include "editor/prompts.h"
#include "hw/keyboard.h"
#include "hw/text.h"
#include "sprite/frame_table.h"

namespace sprite {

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
    hw::print_text("Now Frame = %d/%d", current_frame + 1, static_cast<int>(frame_count));
}

// Moves slot `source`'s frame (record and block) to the empty slot `destination` without a new
// block; used only to take back moves already made, so it cannot fail.
void take_back(int source, int destination) {
    const auto src = static_cast<size_t>(source);
    const auto dst = static_cast<size_t>(destination);
    frame_blocks[dst] = std::move(frame_blocks[src]);
    frame_blocks[src].clear();
    frame_records[dst] = frame_records[src];
    frame_records[src] = FrameRecord{};
}

bool table_in_range() {
    return frame_count >= 1 && frame_count <= kSlotCount && current_frame >= 0 &&
           current_frame < frame_count;
}

// Removes frame k of n (k < n - 1) by moving every frame behind it one slot down. When memory
// for a move cannot be had, the moves made are taken back and the sprite stays as it was.
bool close_gap(int k, int n) {
    std::vector<uint8_t> deleted = std::move(frame_blocks[static_cast<size_t>(k)]);
    frame_blocks[static_cast<size_t>(k)].clear();
    const FrameRecord deleted_record = frame_records[static_cast<size_t>(k)];
    for (int s = k; s <= n - 2; ++s) {
        if (move_frame(s + 1, s)) continue;
        for (int t = s - 1; t >= k; --t) take_back(t, t + 1);
        frame_blocks[static_cast<size_t>(k)] = std::move(deleted);
        frame_records[static_cast<size_t>(k)] = deleted_record;
        return false;
    }
    return true;  // the deleted frame's block is freed here
}

// Opens an empty slot at k by moving frames k .. last - 1 one slot up, from the end. When memory
// for a move cannot be had, the moves made are taken back and the sprite stays as it was.
bool open_gap(int k, int last) {
    const FrameRecord last_record = frame_records[static_cast<size_t>(last)];
    for (int s = last; s > k; --s) {
        if (move_frame(s - 1, s)) continue;
        for (int t = s + 1; t <= last; ++t) take_back(t, t - 1);
        frame_records[static_cast<size_t>(last)] = last_record;
        return false;
    }
    return true;
}

}  // namespace

void add_frame() {
    if (key_held[scan::kA] == 0) return;
    if (frame_count >= kSlotCount) {
        // No slot for another frame: refuse before asking.
        editor::error_beep();
        return;
    }
    editor::draw_frame_counter();
    hw::move_text_cursor(5, 12);
    hw::print_text("Now Total Frame = %d", static_cast<int>(frame_count));
    print_at(5, 13, "Add a New Frame?(Y/N)");
    // No latch is cleared first: a Y or N still latched from earlier answers at once.
    if (!editor::confirm(false, editor::kNoLatch)) return;
    ++frame_count;
}

void page_frames() {
    if (key_pressed[scan::kPgUp] != 0) {
        if (current_frame + 1 < frame_count) current_frame = static_cast<int8_t>(current_frame + 1);
        key_pressed[scan::kPgUp] = 0;
    }
    if (key_pressed[scan::kPgDn] != 0) {
        if (current_frame > 0) current_frame = static_cast<int8_t>(current_frame - 1);
        key_pressed[scan::kPgDn] = 0;
    }
}

void new_sprite() {
    editor::draw_frame_counter();
    editor::error_beep();
    print_at(5, 10, "   ---  W A R N I N G ---");
    print_at(5, 12, "All data will be Deleted!");
    print_at(5, 13, "Edit NEW Sprite?(Y/N)");
    // The N of Alt+N is latched: clear it first, or it would answer at once.
    if (!editor::confirm(true, scan::kDelete)) return;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        release_image(slot);
        frame_records[static_cast<size_t>(slot)] = FrameRecord{};
    }
    current_frame = 0;
    frame_count = 1;
}

void delete_frame() {
    if (key_pressed[scan::kDelete] == 0) return;
    if (frame_count <= 1 || !table_in_range()) {
        // The only frame cannot be deleted.
        key_pressed[scan::kDelete] = 0;
        return;
    }
    editor::draw_frame_counter();
    print_frame_line();
    print_at(5, 13, "DELETE this Frame?(Y/N)");
    if (!editor::confirm(true, scan::kDelete)) return;
    const int k = current_frame;
    const int n = frame_count;
    if (k == n - 1) {
        // The last frame: its record stays in the slot, and add_frame brings it back.
        release_image(k);
        current_frame = static_cast<int8_t>(current_frame - 1);
    } else if (!close_gap(k, n)) {
        editor::error_beep();
        key_pressed[scan::kDelete] = 0;
        return;
    }
    frame_count = static_cast<int16_t>(frame_count - 1);
    key_pressed[scan::kDelete] = 0;
}

void insert_frame() {
    if (key_pressed[scan::kInsert] == 0) return;
    if (frame_count >= kSlotCount || !table_in_range()) {
        // No slot for another frame: refuse before asking.
        editor::error_beep();
        key_pressed[scan::kInsert] = 0;
        return;
    }
    editor::draw_frame_counter();
    print_frame_line();
    print_at(5, 13, "INSERT a New Frame?(Y/N)");
    if (!editor::confirm(true, scan::kInsert)) return;
    const int k = current_frame;
    const int last = frame_count;  // the new last slot
    release_image(last);
    if (open_gap(k, last)) {
        frame_count = static_cast<int16_t>(frame_count + 1);
    } else {
        editor::error_beep();
    }
    key_pressed[scan::kInsert] = 0;
}

}  // namespace sprite
