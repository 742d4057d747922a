// sprite/grid_cut.cpp -- the cells of a grid over a picture, and their frames: trimmed, anchored
// at the cell's bottom centre.
#include "sprite/grid_cut.h"

#include <algorithm>
#include <new>

#include "sprite/frame_table.h"

namespace sprite {

namespace {

// The smallest rectangle of a cell holding its non-zero pixels, in cell coordinates.
struct Trim {
    // Both corners are inclusive, so a single pixel at (3, 4) gives x1 = x2 = 3 and y1 = y2 = 4.
    int x1, y1, x2, y2;
    bool empty() const { return x2 < x1; }
};

Trim trim_cell(const hw::Picture& picture, const Grid& grid, const GridCell& cell) {
    // The corners start inside out, so the first non-zero pixel sets all four. With none, x2 stays
    // -1, below x1, and empty() holds.
    Trim t{grid.cell_width, grid.cell_height, -1, -1};
    for (int y = 0; y < grid.cell_height; ++y) {
        // Nothing is bounds-checked here: the cell must lie wholly on the picture.
        const uint8_t* row = picture.pixels.data() +
                             static_cast<size_t>(cell.y + y) * static_cast<size_t>(picture.width) +
                             static_cast<size_t>(cell.x);
        for (int x = 0; x < grid.cell_width; ++x) {
            if (row[x] == 0) continue;
            t.x1 = std::min(t.x1, x);
            t.y1 = std::min(t.y1, y);
            t.x2 = std::max(t.x2, x);
            t.y2 = std::max(t.y2, y);
        }
    }
    return t;
}

}  // namespace

bool grid_takes(const hw::Picture& picture, const Grid& grid) {
    return grid.cell_width >= 1 && grid.cell_height >= 1 && grid.cell_width <= kMaxCellWidth &&
           grid.cell_height <= kMaxCellHeight && grid.x >= 0 && grid.y >= 0 &&
           grid.x + grid.cell_width <= picture.width &&
           grid.y + grid.cell_height <= picture.height &&
           picture.pixels.size() ==
               static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
}

std::vector<GridCell> grid_cells(const hw::Picture& picture, const Grid& grid) {
    std::vector<GridCell> cells;
    if (!grid_takes(picture, grid)) return cells;
    // Only whole cells count. From x = 10 with cells 30 wide, a picture 100 wide gives columns at
    // 10, 40 and 70; one 99 wide stops after 40.
    for (int y = grid.y; y + grid.cell_height <= picture.height; y += grid.cell_height) {
        for (int x = grid.x; x + grid.cell_width <= picture.width; x += grid.cell_width) {
            // Blank cells are dropped here because cut_cells() refuses a whole list that holds
            // one.
            if (!trim_cell(picture, grid, GridCell{x, y}).empty()) cells.push_back({x, y});
        }
    }
    return cells;
}

bool cut_cells(const hw::Picture& picture, const Grid& grid, const std::vector<GridCell>& cells,
               int first) {
    const int count = static_cast<int>(cells.size());
    if (!grid_takes(picture, grid) || first < 0 || count < 1 || first + count > kSlotCount) {
        return false;
    }
    // Every block is had before any frame changes: when memory runs out nothing has.
    std::vector<PixelBlock> blocks;
    // Runs parallel to blocks: the same index is the same cell.
    std::vector<FrameRecord> records;
    try {
        blocks.reserve(cells.size());
        for (const GridCell& cell : cells) {
            const Trim t = trim_cell(picture, grid, cell);
            // Still before any slot is touched, so a blank cell late in the list leaves the
            // earlier ones uncut too.
            if (t.empty()) return false;
            const int width = t.x2 - t.x1 + 1;
            const int height = t.y2 - t.y1 + 1;
            PixelBlock block = new_block(static_cast<size_t>(width) * static_cast<size_t>(height));
            // Rows are packed without gaps; out carries on from one row's end to the next row's
            // start.
            auto out = block.begin();
            for (int y = t.y1; y <= t.y2; ++y) {
                const auto row = picture.pixels.begin() +
                                 static_cast<std::ptrdiff_t>(cell.y + y) * picture.width + cell.x;
                out = std::copy(row + t.x1, row + t.x2 + 1, out);
            }
            blocks.push_back(std::move(block));
            FrameRecord record;
            // For a 32 x 40 cell whose trim starts at (5, 10), rx = 5 - 16 = -11 and ry = 10 - 40
            // = -30. The cell's bottom row, y = 39, lands at -1, just above the anchor.
            record.rx = static_cast<int16_t>(t.x1 - grid.cell_width / 2);
            record.ry = static_cast<int16_t>(t.y1 - grid.cell_height);
            record.width = static_cast<int16_t>(width);
            record.height = static_cast<int16_t>(height);
            // Inclusive corner, hence the - 1. hx1 and hy1 are not set here and keep what a new
            // FrameRecord holds.
            record.hx2 = static_cast<int16_t>(width - 1);
            record.hy2 = static_cast<int16_t>(height - 1);
            records.push_back(record);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Moving a block hands over its memory without allocating, so running out of memory can't stop
    // this loop halfway.
    for (int i = 0; i < count; ++i) {
        const auto slot = static_cast<size_t>(first + i);
        frame_blocks[slot] = std::move(blocks[static_cast<size_t>(i)]);
        frame_records[slot] = records[static_cast<size_t>(i)];
    }
    // Recutting slots 2 to 4 of ten frames keeps the count at 10; it never shrinks here.
    frame_count = static_cast<int16_t>(std::max<int>(frame_count, first + count));
    current_frame = static_cast<int8_t>(first);
    return true;
}

}  // namespace sprite
