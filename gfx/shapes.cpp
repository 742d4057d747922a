// gfx/shapes.cpp -- the overlays drawn on the work canvas: filled rectangle, outline, crosshair.
#include <algorithm>
#include <cstring>

#include "gfx/canvas.h"

namespace gfx {

namespace {

void put_clipped(Layer& layer, int x, int y, uint8_t color, Role role) {
    if (x >= 0 && x < hw::kScreenWidth && y >= 0 && y < hw::kScreenHeight) {
        layer[static_cast<size_t>(y * hw::kScreenWidth + x)] = color;
        layer.roles[static_cast<size_t>(y * hw::kScreenWidth + x)] = role;
    }
}

}  // namespace

void fill_rect(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t color, Role role) {
    if (!work_canvas) return;
    // The far corner in 16 bits; every bound is compared without sign, so a negative start
    // (32768 or more) fills nothing and a negative far corner runs to the canvas edge.
    const uint16_t ux = static_cast<uint16_t>(x);
    const uint16_t uy = static_cast<uint16_t>(y);
    const uint16_t ux2 = static_cast<uint16_t>(x + width - 1);
    const uint16_t uy2 = static_cast<uint16_t>(y + height - 1);
    if (ux >= 320 || uy >= 200 || ux2 < ux || uy2 < uy) return;
    const uint32_t last_column = std::min<uint32_t>(ux2, hw::kLastColumn);
    const uint32_t last_row = std::min<uint32_t>(uy2, hw::kLastRow);
    uint8_t* row = work_canvas->data() + uy * 320u;
    for (uint32_t j = uy; j <= last_row; ++j, row += 320) {
        std::memset(row + ux, color, last_column - ux + 1);
    }
    hw::mark_roles(work_canvas->roles, ux, uy, static_cast<int>(last_column - ux + 1),
                   static_cast<int>(last_row - uy + 1), role);
}

void draw_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t color, Role role) {
    if (!work_canvas) return;
    Layer& c = *work_canvas;
    // Loops in int so that they end also when x2 or y2 is 32767.
    for (int i = x1; i <= x2; ++i) {
        put_clipped(c, i, y1, color, role);
        put_clipped(c, i, y2, color, role);
    }
    for (int j = y1; j <= y2; ++j) {
        put_clipped(c, x1, j, color, role);
        put_clipped(c, x2, j, color, role);
    }
}

void draw_crosshair(int16_t x, int16_t y, uint8_t color, Role role) {
    if (!work_canvas) return;
    Layer& c = *work_canvas;
    if (y >= 0 && y <= hw::kLastRow) {
        for (int i = 0; i < 320; ++i) c[static_cast<size_t>(y * 320 + i)] = color;
        hw::mark_roles(c.roles, 0, y, 320, 1, role);
    }
    if (x >= 0 && x <= hw::kLastColumn) {
        for (int j = 0; j < 200; ++j) {
            c[static_cast<size_t>(j * 320 + x)] = color;
            c.roles[static_cast<size_t>(j * 320 + x)] = role;
        }
    }
}

}  // namespace gfx
