// sprite/frame_table.h -- the sprite in memory: 99 slots of a record and a pixel block each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sprite {

inline constexpr int kSlotCount = 99;

// A frame's pixels: width * height bytes row-major.
using PixelBlock = std::vector<uint8_t>;

// Offsets, size and hit box of one frame; the same eight 16-bit fields, in this order, are a
// frame entry's head in the sprite file.
struct FrameRecord {
    int16_t rx = 0;  // image's top-left pixel from the anchor, right positive
    int16_t ry = 0;  // image's top-left pixel from the anchor, down positive
    int16_t width = 0;
    int16_t height = 0;
    int16_t hx1 = 0;  // hit box corners, from the image's top-left pixel, inclusive
    int16_t hy1 = 0;
    int16_t hx2 = 0;
    int16_t hy2 = 0;
    bool operator==(const FrameRecord&) const = default;
};

// Records of the 99 slots.
extern std::array<FrameRecord, kSlotCount> frame_records;
// Pixel blocks of the 99 slots: width * height bytes row-major, or empty for a frame without an
// image (a block of 0 bytes is never held).
extern std::array<PixelBlock, kSlotCount> frame_blocks;
// Frames in the sprite: slots 0 .. frame_count - 1.
extern int16_t frame_count;
// The frame shown, edited and captured into, counted from 0.
extern int8_t current_frame;

inline bool has_image(int slot) {
    return !frame_blocks[static_cast<size_t>(slot)].empty();
}
// width * height taken as a 16-bit number without sign, the size of a frame's block.
inline uint16_t block_size(const FrameRecord& r) {
    // In 32 bits without sign: two uint16_t would be promoted to int and could overflow.
    return static_cast<uint16_t>(uint32_t{static_cast<uint16_t>(r.width)} *
                                 uint32_t{static_cast<uint16_t>(r.height)});
}

// A zero-filled block of `size` bytes for a slot; throws std::bad_alloc when memory cannot be
// had. New blocks come from here, so that a failure can be injected.
PixelBlock new_block(size_t size);
// Tests only: when >= 0, the new_block() call this many calls from now fails as if memory had run
// out (0: the next one). -1: none fails.
extern int allocation_failure_countdown;

// Frees the slot's block, if any; the record stays.
void release_image(int slot);
// Moves the frame of slot `source` into slot `destination` (which holds no block): a new block
// with a copy of the pixels, the record; then the source is emptied and its record zeroed.
// Returns false, changing nothing, when memory for the new block cannot be had (or a slot is
// out of range, the two are the same, or the destination holds a block).
bool move_frame(int source, int destination);

// True when the table's invariants hold (count in 1..99, current in range, no block at or past
// the count, every block exactly width * height bytes with width and height >= 1).
bool frame_table_valid();

// Initial state: every slot empty with a zero record, frame_count 1, current_frame 0; no
// injected allocation failure.
void reset_frame_table();

}  // namespace sprite
