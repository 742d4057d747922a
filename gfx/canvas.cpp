// gfx/canvas.cpp -- the two canvases and the whole-canvas operations.
#include "gfx/canvas.h"

namespace gfx {

std::unique_ptr<Layer> work_canvas;
std::unique_ptr<Canvas> background_canvas;

void note_drawn(const Layer&) {
    // The layer itself is not looked at: a draw on any layer raises the count.
    ++hw::screen_generation;
}

void fill_canvas(Canvas& canvas, uint8_t color) {
    canvas.fill(color);
}

void fill_canvas(Layer& layer, uint8_t color) {
    layer.fill(color);
    hw::clear_roles(layer.roles);
    note_drawn(layer);
}

void copy_canvas(Canvas& destination, const Canvas& source) {
    destination = source;
}

void copy_canvas(Layer& destination, const Canvas& source) {
    // Assigns the pixels alone; the old roles would otherwise stay and mark parts of the new
    // picture.
    static_cast<Canvas&>(destination) = source;
    // A picture brings no roles.
    hw::clear_roles(destination.roles);
    note_drawn(destination);
}

void copy_canvas(Layer& destination, const Layer& source) {
    // Pixels and roles arrive together here, so no clearing follows.
    destination = source;
    note_drawn(destination);
}

void present() {
    // Without a work canvas, the screen is left as it was.
    if (work_canvas) hw::copy_to_screen(*work_canvas);
}

}  // namespace gfx
