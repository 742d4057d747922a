// editor/grid_command.h -- the capture-mode commands for a whole sheet: G cuts the picture into
// frames along the grid of the placed box, K makes the colour under the cursor transparent.
#pragma once

namespace editor {

// G with a box placed: the box is the grid's first cell; asks how many cells go into which
// frames, and on Y cuts them (trimmed, anchored at each cell's bottom centre) and shows them.
void grid_capture();
// K: the colour of the picture pixel under the cursor trades places with colour 0 in the
// picture, the palette and every frame, and the screen says so.
void key_colour_command();

}  // namespace editor
