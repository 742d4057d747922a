// gfx/canvas.h -- off-screen 320 x 200 pictures and the clipped drawing on them.
#pragma once

#include <cstdint>
#include <memory>

#include "hw/roles.h"
#include "hw/video.h"

namespace gfx {

using hw::Canvas;
using hw::Layer;
using hw::Role;

// The picture composed anew on every tick, with the roles of what the interface drew on it, and
// then presented. Allocated and released by the shell; null outside start-up .. shutdown.
extern std::unique_ptr<Layer> work_canvas;
// The loaded picture that frames are captured from. Allocated and released by the shell.
extern std::unique_ptr<Canvas> background_canvas;

// Every routine here that draws on a layer calls it: the layer may be display memory, which the
// window then looks at again.
void note_drawn(const Layer& layer);

// Sets all 64000 bytes to `color`; on a layer, none of them is the interface's any more.
void fill_canvas(Canvas& canvas, uint8_t color);
void fill_canvas(Layer& layer, uint8_t color);
// Copies all 64000 bytes; onto a layer, with the roles of a layer's pixels, or none from a
// picture.
void copy_canvas(Canvas& destination, const Canvas& source);
void copy_canvas(Layer& destination, const Canvas& source);
void copy_canvas(Layer& destination, const Layer& source);
// Draws the part of the width x height image that falls on the canvas at (x, y), skipping bytes
// of 0. Nothing is drawn when the visible part's last column or last row is image column or
// row 0. `image` holds width * height bytes. On a layer, the pixels drawn take `role`.
void blit_transparent(int16_t x, int16_t y, int16_t width, int16_t height, Canvas& canvas,
                      const uint8_t* image);
void blit_transparent(int16_t x, int16_t y, int16_t width, int16_t height, Layer& layer,
                      const uint8_t* image, Role role = Role::kNone);
// Fills the width x height rectangle at (x, y) on the work canvas; the bounds are compared
// without sign, so a negative x or y fills nothing. Every shape takes `role` for its pixels.
void fill_rect(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t color,
               Role role = Role::kNone);
// Outline from (x1, y1) to (x2, y2), both included, on the work canvas; off-canvas pixels are
// skipped one by one.
void draw_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t color,
               Role role = Role::kNone);
// Row y across the whole work canvas, then column x down it; a line off the canvas is left out.
void draw_crosshair(int16_t x, int16_t y, uint8_t color, Role role = Role::kNone);

// Copies the work canvas and its roles to the screen.
void present();

}  // namespace gfx
