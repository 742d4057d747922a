// editor/picture_view.cpp -- the whole picture, the view of it in the background canvas, and
// moving the view.
#include "editor/picture_view.h"

#include <algorithm>
#include <cstring>

#include "editor/capture_mode.h"
#include "gfx/canvas.h"

namespace editor {

hw::Picture picture;
int16_t view_x = 0;
int16_t view_y = 0;

namespace {

// The largest view_x that still fills the screen: a picture 400 wide gives 400 - 320 = 80, one 200
// wide gives 0 and cannot move sideways.
int last_view_x() {
    return std::max(0, static_cast<int>(picture.width) - hw::kScreenWidth);
}

int last_view_y() {
    return std::max(0, static_cast<int>(picture.height) - hw::kScreenHeight);
}

}  // namespace

void take_picture(hw::Picture&& loaded) {
    picture = std::move(loaded);
    // The old offsets may lie past the edges of a smaller new picture, so they go back to 0 before
    // show_view() uses them.
    view_x = 0;
    view_y = 0;
    show_view();
}

hw::Picture& current_picture() {
    // The copy is made once: afterwards the pixels are no longer empty, and later calls return the
    // same picture even if the canvas has changed.
    if (picture.pixels.empty() && gfx::background_canvas) {
        picture.width = hw::kScreenWidth;
        picture.height = hw::kScreenHeight;
        picture.pixels.assign(gfx::background_canvas->begin(), gfx::background_canvas->end());
    }
    return picture;
}

void show_view() {
    if (!gfx::background_canvas || picture.pixels.empty()) return;
    hw::Canvas& canvas = *gfx::background_canvas;
    canvas.fill(0);
    // With view_x at 0, a picture 200 wide copies 200 columns and leaves the other 120 at the 0
    // filled in above.
    const int columns = std::min(hw::kScreenWidth, static_cast<int>(picture.width) - view_x);
    const int rows = std::min(hw::kScreenHeight, static_cast<int>(picture.height) - view_y);
    for (int y = 0; y < rows; ++y) {
        const size_t from = static_cast<size_t>(view_y + y) * static_cast<size_t>(picture.width) +
                            static_cast<size_t>(view_x);
        std::memcpy(canvas.data() + y * hw::kScreenWidth, picture.pixels.data() + from,
                    static_cast<size_t>(std::max(columns, 0)));
    }
}

bool pan_view(int dx, int dy) {
    const int x = std::clamp(view_x + dx, 0, last_view_x());
    const int y = std::clamp(view_y + dy, 0, last_view_y());
    // The distance really moved, which the clamp can shorten: from view_x 70 with a limit of 80, a
    // dx of 20 moves only 10, and the cursor and box shift by that 10.
    const int moved_x = x - view_x;
    const int moved_y = y - view_y;
    if (moved_x == 0 && moved_y == 0) return false;
    view_x = static_cast<int16_t>(x);
    view_y = static_cast<int16_t>(y);
    cursor_x = static_cast<int16_t>(cursor_x - moved_x);
    box_x2 = static_cast<int16_t>(box_x2 - moved_x);
    cursor_y = static_cast<int16_t>(cursor_y - moved_y);
    box_y2 = static_cast<int16_t>(box_y2 - moved_y);
    show_view();
    if (gfx::work_canvas && gfx::background_canvas) {
        gfx::copy_canvas(*gfx::work_canvas, *gfx::background_canvas);
    }
    return true;
}

void view_home() {
    // Going through pan_view() shifts the cursor and box along with the view, which setting the
    // offsets directly would not do.
    pan_view(-view_x, -view_y);
}

void reset_picture_view() {
    picture = hw::Picture{};
    view_x = 0;
    view_y = 0;
}

}  // namespace editor
