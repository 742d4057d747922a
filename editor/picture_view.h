// editor/picture_view.h -- the whole loaded picture and the 320 x 200 view of it that capture
// mode shows: the background canvas holds the picture's part at the view, 0 past its edges.
#pragma once

#include <cstdint>

#include "hw/pixels.h"

namespace editor {

// The picture that frames are captured from; empty while the background canvas holds what the
// intro left there.
extern hw::Picture picture;
// The view's top-left pixel on the picture; (0, 0) at the start of every load.
extern int16_t view_x;
extern int16_t view_y;

// The loaded picture becomes the one shown, with the view at (0, 0).
void take_picture(hw::Picture&& loaded);
// The picture, made of the background canvas (320 x 200) when none was loaded yet.
hw::Picture& current_picture();
// The background canvas anew from the picture at the view.
void show_view();
// Moves the view by (dx, dy), never past the picture's edges (a picture the screen holds does
// not move); the cursor and the box keep their place on the picture, so they move on the screen.
// The work canvas becomes the new view too: call it before the tick draws the cursor and box.
// Returns whether the view moved.
bool pan_view(int dx, int dy);
// Puts the view back at (0, 0).
void view_home();

// No picture, the view at (0, 0).
void reset_picture_view();

}  // namespace editor
