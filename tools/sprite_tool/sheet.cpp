// tools/sprite_tool/sheet.cpp -- laying frames out on a sheet, drawing it and describing it.
#include "tools/sprite_tool/sheet.h"

#include <algorithm>

namespace sprite_tool {
namespace {

// The cell of a frame in sprite pixels, before scaling.
void cell_size(const SpriteFrame& frame, int64_t& w, int64_t& h) {
    // A frame without an image keeps its record's size, which has no pixels.
    w = std::max<int64_t>(frame.record.width, 0);
    h = std::max<int64_t>(frame.record.height, 0);
    // A record with two positive sides but no pixels would reserve a blank area on the sheet, so
    // its cell collapses to 0 x 0. A 5 x 0 record keeps its 5, which still takes up width in its
    // row.
    if (frame.pixels.empty() && w > 0 && h > 0) w = h = 0;
}

}  // namespace

Json json_rect(int64_t x, int64_t y, int64_t w, int64_t h) {
    Json r = Json::object();
    r["x"] = x;
    r["y"] = y;
    r["w"] = w;
    r["h"] = h;
    return r;
}

Json json_size(int64_t w, int64_t h) {
    Json r = Json::object();
    r["w"] = w;
    r["h"] = h;
    return r;
}

// Walks the frames in rows, each row as tall as its tallest cell, and makes the sheet as wide as
// its widest row. Padding goes between cells and rows, not around the edge. Frames of 10 x 8 and 6
// x 12 with 2 columns, padding 2 and scale 1 get cells at x = 0 and x = 12 on an 18 x 12 sheet.
SheetLayout layout_sheet(const Sprite& sprite, int columns, int padding, int scale) {
    SheetLayout layout;
    layout.scale = scale;
    // Zero or a negative count is taken as 1: the loop below steps by this value, and a step of 0
    // would never end.
    const size_t per_row = static_cast<size_t>(std::max(columns, 1));
    int64_t row_y = 0;
    int64_t widest = 0;
    int64_t bottom = 0;
    for (size_t first = 0; first < sprite.frames.size(); first += per_row) {
        int64_t x = 0;
        int64_t row_height = 0;
        const size_t end = std::min(first + per_row, sprite.frames.size());
        for (size_t i = first; i < end; ++i) {
            int64_t w = 0;
            int64_t h = 0;
            cell_size(sprite.frames[i], w, h);
            if (i > first) x += padding;
            layout.cells.push_back(Cell{x, row_y, w * scale, h * scale});
            x += w * scale;
            row_height = std::max(row_height, h * scale);
        }
        widest = std::max(widest, x);
        bottom = row_y + row_height;
        // Only the start of the next row includes the padding; `bottom` does not, so nothing
        // trails below the last row.
        row_y = bottom + padding;
    }
    layout.width = std::max<int64_t>(widest, 1);
    layout.height = std::max<int64_t>(bottom, 1);
    // The sides are compared first, so the product is formed only from two values within
    // kMaxImageSide.
    if (layout.width > kMaxImageSide || layout.height > kMaxImageSide ||
        layout.width * layout.height > kMaxImagePixels) {
        fail("the sheet would be " + std::to_string(layout.width) + " x " +
             std::to_string(layout.height) +
             " pixels, too large for a PNG here; use --columns or a smaller --scale");
    }
    return layout;
}

// The layout must come from the same sprite, since cells are looked up by frame index. Enlarging
// repeats pixels: cell pixel (px, py) takes frame pixel (px / s, py / s), so at scale 3 cell
// columns 0 to 2 all show frame column 0.
IndexedImage draw_sheet(const Sprite& sprite, const SheetLayout& layout,
                        const std::vector<uint8_t>& palette) {
    IndexedImage sheet;
    sheet.width = static_cast<int>(layout.width);
    sheet.height = static_cast<int>(layout.height);
    sheet.palette = palette;
    const auto stride = static_cast<size_t>(layout.width);
    sheet.pixels.assign(stride * static_cast<size_t>(layout.height), 0);
    const auto s = static_cast<size_t>(layout.scale);
    for (size_t i = 0; i < sprite.frames.size(); ++i) {
        const SpriteFrame& frame = sprite.frames[i];
        if (frame.pixels.empty()) continue;
        const Cell& cell = layout.cells[i];
        const auto w = static_cast<size_t>(frame.record.width);
        for (size_t py = 0; py < static_cast<size_t>(cell.h); ++py) {
            uint8_t* row = sheet.pixels.data() + (static_cast<size_t>(cell.y) + py) * stride +
                           static_cast<size_t>(cell.x);
            const uint8_t* source = frame.pixels.data() + (py / s) * w;
            for (size_t px = 0; px < static_cast<size_t>(cell.w); ++px) row[px] = source[px / s];
        }
    }
    return sheet;
}

// Copies the frame into a sprite of its own so that layout_sheet and draw_sheet do the work, size
// limit included. One column and no padding make the sheet exactly the enlarged frame.
IndexedImage draw_frame(const SpriteFrame& frame, int scale, const std::vector<uint8_t>& palette) {
    Sprite one;
    one.frames.push_back(frame);
    const SheetLayout layout = layout_sheet(one, 1, 0, scale);
    return draw_sheet(one, layout, palette);
}

// Writes scaled fields in sheet pixels beside the raw record fields that cut_frame reads back. The
// scaled ones must keep the formulas cut_frame checks them with, or an exported sheet would be
// refused on import.
Json describe_frame(const SpriteFrame& frame, size_t index, const Cell& cell, int scale,
                    int duration_ms) {
    const sprite::FrameRecord& r = frame.record;
    const int64_t s = scale;
    Json f = Json::object();
    f["filename"] = frame_name(index);
    f["frame"] = json_rect(cell.x, cell.y, cell.w, cell.h);
    f["rotated"] = false;
    f["trimmed"] = false;
    f["spriteSourceSize"] = json_rect(0, 0, cell.w, cell.h);
    f["sourceSize"] = json_size(cell.w, cell.h);
    f["duration"] = duration_ms;
    // Where the anchor lies from the cell's top-left corner: the image sits at anchor + (rx, ry).
    Json anchor = Json::object();
    anchor["x"] = -int64_t{r.rx} * s;
    anchor["y"] = -int64_t{r.ry} * s;
    f["anchor"] = std::move(anchor);
    // The corners are inclusive, hence the + 1: hx1 = 2 and hx2 = 5 cover four columns, which at
    // scale 3 give x = 6 and w = 12.
    f["hitbox"] = json_rect(int64_t{r.hx1} * s, int64_t{r.hy1} * s,
                            (int64_t{r.hx2} - r.hx1 + 1) * s, (int64_t{r.hy2} - r.hy1 + 1) * s);
    Json corners = Json::object();
    corners["hx1"] = r.hx1;
    corners["hy1"] = r.hy1;
    corners["hx2"] = r.hx2;
    corners["hy2"] = r.hy2;
    f["hitboxCorners"] = std::move(corners);
    f["rx"] = r.rx;
    f["ry"] = r.ry;
    f["width"] = r.width;
    f["height"] = r.height;
    f["empty"] = frame.pixels.empty();
    return f;
}

Json describe_sheet(const Sprite& sprite, const SheetLayout& layout, const std::string& image,
                    const std::vector<int>& durations_ms) {
    Json frames = Json::array();
    for (size_t i = 0; i < sprite.frames.size(); ++i) {
        // The list may be shorter than the frames; those past its end get the default duration.
        const int duration = i < durations_ms.size() ? durations_ms[i] : kFrameDurationMs;
        frames.push_back(
            describe_frame(sprite.frames[i], i, layout.cells[i], layout.scale, duration));
    }
    // Scale, size and frameCount are what sprite_from_sheet checks in meta. The exportStamp that
    // description_stamp looks up is not set here.
    Json meta = Json::object();
    meta["app"] = kToolName;
    meta["version"] = kToolVersion;
    meta["image"] = image;
    meta["size"] = json_size(layout.width, layout.height);
    meta["format"] = "indexed";
    meta["scale"] = layout.scale;
    meta["frameCount"] = static_cast<int64_t>(sprite.frames.size());
    Json root = Json::object();
    root["frames"] = std::move(frames);
    root["meta"] = std::move(meta);
    return root;
}

}  // namespace sprite_tool
