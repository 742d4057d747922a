// sprite/frame_operations.cpp -- add, insert, delete, page, clear and copy a box in; when memory
// for a step cannot be had, the steps made are taken back.
#include "sprite/frame_operations.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace sprite {

namespace {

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

// Removes frame k of n (k < n - 1) by moving every frame behind it one slot down. When memory
// for a move cannot be had, the moves made are taken back and the sprite stays as it was.
bool close_gap(int k, int n) {
    PixelBlock deleted = std::move(frame_blocks[static_cast<size_t>(k)]);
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

bool table_in_range() {
    return frame_count >= 1 && frame_count <= kSlotCount && current_frame >= 0 &&
           current_frame < frame_count;
}

void add_frame() {
    if (table_full()) return;
    ++frame_count;
}

void page_up() {
    if (current_frame + 1 < frame_count) current_frame = static_cast<int8_t>(current_frame + 1);
}

void page_down() {
    if (current_frame > 0) current_frame = static_cast<int8_t>(current_frame - 1);
}

void clear_sprite() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        release_image(slot);
        frame_records[static_cast<size_t>(slot)] = FrameRecord{};
    }
    current_frame = 0;
    frame_count = 1;
}

bool delete_current_frame() {
    const int k = current_frame;
    const int n = frame_count;
    if (k == n - 1) {
        release_image(k);
        current_frame = static_cast<int8_t>(current_frame - 1);
    } else if (!close_gap(k, n)) {
        return false;
    }
    frame_count = static_cast<int16_t>(frame_count - 1);
    return true;
}

bool insert_frame_at_current() {
    const int k = current_frame;
    const int last = frame_count;  // the new last slot
    release_image(last);
    if (!open_gap(k, last)) return false;
    frame_count = static_cast<int16_t>(frame_count + 1);
    return true;
}

void shift_all_offsets(int dx, int dy) {
    for (int slot = 0; slot < frame_count && slot < kSlotCount; ++slot) {
        FrameRecord& r = frame_records[static_cast<size_t>(slot)];
        // 16-bit two's complement, as every move of an offset.
        r.rx = static_cast<int16_t>(r.rx + dx);
        r.ry = static_cast<int16_t>(r.ry + dy);
    }
}

void copy_hit_box_to_all(int slot) {
    if (slot < 0 || slot >= kSlotCount) return;
    const FrameRecord from = frame_records[static_cast<size_t>(slot)];
    for (int s = 0; s < frame_count && s < kSlotCount; ++s) {
        FrameRecord& r = frame_records[static_cast<size_t>(s)];
        r.hx1 = static_cast<int16_t>(from.rx + from.hx1 - r.rx);
        r.hy1 = static_cast<int16_t>(from.ry + from.hy1 - r.ry);
        r.hx2 = static_cast<int16_t>(from.rx + from.hx2 - r.rx);
        r.hy2 = static_cast<int16_t>(from.ry + from.hy2 - r.ry);
    }
}

bool clip_box(int ax, int ay, int bx, int by, Box& box) {
    box.x1 = std::max(std::min(ax, bx), 0);
    box.y1 = std::max(std::min(ay, by), 0);
    box.x2 = std::min(std::max(ax, bx), hw::kLastColumn);
    box.y2 = std::min(std::max(ay, by), hw::kLastRow);
    return box.x1 <= box.x2 && box.y1 <= box.y2;
}

bool copy_box_to_frame(const hw::Canvas& source, const Box& box, int slot) {
    if (slot < 0 || slot >= kSlotCount) return false;
    const int width = box.x2 - box.x1 + 1;
    const int height = box.y2 - box.y1 + 1;
    // The new block is had before the old one goes: when memory runs out the frame keeps its
    // image and record.
    PixelBlock block;
    try {
        block = new_block(static_cast<size_t>(width) * static_cast<size_t>(height));
    } catch (const std::bad_alloc&) {
        return false;
    }
    auto out = block.begin();
    for (int y = box.y1; y <= box.y2; ++y) {
        const auto row = source.begin() + y * hw::kScreenWidth;
        out = std::copy(row + box.x1, row + box.x2 + 1, out);
    }
    frame_blocks[static_cast<size_t>(slot)] = std::move(block);
    FrameRecord& record = frame_records[static_cast<size_t>(slot)];
    record = FrameRecord{};
    record.width = static_cast<int16_t>(width);
    record.height = static_cast<int16_t>(height);
    record.hx2 = static_cast<int16_t>(width - 1);
    record.hy2 = static_cast<int16_t>(height - 1);
    return true;
}

}  // namespace sprite
