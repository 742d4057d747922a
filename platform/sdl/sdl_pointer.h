// platform/sdl/sdl_pointer.h -- SDL's mouse events in screen pixels: the window shows the screen
// letterboxed at 4:3, so a point of the window maps into that picture, whatever the window's size
// or fullscreen.
#pragma once

#include <SDL.h>

#include <span>

namespace sdl {

// The screen pixel under window point (x, y) when the picture fills `picture` (window points):
// true when the point lies on the picture; otherwise false with the nearest pixel of its edge.
bool window_to_screen(const SDL_Rect& picture, int x, int y, int& screen_x, int& screen_y);

// Hands the mouse motion, left and right buttons and wheel among `events` to the pointer service
// (hw/pointer.h), in order. A press off the picture (on the black border) is no press; a release
// anywhere is one.
void deliver_pointer_events(std::span<const SDL_Event> events, const SDL_Rect& picture);

}  // namespace sdl
