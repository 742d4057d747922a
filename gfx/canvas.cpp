// gfx/canvas.cpp -- the two canvases and the whole-canvas operations.
#include "gfx/canvas.h"

#include "hw/written_rows.h"

namespace gfx {

std::unique_ptr<Canvas> work_canvas;
std::unique_ptr<Canvas> background_canvas;
hw::RolePlane work_roles{};

hw::RolePlane* roles_of(const Canvas& canvas) {
    if (&canvas == &hw::screen) return &hw::screen_roles;
    if (work_canvas && &canvas == work_canvas.get()) return &work_roles;
    return nullptr;
}

void fill_canvas(Canvas& canvas, uint8_t color) {
    canvas.fill(color);
    if (hw::RolePlane* roles = roles_of(canvas)) hw::clear_roles(*roles);
    hw::note_canvas_written(canvas);
}

void copy_canvas(Canvas& destination, const Canvas& source) {
    // Roles travel where both canvases have a plane; a picture without one brings none.
    hw::copy_tracked(destination, roles_of(destination), source, roles_of(source));
}

void present() {
    if (work_canvas) hw::copy_to_screen(*work_canvas, work_roles);
}

}  // namespace gfx
