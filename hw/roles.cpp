// hw/roles.cpp -- clearing a role plane and marking rectangles on it.
#include "hw/roles.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace hw {

// Roles are bytes: memset, which std::fill does not use for an enum.
void clear_roles(RolePlane& plane) {
    std::memset(plane.data(), static_cast<int>(Role::kNone), plane.size());
}

void mark_roles(RolePlane& plane, int x, int y, int width, int height, Role role) {
    const int x1 = std::max(x, 0);
    const int y1 = std::max(y, 0);
    const int x2 = std::min(x + width, kScreenWidth);
    const int y2 = std::min(y + height, kScreenHeight);
    if (x1 >= x2 || y1 >= y2) return;
    for (int row = y1; row < y2; ++row) {
        auto* line = plane.data() + static_cast<std::size_t>(row) * kScreenWidth;
        // Cells of text and one-pixel lines are most of what is marked: plain stores there.
        if (x2 - x1 >= 32) {
            std::memset(line + x1, static_cast<int>(role), static_cast<std::size_t>(x2 - x1));
        } else {
            for (int x = x1; x < x2; ++x) line[x] = role;
        }
    }
}

}  // namespace hw
