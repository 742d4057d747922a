// gfx/canvas.h -- off-screen 320 x 200 pictures and the clipped drawing on them.
#pragma once

#include <cstdint>
#include <memory>

#include "hw/roles.h"
#include "hw/video.h"

namespace gfx {

using hw::Canvas;
using hw::Role;

// The picture composed anew on every tick and then presented. Allocated and released by the
// shell; null outside start-up .. shutdown.
extern std::unique_ptr<Canvas> work_canvas;
// The loaded picture that frames are captured from. Allocated and released by the shell.
extern std::unique_ptr<Canvas> background_canvas;
// What the interface drew on the work canvas, pixel by pixel; present() takes it to the screen.
extern hw::RolePlane work_roles;

// The role plane that goes with `canvas`: work_roles for the work canvas, the screen's for
// display memory, null for any other canvas (those hold pictures only).
hw::RolePlane* roles_of(const Canvas& canvas);

// Tells the window that display memory changed when `canvas` is display memory; every routine
// here that draws calls it.
void note_drawn(const Canvas& canvas);

// Sets all 64000 bytes to `color`; none of them is the interface's any more.
void fill_canvas(Canvas& canvas, uint8_t color);
// Copies all 64000 bytes, and their roles where both canvases have a role plane.
void copy_canvas(Canvas& destination, const Canvas& source);
// Draws the part of the width x height image that falls on the canvas at (x, y), skipping bytes
// of 0. Nothing is drawn when the visible part's last column or last row is image column or
// row 0. `image` holds width * height bytes. The pixels drawn take `role` (hw/roles.h).
void blit_transparent(int16_t x, int16_t y, int16_t width, int16_t height, Canvas& canvas,
                      const uint8_t* image, Role role = Role::kNone);
// Copies image columns x1..x2 of rows y1..y2 to the canvas at (dest_x, dest_y), skipping 0; no
// clipping of its own (blit_transparent guarantees the part lies on the canvas).
void blit_region_transparent(int16_t row_length, int16_t x1, int16_t y1, int16_t x2, int16_t y2,
                             Canvas& canvas, int16_t dest_x, int16_t dest_y, const uint8_t* image,
                             Role role = Role::kNone);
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
