// hw/roles.h -- the role plane: bound to display memory (and to the work canvas), one byte a
// pixel saying whether the editor's interface drew that pixel, and as what. Pictures put any
// colour in the palette entries the interface draws with; the plane lets a window show the
// interface in colours of its own while display memory keeps its bytes.
#pragma once

#include <array>
#include <cstdint>

#include "hw/pixels.h"

namespace hw {

enum class Role : uint8_t {
    kNone = 0,   // the picture, a frame, anything that is not the interface
    kText,       // a cell of the text overlay, paper included
    kCursor,     // the capture cursor
    kBoxSizing,  // the capture box while its second corner moves
    kBoxPlaced,  // the capture box once placed
    kCrosshair,  // edit mode's crosshair on the anchor
    kHitBox,     // edit mode's hit box
    kOnionSkin,  // a ghost of another frame shown under the current one
};
inline constexpr int kRoleCount = 8;

// Same layout as a Canvas: pixel (x, y) at y * 320 + x.
using RolePlane = std::array<Role, kCanvasBytes>;

// A canvas the interface draws on, with the role of each of its pixels beside them: display
// memory and the work canvas. Other canvases hold pictures only.
struct Layer : Canvas {
    RolePlane roles{};
};

// Sets the whole plane to kNone.
void clear_roles(RolePlane& plane);
// Marks the part of the width x height rectangle at (x, y) that lies on the plane.
void mark_roles(RolePlane& plane, int x, int y, int width, int height, Role role);

}  // namespace hw
