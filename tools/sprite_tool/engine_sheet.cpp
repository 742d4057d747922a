// tools/sprite_tool/engine_sheet.cpp -- frames placed for game engines: the common frame around
// the anchor, trimming, storing identical images once, and drawing the sheet.
#include "tools/sprite_tool/engine_sheet.h"

#include <algorithm>
#include <map>

#include "tools/sprite_tool/atlas_pack.h"

namespace sprite_tool {
namespace {

// The part of a frame's image that is stored, in sprite pixels.
struct Trim {
    // All four stay 0 for a frame that stores nothing, and build_engine_sheet reads w > 0 as the
    // sign that there is something to draw.
    int64_t x = 0;
    int64_t y = 0;
    int64_t w = 0;
    int64_t h = 0;
};

// The smallest rectangle holding every pixel that is not see-through; 0 x 0 for none.
Trim opaque_bounds(const SpriteFrame& frame) {
    const int64_t w = frame.record.width;
    const int64_t h = frame.record.height;
    // The starting bounds are inverted, so the first opaque pixel sets all four of them, and x2 is
    // still -1 if none was found.
    int64_t x1 = w, y1 = h, x2 = -1, y2 = -1;
    for (int64_t y = 0; y < h; ++y) {
        for (int64_t x = 0; x < w; ++x) {
            if (frame.pixels[static_cast<size_t>(y * w + x)] == 0) continue;
            x1 = std::min(x1, x);
            x2 = std::max(x2, x);
            y1 = std::min(y1, y);
            y2 = std::max(y2, y);
        }
    }
    if (x2 < 0) return Trim{};
    // Both ends are inclusive, hence the + 1: opaque columns 3 to 7 give a width of 5.
    return Trim{x1, y1, x2 - x1 + 1, y2 - y1 + 1};
}

// Joins the kept part of each row without gaps, so two trims of equal size compare equal exactly
// when their pixels do.
std::vector<uint8_t> trimmed_pixels(const SpriteFrame& frame, const Trim& t) {
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(t.w * t.h));
    for (int64_t y = t.y; y < t.y + t.h; ++y) {
        const uint8_t* row = frame.pixels.data() + y * frame.record.width;
        out.insert(out.end(), row + t.x, row + t.x + t.w);
    }
    return out;
}

// Copies the trimmed part of `frame`, enlarged `scale` times, into `sheet` at `cell`.
void blit(IndexedImage& sheet, const SpriteFrame& frame, const Trim& t, const Cell& cell,
          int scale) {
    const auto stride = static_cast<size_t>(sheet.width);
    // The loops run over the cell, so it must be no larger than the trim times `scale`, or the
    // reads leave the image.
    for (int64_t py = 0; py < cell.h; ++py) {
        uint8_t* row = sheet.pixels.data() + static_cast<size_t>(cell.y + py) * stride +
                       static_cast<size_t>(cell.x);
        // Integer division repeats source rows and columns: at scale 3, sheet rows 0 to 2 read the
        // trim's row 0 and rows 3 to 5 its row 1.
        const uint8_t* source = frame.pixels.data() + (t.y + py / scale) * frame.record.width + t.x;
        for (int64_t px = 0; px < cell.w; ++px) row[px] = source[px / scale];
    }
}

}  // namespace

EngineSheet build_engine_sheet(const Sprite& sprite, const EngineSheetOptions& options,
                               const std::vector<uint8_t>& palette,
                               const std::vector<int>& durations_ms) {
    const int64_t s = options.scale;
    // Half the common frame: far enough from the anchor for every image's whole rectangle, so
    // the frame is the same packed or not.
    int64_t half_w = 1, half_h = 1;
    for (const SpriteFrame& f : sprite.frames) {
        if (f.pixels.empty()) continue;
        const sprite::FrameRecord& r = f.record;
        // The larger reach on either side counts: rx = -10 with width 24 reaches 10 left and 14
        // right of the anchor, so half_w becomes 14 and the frame 28 sprite pixels wide.
        half_w = std::max({half_w, -int64_t{r.rx}, int64_t{r.rx} + r.width});
        half_h = std::max({half_h, -int64_t{r.ry}, int64_t{r.ry} + r.height});
    }
    EngineSheet out;
    out.frame_width = 2 * half_w * s;
    out.frame_height = 2 * half_h * s;

    std::vector<Trim> trims(sprite.frames.size());
    for (size_t i = 0; i < sprite.frames.size(); ++i) {
        const SpriteFrame& f = sprite.frames[i];
        if (f.pixels.empty()) continue;
        // Without packing the whole image is kept, see-through borders included.
        trims[i] = options.pack ? opaque_bounds(f) : Trim{0, 0, f.record.width, f.record.height};
    }

    // Where each frame's pixels go; with dedupe a frame may share another's place.
    std::vector<Cell> places(sprite.frames.size());
    std::vector<size_t> owner(sprite.frames.size());  // the frame whose pixels are drawn there
    int64_t width = 1, height = 1;
    if (options.pack) {
        std::vector<Cell> sizes;
        std::vector<size_t> slot_of(sprite.frames.size());
        // The size is part of the key because a 2 x 6 and a 3 x 4 image can have the same twelve
        // bytes in a row.
        std::map<std::pair<std::pair<int64_t, int64_t>, std::vector<uint8_t>>, size_t> seen;
        for (size_t i = 0; i < sprite.frames.size(); ++i) {
            const Trim& t = trims[i];
            // Frames with nothing to store skip the lookup, and each gets its own 0 x 0 rectangle.
            if (options.dedupe && t.w > 0) {
                auto key =
                    std::make_pair(std::make_pair(t.w, t.h), trimmed_pixels(sprite.frames[i], t));
                // sizes.size() is the slot the push_back below will fill, so the number recorded
                // here holds only if nothing is pushed in between.
                const auto [it, added] = seen.emplace(std::move(key), sizes.size());
                if (!added) {
                    slot_of[i] = it->second;
                    continue;
                }
            }
            slot_of[i] = sizes.size();
            sizes.push_back(Cell{0, 0, t.w * s, t.h * s});
        }
        const PackedAtlas atlas = pack_rectangles(sizes, options.padding, options.power_of_two);
        std::vector<size_t> first_of(sizes.size(), 0);
        // Walking backwards leaves the lowest frame index in each slot: if frames 0 and 2 share
        // slot 0, 2 is written first and then replaced by 0.
        for (size_t i = sprite.frames.size(); i-- > 0;) first_of[slot_of[i]] = i;
        for (size_t i = 0; i < sprite.frames.size(); ++i) {
            places[i] = atlas.places[slot_of[i]];
            owner[i] = first_of[slot_of[i]];
        }
        width = atlas.width;
        height = atlas.height;
    } else {
        const SheetLayout layout =
            layout_sheet(sprite, options.columns, options.padding, options.scale);
        places = layout.cells;
        // Cells are not shared here, so every frame draws its own pixels.
        for (size_t i = 0; i < owner.size(); ++i) owner[i] = i;
        width = layout.width;
        height = layout.height;
        if (options.power_of_two) {
            width = round_up_power_of_two(width);
            height = round_up_power_of_two(height);
        }
    }
    // The sides are tested before the product, so the multiplication runs only on sides already
    // within the limit.
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels) {
        fail("the sheet would be " + std::to_string(width) + " x " + std::to_string(height) +
             " pixels, too large for a PNG here; use --columns or a smaller --scale");
    }

    out.image.width = static_cast<int>(width);
    out.image.height = static_cast<int>(height);
    out.image.palette = palette;
    // Index 0 is the see-through one, so padding and unused space need no drawing.
    out.image.pixels.assign(static_cast<size_t>(width * height), 0);
    for (size_t i = 0; i < sprite.frames.size(); ++i) {
        const SpriteFrame& f = sprite.frames[i];
        const sprite::FrameRecord& r = f.record;
        EngineFrame e;
        e.name = frame_name(i);
        e.duration_ms = i < durations_ms.size() ? durations_ms[i] : kFrameDurationMs;
        // Hit box corners are inclusive and relative to the image. With rx = -5, hx1 = 2, hx2 = 9
        // and scale 2, x is -6 and w is 16; with hx1 and hx2 swapped, w is -12 and is kept like
        // that.
        e.hitbox = AnchorBox{(int64_t{r.rx} + r.hx1) * s, (int64_t{r.ry} + r.hy1) * s,
                             (int64_t{r.hx2} - r.hx1 + 1) * s, (int64_t{r.hy2} - r.hy1 + 1) * s};
        const Trim& t = trims[i];
        e.drawn = t.w > 0 && t.h > 0;
        if (e.drawn) {
            e.region = places[i];
            // The anchor stands at half_w * s in the common frame. With half_w = 14, rx = -10, a
            // trim starting at column 3 and scale 2, the offset is 28 - 14 = 14.
            e.offset_x = half_w * s + (int64_t{r.rx} + t.x) * s;
            e.offset_y = half_h * s + (int64_t{r.ry} + t.y) * s;
            // A frame sharing another's place still gets its own region and offsets; only the
            // pixels are not drawn a second time.
            if (owner[i] == i) blit(out.image, f, t, e.region, options.scale);
        }
        out.frames.push_back(std::move(e));
    }
    return out;
}

}  // namespace sprite_tool
