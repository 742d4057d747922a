// sprite/grid_cut.h -- a picture cut into frames along a grid of equal cells: each cell trimmed
// to its pixels and placed so that the anchor sits at the cell's bottom centre.
#pragma once

#include <cstdint>
#include <vector>

#include "hw/pixels.h"

namespace sprite {

// The grid's first cell: its top-left pixel on the picture and its size.
struct Grid {
    int x = 0;
    int y = 0;
    int cell_width = 0;
    int cell_height = 0;
};

// A cell to cut: its top-left pixel on the picture.
struct GridCell {
    int x;
    int y;
};

// The largest cell a frame holds: the screen.
inline constexpr int kMaxCellWidth = hw::kScreenWidth;
inline constexpr int kMaxCellHeight = hw::kScreenHeight;

// Whether the grid's first cell has a size of 1 x 1 up to 320 x 200 and lies on the picture.
bool grid_takes(const hw::Picture& picture, const Grid& grid);
// The grid's cells from the first one to the right up to the picture's right edge, then row
// after row down to its bottom edge, in that order; a cell that would cross an edge and a cell
// whose pixels are all 0 (transparent) are left out. Empty when grid_takes() is false.
std::vector<GridCell> grid_cells(const hw::Picture& picture, const Grid& grid);

// Cuts cells[0 .. count) into slots first .. first + count - 1 (count = cells.size(), at most
// up to slot 98): each frame's image is its cell trimmed to the smallest rectangle that holds
// its non-zero pixels, its hit box that whole image, and rx, ry put the pixel at (x, y) within
// the cell at anchor + (x - cell_width / 2, y - cell_height). Images the slots held are
// replaced; frame_count grows to take the last frame cut; current_frame becomes `first`. False,
// the sprite as it was, when memory cannot be had or the cells do not fit the table.
bool cut_cells(const hw::Picture& picture, const Grid& grid, const std::vector<GridCell>& cells,
               int first);

}  // namespace sprite
