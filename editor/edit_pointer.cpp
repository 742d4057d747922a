// editor/edit_pointer.cpp -- drags in edit mode. A left drag that starts on a hit-box corner
// (within two pixels) moves that corner, one that starts elsewhere on the frame's image moves its
// offset; a held 1, 2, 3, 4 or 5 chooses instead, as it does for the arrows, wherever the drag
// starts (5: every frame's offset).
// A right drag moves the anchor. Each moves its fields by exactly as many pixels as the pointer.
#include "editor/edit_pointer.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "editor/edit_mode.h"
#include "editor/history.h"
#include "editor/pointer_drag.h"
#include "hw/keyboard.h"
#include "hw/pointer.h"
#include "sprite/frame_operations.h"
#include "sprite/frame_table.h"

namespace editor {

namespace {

// What a left drag moves. The corners are named by the fields they change.
enum class Target {
    kNothing,
    kOffset,
    kAllOffsets,
    kHitBox,
    kCorner1,
    kCorner2,
    kCorner21,
    kCorner12
};

constexpr int kCornerReach = 2;  // pixels either way from a corner that still take it

PointerDrag left_drag;
PointerDrag right_drag;
// What the left drag moves when no digit is held, chosen where it started.
Target left_target = Target::kNothing;

sprite::FrameRecord* current_record() {
    const int slot = sprite::current_frame;
    if (slot < 0 || slot >= sprite::kSlotCount || !sprite::has_image(slot)) return nullptr;
    return &sprite::frame_records[static_cast<std::size_t>(slot)];
}

// The digit held, in the order the keys' routines test them; kNothing for none.
Target held_digit() {
    if (hw::key_held[hw::scan::k1] != 0) return Target::kOffset;
    if (hw::key_held[hw::scan::k2] != 0) return Target::kHitBox;
    if (hw::key_held[hw::scan::k3] != 0) return Target::kCorner1;
    if (hw::key_held[hw::scan::k4] != 0) return Target::kCorner2;
    if (hw::key_held[hw::scan::k5] != 0) return Target::kAllOffsets;
    return Target::kNothing;
}

// What a drag starting at screen pixel (x, y) moves with no digit held: the nearest hit-box
// corner in reach (while the overlay shows the hit box), else the image under it, else nothing.
Target target_at(int16_t x, int16_t y) {
    const sprite::FrameRecord* r = current_record();
    if (r == nullptr) return Target::kNothing;
    const int left = anchor_x + r->rx;
    const int top = anchor_y + r->ry;
    struct Corner {
        Target target;
        int x, y;
    };
    const Corner corners[] = {
        {Target::kCorner1, left + r->hx1, top + r->hy1},
        {Target::kCorner2, left + r->hx2, top + r->hy2},
        {Target::kCorner21, left + r->hx2, top + r->hy1},
        {Target::kCorner12, left + r->hx1, top + r->hy2},
    };
    Target nearest = Target::kNothing;
    int nearest_reach = kCornerReach + 1;
    // A hit box hidden by F8 has no corners to take.
    for (const Corner& c : corners) {
        if (show_info != 1) break;
        const int reach = std::max(std::abs(x - c.x), std::abs(y - c.y));
        if (reach < nearest_reach) {
            nearest = c.target;
            nearest_reach = reach;
        }
    }
    if (nearest != Target::kNothing) return nearest;
    const bool on_image = x >= left && x < left + r->width && y >= top && y < top + r->height;
    return on_image ? Target::kOffset : Target::kNothing;
}

const char* step_name(Target target) {
    switch (target) {
        case Target::kOffset:
            return "Offset move";
        case Target::kAllOffsets:
            return "Move all frames";
        default:
            return "Hit box move";
    }
}

void add(int16_t& field, int step) {
    // Fields are 16-bit two's complement, as the arrows leave them.
    field = static_cast<int16_t>(field + step);
}

void move_target(Target target, int dx, int dy) {
    sprite::FrameRecord* r = current_record();
    if (r == nullptr) return;
    switch (target) {
        case Target::kOffset:
            add(r->rx, dx);
            add(r->ry, dy);
            break;
        case Target::kAllOffsets:
            if (dx != 0 || dy != 0) {
                sprite::shift_all_offsets(dx, dy);
            }
            break;
        case Target::kHitBox:
            add(r->hx1, dx);
            add(r->hx2, dx);
            add(r->hy1, dy);
            add(r->hy2, dy);
            break;
        case Target::kCorner1:
            add(r->hx1, dx);
            add(r->hy1, dy);
            break;
        case Target::kCorner2:
            add(r->hx2, dx);
            add(r->hy2, dy);
            break;
        case Target::kCorner21:
            add(r->hx2, dx);
            add(r->hy1, dy);
            break;
        case Target::kCorner12:
            add(r->hx1, dx);
            add(r->hy2, dy);
            break;
        case Target::kNothing:
            break;
    }
}

}  // namespace

void edit_pointer() {
    int dx = 0;
    int dy = 0;
    if (follow_drag(hw::button(hw::Button::kLeft), left_drag, dx, dy)) {
        if (left_drag.started) {
            left_target = target_at(left_drag.press_x, left_drag.press_y);
            end_held_change();
        }
        const Target digit = held_digit();
        const Target target = digit != Target::kNothing ? digit : left_target;
        // The whole drag, from press to release, is one step, named as the keys name theirs.
        if (target != Target::kNothing) note_held_change(step_name(target));
        move_target(target, dx, dy);
    }
    if (follow_drag(hw::button(hw::Button::kRight), right_drag, dx, dy)) {
        add(anchor_x, dx);
        add(anchor_y, dy);
    }
}

void end_edit_pointer() {
    left_drag = PointerDrag{};
    right_drag = PointerDrag{};
    left_target = Target::kNothing;
    hw::clear_pointer_latches();
}

}  // namespace editor
