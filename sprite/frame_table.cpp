// sprite/frame_table.cpp -- the frame table's storage and its two slot operations.
#include "sprite/frame_table.h"

#include <algorithm>
#include <new>

namespace sprite {

std::array<FrameRecord, kSlotCount> frame_records{};
std::array<PixelBlock, kSlotCount> frame_blocks{};
int16_t frame_count = 1;
int8_t current_frame = 0;
int allocation_failure_countdown = -1;

namespace {

bool valid_slot(int slot) {
    return slot >= 0 && slot < kSlotCount;
}

}  // namespace

PixelBlock new_block(size_t size) {
    if (allocation_failure_countdown >= 0) {
        if (allocation_failure_countdown-- == 0) throw std::bad_alloc();
    }
    return PixelBlock(size, 0);
}

void release_image(int slot) {
    if (!valid_slot(slot)) return;
    // swap with an empty vector: clear() alone would keep the memory.
    PixelBlock().swap(frame_blocks[static_cast<size_t>(slot)]);
}

bool move_frame(int source, int destination) {
    if (!valid_slot(source) || !valid_slot(destination) || source == destination) return false;
    const auto src = static_cast<size_t>(source);
    const auto dst = static_cast<size_t>(destination);
    if (!frame_blocks[dst].empty()) return false;
    // The moved frame lives in a new block; the old one goes only once the copy is made, so a
    // failed allocation leaves both slots as they were.
    if (!frame_blocks[src].empty()) {
        PixelBlock block;
        try {
            block = new_block(frame_blocks[src].size());
        } catch (const std::bad_alloc&) {
            return false;
        }
        std::copy(frame_blocks[src].begin(), frame_blocks[src].end(), block.begin());
        frame_blocks[dst] = std::move(block);
    }
    frame_records[dst] = frame_records[src];
    release_image(source);
    frame_records[src] = FrameRecord{};
    return true;
}

bool frame_table_valid() {
    if (frame_count < 1 || frame_count > kSlotCount) return false;
    if (current_frame < 0 || current_frame >= frame_count) return false;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const auto& block = frame_blocks[static_cast<size_t>(slot)];
        if (block.empty()) continue;
        if (slot >= frame_count) return false;
        const FrameRecord& r = frame_records[static_cast<size_t>(slot)];
        if (r.width < 1 || r.height < 1) return false;
        if (block.size() > UINT16_MAX) return false;
        if (block.size() != static_cast<size_t>(r.width) * static_cast<size_t>(r.height))
            return false;
    }
    return true;
}

void reset_frame_table() {
    for (int slot = 0; slot < kSlotCount; ++slot) release_image(slot);
    frame_records.fill(FrameRecord{});
    frame_count = 1;
    current_frame = 0;
    allocation_failure_countdown = -1;
}

}  // namespace sprite
