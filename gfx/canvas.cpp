// gfx/canvas.cpp -- the two canvases and the whole-canvas operations.
#include "gfx/canvas.h"

#include <algorithm>

namespace gfx {

std::unique_ptr<Canvas> work_canvas;
std::unique_ptr<Canvas> background_canvas;

void fill_canvas(Canvas& canvas, uint8_t color) {
    canvas.fill(color);
}

void copy_canvas(Canvas& destination, const Canvas& source) {
    std::copy(source.begin(), source.end(), destination.begin());
}

void present() {
    if (work_canvas) hw::copy_to_screen(*work_canvas);
}

}  // namespace gfx
