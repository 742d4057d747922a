// editor/grid_command.cpp -- G (cut the picture into frames along the box's grid) and K (the
// colour under the cursor made transparent), with their question and messages.
#include "editor/grid_command.h"

#include <algorithm>

#include "editor/capture_mode.h"
#include "editor/history.h"
#include "editor/picture_view.h"
#include "editor/prompts.h"
#include "gfx/canvas.h"
#include "hw/text.h"
#include "hw/video.h"
#include "sprite/frame_operations.h"
#include "sprite/frame_table.h"
#include "sprite/grid_cut.h"
#include "sprite/key_colour.h"

namespace editor {

namespace {

// The placed box on the picture, its corners in either order.
sprite::Grid box_grid() {
    // The cursor and box corners are view positions; adding view_x and view_y turns them into
    // picture pixels. The smaller of each pair becomes the top left, so the box may be dragged in
    // any direction.
    const int x1 = std::min(cursor_x, box_x2) + view_x;
    const int y1 = std::min(cursor_y, box_y2) + view_y;
    const int x2 = std::max(cursor_x, box_x2) + view_x;
    const int y2 = std::max(cursor_y, box_y2) + view_y;
    // Both corners belong to the box, hence the + 1: corners at x 10 and 25 give a cell 16 wide,
    // and equal corners give one pixel.
    return sprite::Grid{x1, y1, x2 - x1 + 1, y2 - y1 + 1};
}

// Frames first .. first + count - 1 that have an image now.
int frames_with_images(int first, int count) {
    int with = 0;
    // Slots at or past frame_count hold no frame yet, so a cut running beyond the last frame
    // replaces nothing there.
    for (int slot = first; slot < first + count && slot < sprite::frame_count; ++slot) {
        if (sprite::has_image(slot)) ++with;
    }
    return with;
}

// Slots count from 0 and the messages from 1: first = 4 with 3 cells asks about frames 5 to 7.
// Nothing is changed here; the caller acts on the answer.
bool ask_grid_question(int cells, int first, int left_out, int replaced) {
    draw_frame_counter();
    if (replaced > 0) error_beep();
    if (left_out > 0) {
        hw::move_text_cursor(2, 11);
        hw::print_text("%d cells left out: %d frames at most", left_out, sprite::kSlotCount);
    }
    if (replaced == 1) {
        hw::move_text_cursor(2, 12);
        hw::print_text("1 frame with an image is replaced");
    } else if (replaced > 1) {
        hw::move_text_cursor(2, 12);
        hw::print_text("%d frames with images are replaced", replaced);
    }
    hw::move_text_cursor(2, 13);
    if (cells == 1) {
        hw::print_text("Cut 1 cell into frame %d?(Y/N)", first + 1);
    } else {
        hw::print_text("Cut %d cells into frames %d to %d?(Y/N)", cells, first + 1, first + cells);
    }
    // A Y or N latched before the question is cleared first, so it cannot answer it.
    return confirm(true, kNoLatch);
}

// The frames cut, alone on colour 0, each where its pixels lie in the view.
void show_cut_frames(const sprite::Grid& grid, const std::vector<sprite::GridCell>& cells,
                     int first) {
    gfx::fill_canvas(*gfx::work_canvas, 0);
    for (size_t i = 0; i < cells.size(); ++i) {
        const auto slot = static_cast<size_t>(first) + i;
        const sprite::FrameRecord& r = sprite::frame_records[slot];
        // A frame's offset counts from the bottom centre of its cell. In a 16-wide cell at view x
        // 32, rx = -8 gives 32 - 8 + 8 = 32, the cell's left edge.
        const int x = cells[i].x - view_x + r.rx + grid.cell_width / 2;
        const int y = cells[i].y - view_y + r.ry + grid.cell_height;
        // Only frames wholly outside the screen are skipped. This also keeps x and y within
        // int16_t for the casts below, however large the picture is.
        if (x >= hw::kScreenWidth || y >= hw::kScreenHeight || x + r.width <= 0 ||
            y + r.height <= 0) {
            continue;
        }
        gfx::blit_transparent(static_cast<int16_t>(x), static_cast<int16_t>(y), r.width, r.height,
                              *gfx::work_canvas, sprite::frame_blocks[slot].data());
    }
    gfx::present();
}

// Wipes messages and the cut frames by presenting the background canvas again.
void put_view_back() {
    if (!gfx::work_canvas || !gfx::background_canvas) return;
    gfx::copy_canvas(*gfx::work_canvas, *gfx::background_canvas);
    gfx::present();
}

}  // namespace

void grid_capture() {
    if (!gfx::work_canvas || !gfx::background_canvas || !sprite::table_in_range()) return;
    const hw::Picture& sheet = current_picture();
    const sprite::Grid grid = box_grid();
    std::vector<sprite::GridCell> cells = sprite::grid_cells(sheet, grid);
    if (cells.empty()) {
        // The box off the picture, larger than a frame holds, or every cell transparent.
        error_beep();
        hw::move_text_cursor(2, 13);
        hw::print_text("No cells to cut in the box's grid!");
        wait_any_key();
        put_view_back();
        return;
    }
    const int first = sprite::current_frame;
    // Cells go into consecutive slots from the current frame on. With 5 slots left and 8 cells,
    // left_out is 3 and the last 3 cells of the list are dropped.
    const int room = sprite::kSlotCount - first;
    const int left_out = std::max(0, static_cast<int>(cells.size()) - room);
    cells.resize(cells.size() - static_cast<size_t>(left_out));
    const int count = static_cast<int>(cells.size());
    if (!ask_grid_question(count, first, left_out, frames_with_images(first, count))) return;
    // Noted after the Y, so a refused cut leaves no step, and before cut_cells changes the frames.
    note_change("Grid capture");
    if (!sprite::cut_cells(sheet, grid, cells, first)) {
        error_beep();
        return;
    }
    // The picture is presented before the message is printed, as the text goes over what is on
    // screen.
    show_cut_frames(grid, cells, first);
    success_beep();
    hw::move_text_cursor(2, 20);
    hw::print_text("%d frames cut: %d to %d of %d", count, first + 1, first + count,
                   static_cast<int>(sprite::frame_count));
    wait_any_key();
    put_view_back();
}

void key_colour_command() {
    if (!gfx::work_canvas || !gfx::background_canvas) return;
    hw::Picture& sheet = current_picture();
    const int x = cursor_x + view_x;
    const int y = cursor_y + view_y;
    // The view can reach past the picture's edge, so the position is tested before it indexes the
    // pixels.
    if (x < 0 || y < 0 || x >= sheet.width || y >= sheet.height) {
        error_beep();
        return;
    }
    // Pixels lie row by row: x = 3, y = 2 in a picture 100 wide is index 203.
    const uint8_t key = sheet.pixels[static_cast<size_t>(y) * static_cast<size_t>(sheet.width) + x];
    note_change("Key colour", ChangeScope::kPicture);
    sprite::make_key_colour(key, sheet, hw::current_palette);
    // Colour 0 is the transparent one already, so palette and view stay as they are and only the
    // message differs.
    if (key != 0) {
        hw::put_palette(hw::current_palette);
        show_view();
        put_view_back();
    }
    success_beep();
    hw::move_text_cursor(3, 21);
    if (key == 0) {
        hw::print_text("COLOUR 0 is transparent already");
    } else {
        hw::print_text("COLOUR %d transparent", int{key});
    }
    wait_any_key();
    put_view_back();
}

}  // namespace editor
