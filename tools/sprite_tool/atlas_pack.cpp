// tools/sprite_tool/atlas_pack.cpp -- packing frames onto an atlas with stb_rect_pack: a few
// atlas widths tried, the one with the smallest area kept.
#include "tools/sprite_tool/atlas_pack.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/sprite_tool/png_io.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb/stb_rect_pack.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace sprite_tool {
namespace {

// Packs into an atlas `width` wide; false when a rectangle does not fit.
bool pack_at_width(const std::vector<Cell>& sizes, int padding, int64_t width, PackedAtlas& atlas) {
    std::vector<stbrp_rect> rects(sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        rects[i].id = static_cast<int>(i);
        // Each rectangle carries the padding on its right and bottom; the atlas is as much
        // wider and taller, so the last row and column need none of their own.
        rects[i].w = sizes[i].w > 0 && sizes[i].h > 0 ? static_cast<int>(sizes[i].w) + padding : 0;
        rects[i].h = sizes[i].w > 0 && sizes[i].h > 0 ? static_cast<int>(sizes[i].h) + padding : 0;
    }
    // Three frames 10 wide with padding 2 take 3 x 12 = 36 columns, which a width of 34 offers
    // only with this extra padding.
    const int64_t target_w = width + padding;
    const int64_t target_h = kMaxImageSide + padding;
    // One node for each column lets stb place rectangles at exact positions; with fewer it rounds
    // widths up to a coarser step.
    std::vector<stbrp_node> nodes(static_cast<size_t>(target_w));
    stbrp_context context;
    stbrp_init_target(&context, static_cast<int>(target_w), static_cast<int>(target_h),
                      nodes.data(), static_cast<int>(nodes.size()));
    if (!stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()))) return false;
    atlas.places.assign(sizes.size(), Cell{});
    atlas.width = 1;
    atlas.height = 1;
    for (const stbrp_rect& r : rects) {
        const Cell& size = sizes[static_cast<size_t>(r.id)];
        // Empty frames went in as 0 x 0 and keep the Cell{} set above. The id, not the position in
        // rects, leads back to the caller's order.
        if (r.w == 0) continue;
        atlas.places[static_cast<size_t>(r.id)] = Cell{r.x, r.y, size.w, size.h};
        // Measured from the frames without their padding, so the atlas shrinks to what is used;
        // starting at 1 keeps it 1 x 1 when all frames are empty.
        atlas.width = std::max(atlas.width, int64_t{r.x} + size.w);
        atlas.height = std::max(atlas.height, int64_t{r.y} + size.h);
    }
    return true;
}

}  // namespace

int64_t round_up_power_of_two(int64_t n) {
    // 5 goes through 1, 2 and 4 to 8, while 8 stays 8.
    int64_t p = 1;
    while (p < n) p *= 2;
    return p;
}

// Each candidate width is packed in full and judged by the size it really used. The result is the
// best of those tried, not a proven minimum.
PackedAtlas pack_rectangles(const std::vector<Cell>& sizes, int padding, bool power_of_two) {
    int64_t widest = 1;
    double area = 0;
    for (const Cell& s : sizes) {
        if (s.w <= 0 || s.h <= 0) continue;
        widest = std::max(widest, s.w);
        area += static_cast<double>(s.w + padding) * static_cast<double>(s.h + padding);
    }
    if (widest > kMaxImageSide) fail("a frame is too wide for a PNG here");
    const auto square = static_cast<int64_t>(std::ceil(std::sqrt(area)));
    // Four 10 x 10 frames with padding 2 cover 4 x 144 = 576, so square is 24 and the widths tried
    // are 10, 24, 27, 31, 38 and 48. None may be below the widest frame, which could not be
    // placed.
    std::vector<int64_t> widths = {widest};
    for (const double factor : {1.0, 1.15, 1.3, 1.6, 2.0}) {
        widths.push_back(
            std::max(widest, static_cast<int64_t>(static_cast<double>(square) * factor)));
    }
    if (power_of_two) {
        // Rounded before packing so the packer can use the full width; the used size is rounded
        // again afterwards, as it may be smaller.
        for (int64_t& w : widths) w = round_up_power_of_two(w);
    }
    PackedAtlas best;
    int64_t best_area = std::numeric_limits<int64_t>::max();
    int64_t best_side = 0;
    for (const int64_t width : widths) {
        if (width > kMaxImageSide) continue;
        PackedAtlas atlas;
        if (!pack_at_width(sizes, padding, width, atlas)) continue;
        if (power_of_two) {
            atlas.width = round_up_power_of_two(atlas.width);
            atlas.height = round_up_power_of_two(atlas.height);
        }
        const int64_t atlas_area = atlas.width * atlas.height;
        // Without padding, four 10 x 10 frames give 10 x 40 and then 20 x 20, both 400 pixels; the
        // longer sides, 40 and 20, decide for the second.
        const int64_t side = std::max(atlas.width, atlas.height);
        if (atlas.width > kMaxImageSide || atlas.height > kMaxImageSide ||
            atlas_area > kMaxImagePixels) {
            continue;
        }
        // Of two atlases as large, the squarer one: GPUs limit the longer side.
        if (atlas_area < best_area || (atlas_area == best_area && side < best_side)) {
            best = std::move(atlas);
            best_area = atlas_area;
            best_side = side;
        }
    }
    // Still the starting value, so no width gave an acceptable atlas and best is only a default 1
    // x 1 without places.
    if (best_area == std::numeric_limits<int64_t>::max()) {
        fail(
            "the frames do not fit on one atlas small enough for a PNG here; use a smaller "
            "--scale");
    }
    return best;
}

}  // namespace sprite_tool
