// gfx/canvas.cpp -- the two canvases and the whole-canvas operations.
#include "gfx/canvas.h"

namespace gfx {

std::unique_ptr<Canvas> work_canvas;
std::unique_ptr<Canvas> background_canvas;
hw::RolePlane work_roles{};

void note_drawn(const Canvas& canvas) {
    if (&canvas == &hw::screen) ++hw::screen_generation;
}

hw::RolePlane* roles_of(const Canvas& canvas) {
    if (&canvas == &hw::screen) return &hw::screen_roles;
    if (work_canvas && &canvas == work_canvas.get()) return &work_roles;
    return nullptr;
}

void fill_canvas(Canvas& canvas, uint8_t color) {
    canvas.fill(color);
    if (hw::RolePlane* roles = roles_of(canvas)) hw::clear_roles(*roles);
    note_drawn(canvas);
}

void copy_canvas(Canvas& destination, const Canvas& source) {
    destination = source;
    // Roles travel where both canvases have a plane; a picture without one brings none.
    if (hw::RolePlane* to = roles_of(destination)) {
        const hw::RolePlane* from = roles_of(source);
        if (from != nullptr) {
            *to = *from;
        } else {
            hw::clear_roles(*to);
        }
    }
    note_drawn(destination);
}

void present() {
    if (work_canvas) hw::copy_to_screen(*work_canvas, work_roles);
}

}  // namespace gfx
