// gfx/blit.cpp -- the clipped transparent copy of an image onto a canvas.
#include <algorithm>
#include <cstring>

#include "gfx/canvas.h"

namespace gfx {

namespace {

// One row, skipping 0, sixteen bytes at a time: a branch per byte mispredicts on scattered
// zeros (a quarter of them made the copy 90 times slower than a plain one).
using Bytes16 = uint8_t __attribute__((vector_size(16)));

void copy_row_transparent(uint8_t* dst, const uint8_t* src, int count) {
    int c = 0;
    for (; c + 16 <= count; c += 16) {
        Bytes16 s;
        Bytes16 d;
        std::memcpy(&s, src + c, sizeof s);
        std::memcpy(&d, dst + c, sizeof d);
        const Bytes16 keep = (Bytes16)(s == 0);  // all ones where the source byte is 0
        d = (d & keep) | s;
        std::memcpy(dst + c, &d, sizeof d);
    }
    for (; c < count; ++c) {
        if (src[c] != 0) dst[c] = src[c];
    }
}

// The same row's pixels on the role plane: `role` wherever the source byte is not 0.
void mark_row_roles(uint8_t* dst, const uint8_t* src, int count, uint8_t role) {
    int c = 0;
    Bytes16 splat;
    std::memset(&splat, role, sizeof splat);
    for (; c + 16 <= count; c += 16) {
        Bytes16 s;
        Bytes16 d;
        std::memcpy(&s, src + c, sizeof s);
        std::memcpy(&d, dst + c, sizeof d);
        const Bytes16 keep = (Bytes16)(s == 0);
        d = (d & keep) | (splat & ~keep);
        std::memcpy(dst + c, &d, sizeof d);
    }
    for (; c < count; ++c) {
        if (src[c] != 0) dst[c] = role;
    }
}

// Copies image columns x1..x2 of rows y1..y2 to `pixels` at (dest_x, dest_y), skipping 0, and
// marks them on `roles` when given; no clipping of its own (the part lies on the canvas).
void blit_region(int16_t row_length, int x1, int y1, int x2, int y2, uint8_t* pixels, Role* roles,
                 int dest_x, int dest_y, const uint8_t* image, Role role) {
    const int copy_width = x2 - x1 + 1;
    const int rows = y2 - y1 + 1;
    const uint8_t* src = image + static_cast<ptrdiff_t>(y1) * row_length + x1;
    const ptrdiff_t start = static_cast<ptrdiff_t>(dest_y) * hw::kScreenWidth + dest_x;
    uint8_t* dst = pixels + start;
    uint8_t* role_dst = roles != nullptr ? reinterpret_cast<uint8_t*>(roles) + start : nullptr;
    for (int r = 0; r < rows; ++r) {
        copy_row_transparent(dst, src, copy_width);
        if (role_dst != nullptr) {
            mark_row_roles(role_dst, src, copy_width, static_cast<uint8_t>(role));
            role_dst += hw::kScreenWidth;
        }
        src += row_length;
        dst += hw::kScreenWidth;
    }
}

// The visible part of the image at (x, y), onto `pixels` and `roles` (when given).
void blit_clipped(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t* pixels, Role* roles,
                  const uint8_t* image, Role role) {
    if (image == nullptr) return;
    // Sums in int: kLastColumn - x and kLastRow - y cannot overflow there.
    const int sx1 = x < 0 ? -x : 0;
    const int sy1 = y < 0 ? -y : 0;
    const int sx2 = std::min(width - 1, hw::kLastColumn - x);
    const int sy2 = std::min(height - 1, hw::kLastRow - y);
    // A visible part ending at image column or row 0 is not drawn: so images narrower or lower
    // than 2 pixels never show, and neither does a single column at x = 319.
    if (sx1 >= width || sx2 <= 0 || sy1 >= height || sy2 <= 0) return;
    blit_region(width, sx1, sy1, sx2, sy2, pixels, roles, x + sx1, y + sy1, image, role);
}

}  // namespace

void blit_transparent(int16_t x, int16_t y, int16_t width, int16_t height, Canvas& canvas,
                      const uint8_t* image) {
    blit_clipped(x, y, width, height, canvas.data(), nullptr, image, Role::kNone);
}

void blit_transparent(int16_t x, int16_t y, int16_t width, int16_t height, Layer& layer,
                      const uint8_t* image, Role role) {
    blit_clipped(x, y, width, height, layer.data(), layer.roles.data(), image, role);
    note_drawn(layer);
}

}  // namespace gfx
