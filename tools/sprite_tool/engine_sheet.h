// tools/sprite_tool/engine_sheet.h -- a sprite laid out for game engines: every frame placed in
// one common frame whose centre is the anchor, on a sheet of cells in rows or on a packed atlas.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sprite_tool/png_io.h"
#include "tools/sprite_tool/sheet.h"
#include "tools/sprite_tool/tool.h"

namespace sprite_tool {

struct EngineSheetOptions {
    int columns = sprite::kSlotCount;
    int padding = 0;
    int scale = 1;
    bool pack = false;          // trimmed frames on a tight atlas instead of cells in rows
    bool dedupe = false;        // with pack: identical trimmed images stored once
    bool power_of_two = false;  // sheet sides rounded up to powers of two
};

// A box in sheet pixels from the anchor (the point the engine places the sprite at); a width
// or height of 0 or less is a box turned inside out in the editor.
struct AnchorBox {
    int64_t x = 0;
    int64_t y = 0;
    int64_t w = 0;
    int64_t h = 0;
};

struct EngineFrame {
    std::string name;      // "frame-001"
    bool drawn = false;    // false: no image, or (packed) no pixel that is not see-through
    Cell region;           // the stored pixels on the sheet (0 x 0 when not drawn)
    int64_t offset_x = 0;  // the region's top-left corner inside the common frame
    int64_t offset_y = 0;
    AnchorBox hitbox;
    int duration_ms = kFrameDurationMs;
};

// Every frame stands in a frame_width x frame_height frame (both even) with the anchor at its
// centre, so an anchor of (0.5, 0.5) is exact in every engine and the same for all frames.
struct EngineSheet {
    IndexedImage image;
    int64_t frame_width = 2;
    int64_t frame_height = 2;
    std::vector<EngineFrame> frames;
};

// `durations_ms`: one a frame, or empty for kFrameDurationMs each.
EngineSheet build_engine_sheet(const Sprite& sprite, const EngineSheetOptions& options,
                               const std::vector<uint8_t>& palette,
                               const std::vector<int>& durations_ms);

}  // namespace sprite_tool
