// bench/bench_scene.h -- the editor as start-up leaves it, on whichever backend is open, with
// the picture and the frame every tick benchmark draws: a busy background and a 64 x 64 frame
// with a transparent border, as captured sprites have, at the anchor (160, 150).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/mode_loop.h"
#include "editor/capture_mode.h"
#include "editor/edit_mode.h"
#include "gfx/canvas.h"
#include "hw/clock.h"
#include "hw/keyboard.h"
#include "hw/video.h"
#include "sprite/frame_table.h"

namespace bench {

inline void set_up_scene() {
    hw::set_video_mode(hw::kGraphicsMode);
    hw::start_clock(8);
    hw::ticks_per_frame = 12;
    gfx::work_canvas = std::make_unique<hw::Canvas>();
    gfx::background_canvas = std::make_unique<hw::Canvas>();
    for (size_t i = 0; i < gfx::background_canvas->size(); ++i)
        (*gfx::background_canvas)[i] = static_cast<uint8_t>(i * 7);
    hw::install_keyboard();
    sprite::reset_frame_table();
    editor::reset_capture_mode();
    editor::reset_edit_mode();
    sprite::frame_records[0] = {-32, -60, 64, 64, 4, 4, 59, 63};
    sprite::frame_blocks[0].assign(64 * 64, 0);
    for (int y = 8; y < 56; ++y)
        for (int x = 8; x < 56; ++x) sprite::frame_blocks[0][static_cast<size_t>(y * 64 + x)] = 40;
    editor::anchor_x = 160;
    editor::anchor_y = 150;
}

// Ends the mode loop after its first tick, before the frame wait.
inline const app::TickHook kOneTick = [](uint8_t, int) { return false; };

}  // namespace bench
