// tools/art/fern.h -- what the intro's artwork and the icons share: the pseudo-random numbers
// they are drawn with, and the four affine maps a fern frond grows from.
#pragma once

#include <cstdint>

namespace art {

// A linear congruential generator: the same pictures on every machine, whatever its library.
struct Random {
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed) {}
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    double unit() { return static_cast<double>(next() & 0xFFFFFF) / 16777216.0; }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
};

// One step of the frond's iterated function system: r in [0, 1) picks the map (stem, the
// frond's copy of itself, left and right leaflets), which moves (x, y).
inline void fern_step(double r, double& x, double& y) {
    double nx, ny;
    if (r < 0.01) {
        nx = 0;
        ny = 0.16 * y;
    } else if (r < 0.86) {
        nx = 0.85 * x + 0.04 * y;
        ny = -0.04 * x + 0.85 * y + 1.6;
    } else if (r < 0.93) {
        nx = 0.2 * x - 0.26 * y;
        ny = 0.23 * x + 0.22 * y + 1.6;
    } else {
        nx = -0.15 * x + 0.28 * y;
        ny = 0.26 * x + 0.24 * y + 0.44;
    }
    x = nx;
    y = ny;
}

}  // namespace art
