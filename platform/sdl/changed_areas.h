// platform/sdl/changed_areas.h -- where two pictures of the same size differ, so that the window
// redraws and sends to the screen only those parts.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/sdl/picture_scaler.h"

namespace sdl {

// Rectangles covering every difference: runs of consecutive rows that differ, each from its first
// to its last differing column, a run split where one rectangle would be mostly unchanged.
std::vector<Area> changed_areas(const uint32_t* before, const uint32_t* after, int width,
                                int height);
std::vector<Area> changed_areas(const uint8_t* before, const uint8_t* after, int width, int height);
// The same for a picture of two planes (display memory and what the interface drew there): each
// pixel that changed in either is covered once.
std::vector<Area> changed_areas(const uint8_t* before, const uint8_t* after,
                                const uint8_t* before_2, const uint8_t* after_2, int width,
                                int height);

}  // namespace sdl
