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

// Pictures of one or two planes of the same size, before and after; a pixel changed when any
// plane changed there.
template <typename Pixel>
struct Planes {
    const Pixel* before[2];
    const Pixel* after[2];
    int count;
};

template <typename Pixel>
std::vector<Area> find_changes(const Planes<Pixel>& planes, int width, int height) {
    std::vector<Area> areas;
    const auto row_bytes = static_cast<size_t>(width) * sizeof(Pixel);
    bool open = false;
    long changed = 0;  // pixels from first to last change in the rows of the open band
    for (int y = 0; y < height; ++y) {
        const size_t offset = static_cast<size_t>(y) * static_cast<size_t>(width);
        int first = width;
        int last = -1;
        for (int p = 0; p < planes.count; ++p) {
            const Pixel* a = planes.before[p] + offset;
            const Pixel* b = planes.after[p] + offset;
            if (std::memcmp(a, b, row_bytes) == 0) continue;
            first = std::min(first, first_difference(a, b, width));
            last = std::max(last, last_difference(a, b, width));
        }
        if (last < 0) {
            open = false;
            continue;
        }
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
    return find_changes(Planes<uint32_t>{{before, nullptr}, {after, nullptr}, 1}, width, height);
}

std::vector<Area> changed_areas(const uint8_t* before, const uint8_t* after, int width,
                                int height) {
    return find_changes(Planes<uint8_t>{{before, nullptr}, {after, nullptr}, 1}, width, height);
}

std::vector<Area> changed_areas(const uint8_t* before, const uint8_t* after,
                                const uint8_t* before_2, const uint8_t* after_2, int width,
                                int height) {
    return find_changes(Planes<uint8_t>{{before, before_2}, {after, after_2}, 2}, width, height);
}

}  // namespace sdl
