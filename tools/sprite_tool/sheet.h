// tools/sprite_tool/sheet.h -- a sprite laid out as a sheet: cells left to right in rows, the
// sheet image, its JSON description, and the way back from sheet and JSON to frames.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sprite_tool/json.h"
#include "tools/sprite_tool/png_io.h"
#include "tools/sprite_tool/tool.h"

namespace sprite_tool {

// The sprite file stores no timing; without a rate every frame is given this duration.
inline constexpr int kFrameDurationMs = 100;
inline constexpr int kMaxScale = 16;
inline constexpr int kMaxFps = 50;  // frames a second: a GIF frame lasts at least 2 hundredths
inline constexpr int kMaxPadding = 4096;

// A frame's place on the sheet, in sheet pixels (after scaling).
struct Cell {
    int64_t x = 0;
    int64_t y = 0;
    int64_t w = 0;
    int64_t h = 0;
};

struct SheetLayout {
    int scale = 1;
    int64_t width = 1;  // at least 1 x 1: a PNG cannot be empty
    int64_t height = 1;
    std::vector<Cell> cells;  // one per frame
};

// Cells of the frames' own sizes, `columns` to a row, `padding` sheet pixels apart. A frame
// without an image gets a cell of its record's size, or 0 x 0 when that is not positive.
SheetLayout layout_sheet(const Sprite& sprite, int columns, int padding, int scale);
// The sheet's pixels (0 where no frame is) with the 8-bit `palette` (768 bytes).
IndexedImage draw_sheet(const Sprite& sprite, const SheetLayout& layout,
                        const std::vector<uint8_t>& palette);
// One frame's image enlarged by `scale`; the frame must have an image.
IndexedImage draw_frame(const SpriteFrame& frame, int scale, const std::vector<uint8_t>& palette);

// {"x", "y", "w", "h"} and {"w", "h"}, as sheet descriptions give rectangles and sizes.
Json json_rect(int64_t x, int64_t y, int64_t w, int64_t h);
Json json_size(int64_t w, int64_t h);

// The "frames" entry of one frame in `cell`.
Json describe_frame(const SpriteFrame& frame, size_t index, const Cell& cell, int scale,
                    int duration_ms = kFrameDurationMs);
// The whole description of a sheet named `image` (as the JSON refers to it).
// `durations_ms`: one a frame, or empty for kFrameDurationMs each.
Json describe_sheet(const Sprite& sprite, const SheetLayout& layout, const std::string& image,
                    const std::vector<int>& durations_ms = {});

// The frames back from a sheet and its description; fails naming what does not fit.
Sprite sprite_from_sheet(const IndexedImage& sheet, const Json& description);

// What one export writes into both the sheet (its text chunk) and the description (meta's
// "exportStamp"), so that a sheet and a description of different exports are told apart: the
// time and a random number, different for every export.
std::string new_export_stamp();
// The description's stamp, or empty.
std::string description_stamp(const Json& description);

// The members sprite_from_sheet reads in the description and in its meta: a description is
// parsed keeping only these there, so that members for other programs take no memory.
inline constexpr std::string_view kDescriptionMembers[] = {"frames", "meta",       "scale",
                                                           "size",   "frameCount", "exportStamp"};
// No description comes near this; a larger file is refused before it is parsed.
inline constexpr size_t kMaxDescriptionBytes = size_t{64} << 20;

}  // namespace sprite_tool
