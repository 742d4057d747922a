// tests/sprite_test_support.h -- for the tests of the sprite model and the sprite file: program
// state back to its start, a scripted virtual run, frames with known pixels, table snapshots and
// trace look-ups.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/capture_mode.h"
#include "editor/history.h"
#include "editor/prompts.h"
#include "files/file_io.h"
#include "gfx/canvas.h"
#include "hw/clock.h"
#include "hw/keyboard.h"
#include "hw/text.h"
#include "hw/video.h"
#include "platform/headless/headless.h"
#include "sprite/frame_table.h"

namespace sprite_test {

// Everything these tests touch back to its start, in mode 0x13 with the keyboard handler in.
inline void reset_program_state() {
    hw::reset_keyboard();
    hw::reset_clock();
    hw::reset_video();
    hw::reset_text();
    sprite::reset_frame_table();
    editor::reset_prompts();
    editor::reset_capture_mode();
    editor::reset_history();
    files::injected_save_failure.reset();
    hw::set_video_mode(hw::kGraphicsMode);
    hw::install_keyboard();
}

// Starts a fresh virtual run whose keys come from `text` (the runner's script language).
inline void begin_script(const std::string& text, const std::string& shots_dir = ".") {
    headless::Script script;
    std::string error;
    ASSERT_TRUE(headless::parse_script(text, script, error)) << error;
    headless::RunOptions options;
    options.echo_stdout = false;
    options.grace_us = 2'000'000;  // a question nobody answers stops the run instead of hanging
    options.shots_dir = shots_dir;
    headless::begin_run(script, options);
}

// The trace line of one print_text call, without its time stamp.
inline std::string text_event(int col, int row, const std::string& text) {
    return "text " + std::to_string(col) + " " + std::to_string(row) + " \"" + text + "\"";
}

// Position of `event` as a whole trace line (after its time stamp), or npos.
inline size_t find_event(const std::string& event, size_t from = 0) {
    const std::string& trace = headless::trace_text();
    for (size_t at = trace.find(" " + event + "\n", from); at != std::string::npos;
         at = trace.find(" " + event + "\n", at + 1)) {
        const size_t line_start = trace.rfind('\n', at);
        const size_t stamp_start = line_start == std::string::npos ? 0 : line_start + 1;
        // Only the time stamp may stand before the event on its line.
        if (trace.find(' ', stamp_start) == at) return at;
    }
    return std::string::npos;
}

inline bool traced(const std::string& event) {
    return find_event(event) != std::string::npos;
}

inline int count_events(const std::string& event) {
    int count = 0;
    for (size_t at = find_event(event); at != std::string::npos; at = find_event(event, at + 1)) {
        ++count;
    }
    return count;
}

// A pixel pattern that tells frames and positions apart.
inline std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

// Gives `slot` an image of width x height with a record that tells it apart.
inline void give_image(int slot, int16_t width, int16_t height, uint8_t seed) {
    auto& record = sprite::frame_records[static_cast<size_t>(slot)];
    record = sprite::FrameRecord{static_cast<int16_t>(seed),
                                 static_cast<int16_t>(-seed),
                                 width,
                                 height,
                                 1,
                                 2,
                                 static_cast<int16_t>(width + 3),
                                 -4};
    const std::vector<uint8_t> pixels =
        pattern(static_cast<size_t>(width) * static_cast<size_t>(height), seed);
    sprite::frame_blocks[static_cast<size_t>(slot)].assign(pixels.begin(), pixels.end());
}

// A sprite of `count` frames, each with its own image; frame i is i + 2 wide and 3 high.
inline void make_frames(int count, int current = 0) {
    for (int i = 0; i < count; ++i) {
        give_image(i, static_cast<int16_t>(i + 2), 3, static_cast<uint8_t>(10 * i + 1));
    }
    sprite::frame_count = static_cast<int16_t>(count);
    sprite::current_frame = static_cast<int8_t>(current);
}

struct TableSnapshot {
    std::array<sprite::FrameRecord, sprite::kSlotCount> records;
    std::array<sprite::PixelBlock, sprite::kSlotCount> blocks;
    int16_t frame_count;
    int8_t current_frame;
    bool operator==(const TableSnapshot&) const = default;
};

inline TableSnapshot snapshot() {
    return {sprite::frame_records, sprite::frame_blocks, sprite::frame_count,
            sprite::current_frame};
}

}  // namespace sprite_test
