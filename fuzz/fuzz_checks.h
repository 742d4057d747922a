// fuzz/fuzz_checks.h -- what must hold after any input: the frame table's invariants, checked
// here on their own terms (not through the table's own check), and snapshots for "unchanged".
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sprite/frame_table.h"

namespace fuzz {

struct TableSnapshot {
    std::array<sprite::FrameRecord, sprite::kSlotCount> records;
    std::array<sprite::PixelBlock, sprite::kSlotCount> blocks;
    int16_t frame_count = 0;
    int8_t current_frame = 0;
    bool operator==(const TableSnapshot&) const = default;
};

inline TableSnapshot snapshot_table() {
    return {sprite::frame_records, sprite::frame_blocks, sprite::frame_count,
            sprite::current_frame};
}

// Empty when every invariant of the frame table holds; otherwise the first one broken.
inline std::string table_fault() {
    using namespace sprite;
    if (frame_count < 1 || frame_count > kSlotCount) {
        return "frame_count " + std::to_string(frame_count) + " outside 1..99";
    }
    if (current_frame < 0 || current_frame >= frame_count) {
        return "current_frame " + std::to_string(current_frame) + " outside 0.." +
               std::to_string(frame_count - 1);
    }
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const auto& block = frame_blocks[static_cast<size_t>(slot)];
        if (block.empty()) continue;
        const FrameRecord& r = frame_records[static_cast<size_t>(slot)];
        if (slot >= frame_count)
            return "slot " + std::to_string(slot) + " past the count holds a block";
        if (r.width < 1 || r.height < 1 ||
            block.size() != static_cast<size_t>(r.width) * static_cast<size_t>(r.height)) {
            return "slot " + std::to_string(slot) + " holds " + std::to_string(block.size()) +
                   " bytes for " + std::to_string(r.width) + " x " + std::to_string(r.height);
        }
    }
    if (!frame_table_valid()) return "frame_table_valid() says no where every invariant holds";
    return {};
}

// A fuzz target's finding: say what broke and stop, so that libFuzzer keeps the input.
[[noreturn]] inline void fuzz_fail(const std::string& what) {
    std::fprintf(stderr, "FUZZ CHECK FAILED: %s\n", what.c_str());
    std::abort();
}

}  // namespace fuzz
