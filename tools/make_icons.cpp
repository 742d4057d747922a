// tools/make_icons.cpp -- draws the program's icon, a fern frond on a rounded tile, as RGBA PNG
// files of the desktop's usual sizes: make_icons DIR writes DIR/SIZExSIZE.png for each size.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "hw/png_writer.h"
#include "tools/art/fern.h"

namespace {

// Each size is drawn afresh at its own resolution. The tile and frond are measured as fractions of
// the size, so a new entry needs no other change.
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int kSuper = 4;  // samples a pixel side, for smooth edges

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

// Colours are held unmultiplied, so the weighted sum is divided by the combined alpha: a
// half-opaque top on an opaque ground gives alpha 1 and an even mix. Two fully transparent inputs
// return early, which avoids dividing by zero.
Rgba over(const Rgba& top, const Rgba& under) {
    const double a = top.a + under.a * (1 - top.a);
    if (a <= 0) return {};
    auto mix = [&](double t, double u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

// Share of the pixel (px, py) inside a square tile with rounded corners, the icon's ground.
double tile_cover(int size, int px, int py) {
    const double margin = size / 16.0;
    const double radius = size / 5.0;
    int inside = 0;
    for (int j = 0; j < kSuper; ++j) {
        for (int i = 0; i < kSuper; ++i) {
            // Samples sit at the centres of a 4 x 4 grid, at offsets 0.125, 0.375, 0.625 and
            // 0.875.
            const double x = px + (i + 0.5) / kSuper, y = py + (j + 0.5) / kSuper;
            const double lo = margin + radius, hi = size - margin - radius;
            // The distance is taken to an inner square and is zero along an axis that lies within
            // it, so only the corners come out round. At size 16 the inner square runs from 4.2 to
            // 11.8 and the tile from 1 to 15.
            const double dx = std::max({lo - x, 0.0, x - hi});
            const double dy = std::max({lo - y, 0.0, y - hi});
            if (dx * dx + dy * dy <= radius * radius) ++inside;
        }
    }
    return static_cast<double>(inside) / (kSuper * kSuper);
}

// The frond, grown from the four affine maps of a fern: how densely each sample was visited.
std::vector<uint32_t> fern_hits(int size) {
    const int side = size * kSuper;
    std::vector<uint32_t> hits(static_cast<size_t>(side) * side, 0);
    art::Random rnd(19970723u);
    // Sizes up to 48 get the floor of 200,000 points. Above that the count grows with the area,
    // 245,760 at size 64, so that large fronds fill in too.
    const long points = std::max(200'000L, static_cast<long>(size) * size * 60);
    const double lean = -0.35;
    const double c = std::cos(lean), s = std::sin(lean);
    const double scale = size * 0.072;
    double x = 0, y = 0;
    for (long n = 0; n < points; ++n) {
        const double r = rnd.unit();
        art::fern_step(r, x, y);
        if (n < 20) continue;
        const double rx = x * c - y * s, ry = x * s + y * c;
        // The fern's y grows upwards and the image's downwards, hence the subtraction. The stem
        // starts 36% across and 89% down.
        const int sx = static_cast<int>((size * 0.36 + rx * scale) * kSuper);
        const int sy = static_cast<int>((size * 0.89 - ry * scale) * kSuper);
        // Points off the grid are dropped before the index is formed, since a negative coordinate
        // would address outside the vector.
        if (sx < 0 || sy < 0 || sx >= side || sy >= side) continue;
        ++hits[static_cast<size_t>(sy) * side + sx];
    }
    return hits;
}

std::vector<uint8_t> draw_icon(int size) {
    const std::vector<uint32_t> hits = fern_hits(size);
    const int side = size * kSuper;
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 0);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            // A deep blue-green tile, lighter towards its top, like the intro's evening sky.
            const double up = 1.0 - static_cast<double>(py) / size;
            Rgba pixel{0.05 + 0.10 * up, 0.16 + 0.16 * up, 0.20 + 0.18 * up,
                       tile_cover(size, px, py)};
            int covered = 0;
            for (int j = 0; j < kSuper; ++j) {
                for (int i = 0; i < kSuper; ++i) {
                    // A sample counts as covered after one visit or a thousand, so more points
                    // fill gaps without changing the shade.
                    if (hits[static_cast<size_t>(py * kSuper + j) * side + px * kSuper + i] > 0) {
                        ++covered;
                    }
                }
            }
            // The frond greener and lighter towards its tip; it stays inside the tile.
            const double coverage = static_cast<double>(covered) / (kSuper * kSuper);
            // The frond turns opaque once 10 of 16 samples are covered (0.625 * 1.6 = 1). The
            // second factor is zero off the tile and full from a quarter of tile cover, which
            // clips the frond to the tile.
            const double fern_a = std::min(1.0, coverage * 1.6) * std::min(1.0, pixel.a * 4);
            const Rgba fern{0.30 + 0.35 * up, 0.62 + 0.30 * up, 0.18 + 0.12 * up, fern_a};
            pixel = over(fern, pixel);
            uint8_t* out = &rgba[(static_cast<size_t>(py) * size + px) * 4];
            // Clamping first keeps the rounded value within 0 to 255, so the narrowing cast cannot
            // wrap.
            out[0] = static_cast<uint8_t>(std::lround(std::clamp(pixel.r, 0.0, 1.0) * 255));
            out[1] = static_cast<uint8_t>(std::lround(std::clamp(pixel.g, 0.0, 1.0) * 255));
            out[2] = static_cast<uint8_t>(std::lround(std::clamp(pixel.b, 0.0, 1.0) * 255));
            out[3] = static_cast<uint8_t>(std::lround(std::clamp(pixel.a, 0.0, 1.0) * 255));
        }
    }
    return rgba;
}

bool write_png(const std::string& path, int size, const std::vector<uint8_t>& rgba) {
    hw::PngPicture picture;
    picture.width = size;
    picture.height = size;
    picture.pixels = rgba;
    picture.alpha = true;
    const std::vector<uint8_t> png = hw::encode_png(picture);
    // Checked before the file is opened, so a failed encoding does not truncate an icon already
    // there.
    if (png.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // The close comes first in the test so that it also runs after a short write, and a failure
    // while flushing counts as well.
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons DIR\n");
        return 2;
    }
    for (int size : kSizes) {
        const std::string path =
            std::string(argv[1]) + "/" + std::to_string(size) + "x" + std::to_string(size) + ".png";
        // The first failure ends the run, leaving the icons already written in place. DIR must
        // exist, as opening a file does not create it.
        if (!write_png(path, size, draw_icon(size))) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
