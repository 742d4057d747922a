// platform/sdl/changed_areas.cpp -- bands of changed rows between two pictures.
#include "platform/sdl/changed_areas.h"

#include <algorithm>
#include <cstring>

namespace sdl {

namespace {

// Where two rows known to differ differ first and last, eight bytes at a time.
template <typename Pixel>
int first_difference(const Pixel* a, const Pixel* b, int width) {
    constexpr int kStep = static_cast<int>(8 / sizeof(Pixel));
    int x = 0;
    while (x + kStep <= width && std::memcmp(a + x, b + x, 8) == 0) x += kStep;
    while (a[x] == b[x]) ++x;
    return x;
}

template <typename Pixel>
int last_difference(const Pixel* a, const Pixel* b, int width) {
    constexpr int kStep = static_cast<int>(8 / sizeof(Pixel));
    int end = width;
    while (end - kStep >= 0 && std::memcmp(a + end - kStep, b + end - kStep, 8) == 0) end -= kStep;
    int x = end - 1;
    while (a[x] == b[x]) --x;
    return x;
}

template <typename Pixel>
std::vector<Area> find_changes(const Pixel* before, const Pixel* after, int width, int height) {
    std::vector<Area> areas;
    const auto row_bytes = static_cast<size_t>(width) * sizeof(Pixel);
    bool open = false;
    long changed = 0;  // pixels from first to last change in the rows of the open band
    for (int y = 0; y < height; ++y) {
        const Pixel* a = before + static_cast<size_t>(y) * static_cast<size_t>(width);
        const Pixel* b = after + static_cast<size_t>(y) * static_cast<size_t>(width);
        if (std::memcmp(a, b, row_bytes) == 0) {
            open = false;
            continue;
        }
        const int first = first_difference(a, b, width);
        const int last = last_difference(a, b, width);
        const int row_width = last + 1 - first;
        if (open) {
            // A row joins the band above while the band stays mostly changed pixels: a thin
            // column and a wide line that cross do not make one big rectangle.
            Area& band = areas.back();
            const int x0 = std::min(band.x0, first);
            const int x1 = std::max(band.x1, last + 1);
            const long merged = long{x1 - x0} * (y + 1 - band.y0);
            if (merged <= 2 * (changed + row_width) + width) {
                band.x0 = x0;
                band.x1 = x1;
                band.y1 = y + 1;
                changed += row_width;
                continue;
            }
        }
        areas.push_back({first, y, last + 1, y + 1});
        changed = row_width;
        open = true;
    }
    return areas;
}

}  // namespace

std::vector<Area> changed_areas(const uint32_t* before, const uint32_t* after, int width,
                                int height) {
    return find_changes(before, after, width, height);
}

std::vector<Area> changed_areas(const uint8_t* before, const uint8_t* after, int width,
                                int height) {
    return find_changes(before, after, width, height);
}

}  // namespace sdl
