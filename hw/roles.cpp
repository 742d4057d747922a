// hw/roles.cpp -- the role plane of display memory and marking rectangles on a plane.
#include "hw/roles.h"

#include <algorithm>
#include <cstddef>

namespace hw {

RolePlane screen_roles{};

void mark_roles(RolePlane& plane, int x, int y, int width, int height, Role role) {
    const int x1 = std::max(x, 0);
    const int y1 = std::max(y, 0);
    const int x2 = std::min(x + width, kScreenWidth);
    const int y2 = std::min(y + height, kScreenHeight);
    if (x1 >= x2 || y1 >= y2) return;
    for (int row = y1; row < y2; ++row) {
        auto* line = plane.data() + static_cast<std::size_t>(row) * kScreenWidth;
        std::fill(line + x1, line + x2, role);
    }
}

}  // namespace hw
