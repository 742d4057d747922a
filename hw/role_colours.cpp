// hw/role_colours.cpp -- the interface's colours, one hue a role.
#include "hw/role_colours.h"

#include <cstddef>

namespace hw {

namespace {

// Light colours of high luminance and near-black dark ones, one hue a role: whichever of the two
// a pixel takes, it stands out from the picture around it by a contrast ratio of at least 3.4
// (3.2 for the onion skin, whose checkerboard is seen as an area).
constexpr RoleColours kRoleColours[kRoleCount] = {
    {{0, 0, 0}, {0, 0, 0}},          // kNone: never used
    {{255, 255, 255}, {0, 0, 80}},   // kText: white on dark blue
    {{128, 255, 128}, {0, 40, 0}},   // kCursor: green
    {{255, 255, 96}, {40, 32, 0}},   // kBoxSizing: yellow
    {{96, 255, 255}, {0, 32, 48}},   // kBoxPlaced: cyan
    {{255, 192, 255}, {48, 0, 48}},  // kCrosshair: pink
    {{255, 216, 128}, {56, 24, 0}},  // kHitBox: orange
    {{96, 176, 255}, {0, 0, 0}},     // kOnionSkin: a blue tint
};

}  // namespace

const RoleColours& role_colours(Role role) {
    const auto index = static_cast<std::size_t>(role);
    return kRoleColours[index < static_cast<std::size_t>(kRoleCount) ? index : 0];
}

}  // namespace hw
