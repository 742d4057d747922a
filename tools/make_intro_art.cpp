// tools/make_intro_art.cpp -- draws the intro's artwork at build time: the title picture
// (fernleaf.pcx) and the eight raw images the intro animates on it.
// Usage: make_intro_art DIR
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/art/bitmap.h"
#include "tools/art/fern.h"
#include "tools/art/glyphs.h"

namespace {

using art::Bitmap;
using art::Rgb;

// ---------------------------------------------------------------------------------------------
// Palette: the 16 EGA colours first, then ramps for the picture and the images.

constexpr int kSky = 16;  // 32 shades, zenith to horizon
// Each ramp takes the indices from its first constant up to first + count - 1, here 16 to 47, with
// the ferns starting at 48. Lengthening one means moving those after it, or make_palette
// overwrites its tail.
constexpr int kSkyShades = 32;
constexpr int kFern = 48;  // 32 greens, shadow to sunlit tip
constexpr int kFernShades = 32;
constexpr int kFarHill = 80;  // 8
constexpr int kGround = 88;   // 8, rim to deep
constexpr int kStar = 96;     // 8, faint to bright
constexpr int kMoon = 104;    // 8
constexpr int kGold = 112;    // 12, title line one
constexpr int kMint = 124;    // 12, title line two
constexpr int kTitleShadow = 136;
constexpr int kTitleOutline = 137;
constexpr int kTitleShine = 138;
constexpr int kDogOutline = 144;
constexpr int kDogDark = 145;
constexpr int kDogBrown = 146;
constexpr int kDogLight = 147;
constexpr int kDogCream = 148;
constexpr int kDogNose = 149;
constexpr int kDogTongue = 150;
constexpr int kDogCollar = 151;
constexpr int kDogTag = 152;
constexpr int kDogShine = 153;
constexpr int kDogShade = 154;
constexpr int kDogMouth = 155;
constexpr int kCaptionOutline = 160;
// Set c starts at kCaption + 3 * c, so the six sets fill 161 to 178, lightest shade first.
constexpr int kCaption = 161;  // 3 shades for each of six captions (the last for the zzz)
constexpr int kGrey = 192;     // 64 greys for whatever the user draws with

// The channels are promoted to int before the subtraction, so a falling ramp works: 200 to 100 at
// t = 0.5 gives 150. Clamping t stops the result from leaving the range between the two colours.
Rgb mix(Rgb a, Rgb b, double t) {
    auto m = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(x + (y - x) * std::clamp(t, 0.0, 1.0)));
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// A ramp through the given colours, evenly spaced.
void ramp(art::Palette8& pal, int first, int count, const std::vector<Rgb>& stops) {
    for (int i = 0; i < count; ++i) {
        // A ramp of one entry takes the first stop, which avoids dividing by zero.
        const double t = count == 1 ? 0.0 : static_cast<double>(i) / (count - 1);
        const double at = t * static_cast<double>(stops.size() - 1);
        // The last entry lands exactly on the last stop, which has no successor. Capping k uses
        // the final pair with a fraction of 1 instead: with 3 stops, at = 2 becomes k = 1 and
        // yields stops[2]. At least two stops are required, because the unsigned size() - 2 would
        // wrap for one.
        const size_t k = std::min(static_cast<size_t>(at), stops.size() - 2);
        pal[static_cast<size_t>(first + i)] =
            mix(stops[k], stops[k + 1], at - static_cast<double>(k));
    }
}

art::Palette8 make_palette() {
    // Entries start black and those no ramp or constant claims, such as 139 to 143 and 179 to 191,
    // stay so. Index 0 is black in the title picture but transparent in the raw images, so image
    // parts must be drawn with non-zero indices.
    art::Palette8 pal(256);
    const Rgb ega[16] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                         {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                         {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                         {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
    for (int i = 0; i < 16; ++i) pal[static_cast<size_t>(i)] = ega[i];
    ramp(pal, kSky, kSkyShades,
         {{3, 4, 20}, {12, 16, 52}, {30, 32, 92}, {78, 52, 122}, {160, 88, 128}, {236, 150, 120}});
    ramp(pal, kFern, kFernShades,
         {{4, 22, 16}, {14, 62, 30}, {36, 118, 40}, {96, 184, 56}, {200, 244, 120}});
    ramp(pal, kFarHill, 8, {{34, 30, 78}, {20, 22, 56}});
    ramp(pal, kGround, 8, {{60, 118, 70}, {18, 60, 44}, {6, 24, 22}});
    ramp(pal, kStar, 8, {{70, 76, 130}, {190, 196, 240}, {255, 255, 255}});
    ramp(pal, kMoon, 8, {{200, 180, 120}, {255, 244, 190}, {255, 255, 240}});
    ramp(pal, kGold, 12, {{255, 252, 200}, {255, 214, 72}, {250, 150, 30}, {210, 80, 24}});
    ramp(pal, kMint, 12, {{230, 255, 220}, {120, 240, 140}, {40, 190, 110}, {16, 120, 96}});
    pal[kTitleShadow] = {8, 6, 22};
    pal[kTitleOutline] = {40, 16, 48};
    pal[kTitleShine] = {255, 255, 255};
    pal[kDogOutline] = {44, 22, 12};
    pal[kDogDark] = {112, 58, 26};
    pal[kDogBrown] = {170, 104, 48};
    pal[kDogLight] = {214, 156, 88};
    pal[kDogCream] = {248, 230, 190};
    pal[kDogNose] = {24, 18, 20};
    pal[kDogTongue] = {240, 110, 130};
    pal[kDogCollar] = {210, 34, 44};
    pal[kDogTag] = {252, 214, 64};
    pal[kDogShine] = {255, 255, 255};
    pal[kDogShade] = {138, 80, 36};
    pal[kDogMouth] = {90, 20, 30};
    pal[kCaptionOutline] = {14, 8, 30};
    const Rgb captions[6][3] = {
        {{255, 255, 170}, {255, 230, 60}, {240, 170, 20}},    // yellow
        {{210, 255, 255}, {90, 230, 255}, {30, 160, 230}},    // cyan
        {{255, 200, 190}, {255, 110, 100}, {220, 50, 60}},    // red
        {{210, 255, 200}, {110, 240, 110}, {40, 180, 70}},    // green
        {{255, 210, 255}, {240, 130, 250}, {180, 70, 220}},   // magenta
        {{230, 240, 255}, {170, 200, 255}, {120, 150, 240}},  // pale blue
    };
    for (int c = 0; c < 6; ++c) {
        for (int s = 0; s < 3; ++s) pal[static_cast<size_t>(kCaption + 3 * c + s)] = captions[c][s];
    }
    for (int i = 0; i < 64; ++i) {
        // Integer scaling that hits both ends exactly: 0 gives 0, 63 gives 255, and 32 gives 129.
        const auto v = static_cast<uint8_t>(i * 255 / 63);
        pal[static_cast<size_t>(kGrey + i)] = {v, v, v};
    }
    return pal;
}

// ---------------------------------------------------------------------------------------------
// Small helpers.

// A fixed linear congruential generator: the artwork comes out the same on every build.
using art::Random;

// 4 x 4 ordered dither thresholds in (0, 1).
double bayer(int x, int y) {
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The half step keeps thresholds between 0.03125 and 0.96875, so a fraction of exactly 0 does
    // not round up anywhere. The pattern repeats every 4 pixels in both directions.
    return (m[y & 3][x & 3] + 0.5) / 16.0;
}

// Index `first` + t * (count - 1), dithered between neighbours.
uint8_t dithered(int first, int count, double t, int x, int y) {
    // The whole part picks a shade and the fraction decides how many pixels take the next one.
    // With 8 shades and t = 0.5, v is 3.5, so 8 pixels in each 4 x 4 block get shade 4 and the
    // others shade 3. Out-of-range t is clamped, which callers rely on when their formulas
    // overshoot.
    const double v = std::clamp(t, 0.0, 1.0) * (count - 1);
    int i = static_cast<int>(v);
    if (v - i > bayer(x, y)) ++i;
    return static_cast<uint8_t>(first + std::min(i, count - 1));
}

double segment_distance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    // Projects the point onto the line, then clamps to the segment so that distances past an end
    // are measured to that end. This gives strokes their round caps. A segment of zero length is
    // treated as a point.
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = px - (ax + t * dx), ey = py - (ay + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// ---------------------------------------------------------------------------------------------
// The title picture.

constexpr int kW = 320;
constexpr int kH = 200;

// Top of the meadow at column x: it rises to the left under the fern and lies level, gently
// rolling, under the dog and the captions.
double ground_top(int x) {
    double y = 168.0 + 1.5 * std::sin((x - 130) / 23.0);
    // The lift is 30 rows at x = 0, putting the edge near row 139, and falls to zero at x = 104,
    // so the slope joins the level part without a step.
    if (x < 104) y -= std::pow((104 - x) / 104.0, 1.6) * 30.0;
    return y;
}

double far_hill_top(int x) {
    // The waves add up to at most 9, which keeps the ridge between rows 140 and 158.
    return 149.0 + 7.0 * std::sin(x / 46.0 + 0.9) + 2.0 * std::sin(x / 17.0);
}

void draw_sky(Bitmap& pic) {
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // The horizon colour is reached at row 170, and dithered clamps the rows below. The
            // exponent holds the dark shades longer: halfway down, at row 85, t is about 0.45.
            // This pass sets every pixel, so it has to come before the other layers.
            const double t = std::pow(y / 170.0, 1.15);
            pic.set(x, y, dithered(kSky, kSkyShades, t, x, y));
        }
    }
}

void draw_moon(Bitmap& pic) {
    const double cx = 28, cy = 26, r = 11;
    // A soft glow: the sky a few shades lighter near the moon.
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 70; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            if (d > 30) continue;
            // The glow adds up to 5 shades at the centre and fades out at distance 30. The dither
            // value is added before truncation, so a lift of 2.5 comes out as a mix of 2 and 3.
            const int lift = static_cast<int>((30 - d) / 30 * 5 + bayer(x, y));
            // The glow works on what is already in the picture, so the sky must be drawn first.
            // Star indices lie above the sky ramp and fail the range test below.
            const int base = pic.get(x, y) - kSky;
            if (base < 0 || base >= kSkyShades) continue;  // stars keep their own light
            pic.set(x, y, static_cast<uint8_t>(kSky + std::min(kSkyShades - 1, base + lift)));
        }
    }
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 70; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            // The crescent is the moon's disc minus a second disc of radius 10 centred 6 right and
            // 4 up. What remains lies to the lower left.
            const double bite = std::hypot(x - (cx + 6), y - (cy - 4));
            if (d <= r && bite > r - 1) {
                // Lit from the lower left: brighter towards the outer rim.
                const double t = std::clamp(1.0 - (bite - (r - 1)) / 9.0, 0.0, 1.0);
                pic.set(x, y, dithered(kMoon, 8, 0.35 + 0.65 * t, x, y));
            }
        }
    }
}

void draw_stars(Bitmap& pic, Random& rnd) {
    for (int i = 0; i < 170; ++i) {
        const int x = rnd.below(kW);
        const int y = rnd.below(138);
        // All three numbers are drawn before any test can reject the star. A rejected star
        // therefore uses up as many as a kept one, and changing these tests leaves the other
        // stars, the hills and the ferns as they were.
        const double bright = rnd.unit();
        if (std::hypot(x - 28, y - 26) < 16) continue;  // not on the moon
        if (y > 110 && x > 100) continue;               // keep the dog's sky calm
        // Keeps at least 4 rows between a star and the far ridge.
        if (y + 4 > far_hill_top(x)) continue;
        const auto level =
            static_cast<uint8_t>(kStar + std::min(7, static_cast<int>(bright * bright * 8)));
        // Squaring the brightness favours faint stars: 0.5 gives level 2 of 0 to 7, so half of the
        // draws end up in the lowest two levels.
        pic.set(x, y, level);
        if (bright > 0.93) {
            // A few bright ones with a small cross.
            const auto faint = static_cast<uint8_t>(kStar + 2);
            // The arms may fall outside the picture, for instance above row 0, where Bitmap::set
            // ignores them.
            pic.set(x - 1, y, faint);
            pic.set(x + 1, y, faint);
            pic.set(x, y - 1, faint);
            pic.set(x, y + 1, faint);
        }
    }
}

void draw_hills(Bitmap& pic, Random& rnd) {
    for (int x = 0; x < kW; ++x) {
        const double far_top = far_hill_top(x);
        const double near_top = ground_top(x);
        for (int y = 0; y < kH; ++y) {
            // The meadow is tested first and so hides the far hills wherever it stands higher, as
            // it does at the left under the fern. Rows above both edges keep the sky and its
            // stars.
            if (y >= near_top) {
                const double depth = (y - near_top) / 34.0;
                pic.set(x, y, dithered(kGround, 8, 0.08 + depth, x, y));
                // Exactly one row in each column meets both conditions, giving the meadow an
                // undithered rim in its lightest shade.
                if (y < near_top + 1.0) pic.set(x, y, static_cast<uint8_t>(kGround));
            } else if (y >= far_top) {
                pic.set(x, y, dithered(kFarHill, 8, (y - far_top) / 16.0, x, y));
            }
        }
    }
    // Grass blades along the meadow's edge, away from where the dog sits.
    for (int i = 0; i < 220; ++i) {
        const int x = rnd.below(kW);
        // A skipped blade draws no length, so moving this gap shifts the random numbers that
        // follow, and with them the tufts and both ferns.
        if (x > 96 && x < 250) continue;
        const int top = static_cast<int>(ground_top(x));
        const int len = 1 + rnd.below(4);
        // Blades grow upwards from the edge, 1 to 4 pixels tall.
        for (int k = 0; k < len; ++k) pic.set(x, top - k, static_cast<uint8_t>(kGround + 1));
    }
    // Darker tufts in the deep grass below the edge.
    for (int i = 0; i < 400; ++i) {
        const int x = rnd.below(kW);
        const int y = static_cast<int>(ground_top(x)) + 6 + rnd.below(30);
        // Takes one of the two darkest ground shades. The shade is drawn only for tufts inside the
        // picture, so the number of random values used here depends on the ground's shape.
        if (y < kH) pic.set(x, y, static_cast<uint8_t>(kGround + 6 + rnd.below(2)));
    }
}

// A fern frond grown from four affine maps; the density of visits shades it.
void draw_fern(Bitmap& pic, Random& rnd, double base_x, double base_y, double scale, bool mirror,
               double lean, long points) {
    constexpr int kSuper = 3;  // samples a pixel side, for soft edges
    std::vector<uint32_t> hits(static_cast<size_t>(kW * kSuper) * (kH * kSuper), 0);
    double x = 0, y = 0;
    const double c = std::cos(lean), s = std::sin(lean);
    for (long i = 0; i < points; ++i) {
        const double r = rnd.unit();
        art::fern_step(r, x, y);
        if (i < 20) continue;
        // Mirroring comes before the rotation, so the sign of lean means the same for both:
        // positive tilts the frond left, negative right.
        const double fx = mirror ? -x : x;
        const double rx = fx * c - y * s, ry = fx * s + y * c;
        const int sx = static_cast<int>((base_x + rx * scale) * kSuper);
        // The fern's y points up while rows count down. The callers place the base at row 203,
        // just below the picture, so the stem's foot is cut off by the bounds test that follows.
        const int sy = static_cast<int>((base_y - ry * scale) * kSuper);
        if (sx < 0 || sy < 0 || sx >= kW * kSuper || sy >= kH * kSuper) continue;
        ++hits[static_cast<size_t>(sy) * (kW * kSuper) + sx];
    }
    // Takes the frond as 10 units tall, so scale 19.5 gives 195 rows. This is used for the shading
    // towards the tip, not for the drawing itself.
    const double height_px = 10.0 * scale;
    // Starting at 1 keeps the logarithm used as a divisor below above zero, even if no point
    // landed in the picture.
    uint32_t densest = 1;
    for (uint32_t h : hits) densest = std::max(densest, h);
    // Nine samples, each as full as the densest one, is the most a pixel can total, so density
    // stays at or below 1. The logarithm keeps the thin leaflets visible beside the far more
    // visited midrib.
    const double log_densest = std::log1p(static_cast<double>(densest) * kSuper * kSuper);
    for (int py = 0; py < kH; ++py) {
        for (int px = 0; px < kW; ++px) {
            int covered = 0;
            uint32_t total = 0;
            for (int j = 0; j < kSuper; ++j) {
                for (int i = 0; i < kSuper; ++i) {
                    const uint32_t h = hits[static_cast<size_t>(py * kSuper + j) * (kW * kSuper) +
                                            (px * kSuper + i)];
                    if (h > 0) ++covered;
                    total += h;
                }
            }
            if (covered == 0) continue;
            const double coverage = static_cast<double>(covered) / (kSuper * kSuper);
            // Drops pixels with a single covered sample (0.11) and keeps those with two (0.22),
            // which removes stray specks.
            if (coverage < 0.2) continue;
            // Dense parts (the midrib, the leaflets' cores) catch more light, and the frond
            // grows lighter towards its tip.
            const double density = std::log1p(static_cast<double>(total)) / log_densest;
            const double up = std::clamp((base_y - py) / height_px, 0.0, 1.0);
            // A palette picture cannot blend, so the frond's edges are softened by darkening:
            // coverage squared takes a two-sample pixel down to about 0.05 of full strength. A
            // dense pixel at the tip can reach 1.1, which dithered clamps.
            const double t = coverage * coverage * (0.05 + 0.75 * density + 0.3 * up);
            pic.set(px, py, dithered(kFern, kFernShades, t, px, py));
        }
    }
}

struct TitleLine {
    const char* text;
    int x, y;  // top-left of the first letter's box
    int ramp;  // first of 12 fill shades
};

// kStrokeR is half the thickness of a stroke, so strokes are 5.8 pixels wide. It is also the inset
// of the centre lines within a letter's box, which keeps the ink inside the 34 rows.
constexpr double kLetterW = 22, kLetterH = 34, kStrokeR = 2.9, kLetterGap = 4.5;

struct Segment {
    double ax, ay, bx, by;
};

// Turns the text into the centre lines of its strokes, which title_distance then measures against.
// Segments carry no letter boundaries, as the drawing treats the line of text as one shape.
std::vector<Segment> lay_out_title(const char* text, double x0, double y0, double* width_out) {
    const std::vector<art::BigLetter> letters = art::big_letters();
    std::vector<Segment> segs;
    double x = x0;
    for (const char* p = text; *p != '\0'; ++p) {
        const art::BigLetter* letter = nullptr;
        for (const art::BigLetter& l : letters) {
            if (l.ch == *p) letter = &l;
        }
        if (letter == nullptr) {
            // A character without a big letter, a space included, leaves a gap of 13.2 pixels and
            // draws nothing.
            x += kLetterW * 0.6;
            continue;
        }
        const double box_w = std::max(2 * kStrokeR, kLetterW * letter->width);
        const double inner_w = box_w - 2 * kStrokeR, inner_h = kLetterH - 2 * kStrokeR;
        for (const art::Stroke& stroke : letter->strokes) {
            // Written as i + 1 < size() because size() - 1 would wrap on an empty stroke.
            for (size_t i = 0; i + 1 < stroke.size(); ++i) {
                segs.push_back({x + kStrokeR + stroke[i].u * inner_w,
                                y0 + kStrokeR + stroke[i].v * inner_h,
                                x + kStrokeR + stroke[i + 1].u * inner_w,
                                y0 + kStrokeR + stroke[i + 1].v * inner_h});
            }
        }
        x += box_w + kLetterGap;
    }
    // The gap added after the last letter is taken off again, otherwise centring would place the
    // line slightly too far left.
    if (width_out != nullptr) *width_out = x - kLetterGap - x0;
    return segs;
}

double title_distance(const std::vector<Segment>& segs, double px, double py) {
    // Taking the nearest segment merges crossing strokes into one shape, with no outline where
    // they meet. Without segments the distance stays huge and nothing is painted.
    double d = 1e9;
    for (const Segment& s : segs) d = std::min(d, segment_distance(px, py, s.ax, s.ay, s.bx, s.by));
    return d;
}

void draw_title_line(Bitmap& pic, const char* text, double center_x, double y0, int fill_ramp) {
    double width = 0;
    // The first layout only measures the text, and the second places it centred on center_x.
    lay_out_title(text, 0, 0, &width);
    const std::vector<Segment> segs = lay_out_title(text, center_x - width / 2, y0, nullptr);
    // The margins must hold the outline, 1.3 beyond the ink, and on the right and bottom the
    // shadow as well, which reaches 4.3. A larger shadow offset needs larger margins there.
    const int x_min = static_cast<int>(center_x - width / 2) - 6;
    const int x_max = static_cast<int>(center_x + width / 2) + 8;
    const int y_min = static_cast<int>(y0) - 4, y_max = static_cast<int>(y0 + kLetterH) + 8;
    const double shadow_dx = 3, shadow_dy = 3;
    for (int y = y_min; y <= y_max; ++y) {
        for (int x = x_min; x <= x_max; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double d = title_distance(segs, px, py);
            // The order of the tests sets what lies on top: fill, then outline, then shadow. The
            // shadow test looks 3 pixels up and left for a letter, so the shadow falls to the
            // lower right.
            if (d <= kStrokeR) {
                const double t = std::clamp((py - y0) / kLetterH, 0.0, 1.0);
                uint8_t v = dithered(fill_ramp, 12, 0.1 + 0.9 * t, x, y);
                // Light from above: the upper rim of every stroke shines.
                if (title_distance(segs, px - 0.8, py - 1.6) > kStrokeR) {
                    // A pixel whose neighbour up and to the left is off the ink belongs to the lit
                    // rim. Its shade moves towards the light start of the ramp, offset 9 becoming
                    // 3, and in the top 30% of the letter it turns white.
                    v = static_cast<uint8_t>(fill_ramp + std::max(0, (v - fill_ramp) / 3));
                    if (t < 0.3) v = static_cast<uint8_t>(kTitleShine);
                }
                pic.set(x, y, v);
            } else if (d <= kStrokeR + 1.3) {
                pic.set(x, y, static_cast<uint8_t>(kTitleOutline));
            } else if (title_distance(segs, px - shadow_dx, py - shadow_dy) <= kStrokeR + 1.3) {
                pic.set(x, y, static_cast<uint8_t>(kTitleShadow));
            }
        }
    }
}

Bitmap draw_title_picture() {
    Bitmap pic(kW, kH);
    // One generator runs through the stars, the hills and both ferns in turn, so a change in how
    // many numbers one of them draws alters those after it.
    Random rnd(20240723u);
    // The layers go back to front, and two steps depend on that order: the glow reads sky pixels,
    // and the meadow must cover the sky before the ferns stand on it.
    draw_sky(pic);
    draw_stars(pic, rnd);
    draw_moon(pic);
    draw_hills(pic, rnd);
    draw_fern(pic, rnd, 44, 203, 19.5, false, 0.05, 2'500'000);
    draw_fern(pic, rnd, 300, 203, 4.4, true, -0.1, 200'000);
    draw_title_line(pic, "FERNLEAF", 212, 10, kGold);
    draw_title_line(pic, "SPRITER", 212, 56, kMint);
    return pic;
}

// ---------------------------------------------------------------------------------------------
// The dog: parts drawn back to front, each with its own outline, cartoon style.

struct Canvas2 {
    // Borrowed, not owned: the methods paint straight into the caller's bitmap, which must outlive
    // this object.
    Bitmap& bmp;
    // Fills the ellipse; `outline` also draws a one-pixel ring of the outline colour first.
    void ellipse(double cx, double cy, double rx, double ry, uint8_t color, bool outline = true,
                 uint8_t shade = 0, uint8_t light = 0) {
        for (int y = 0; y < bmp.height; ++y) {
            for (int x = 0; x < bmp.width; ++x) {
                const double dx = (x + 0.5 - cx), dy = (y + 0.5 - cy);
                // At most 1 inside the ellipse. The ring test repeats it with both radii a pixel
                // larger, so a pixel between the two belongs to the outline.
                const double in = (dx * dx) / (rx * rx) + (dy * dy) / (ry * ry);
                const double ring =
                    (dx * dx) / ((rx + 1) * (rx + 1)) + (dy * dy) / ((ry + 1) * (ry + 1));
                if (in <= 1.0) {
                    uint8_t v = color;
                    // Runs from about -1.41 at the upper-left rim to 1.41 at the lower right. A
                    // shade or light of 0 turns that tint off, which works because 0 is
                    // transparent and not a colour of the dog.
                    const double side = dx / rx + dy / ry;  // lit from the upper left
                    if (light != 0 && side < -0.75) v = light;
                    if (shade != 0 && side > 0.7) v = shade;
                    bmp.set(x, y, v);
                } else if (outline && ring <= 1.0) {
                    bmp.set(x, y, static_cast<uint8_t>(kDogOutline));
                }
            }
        }
    }
    void capsule(double ax, double ay, double bx, double by, double r, uint8_t color,
                 bool outline = true, uint8_t tip = 0) {
        for (int y = 0; y < bmp.height; ++y) {
            for (int x = 0; x < bmp.width; ++x) {
                const double d = segment_distance(x + 0.5, y + 0.5, ax, ay, bx, by);
                if (d <= r) {
                    // The tip colour surrounds the second end point, so the order of the ends
                    // matters. For the tail, radius 1.6 gives a tip reaching 2.56 pixels back.
                    const double tip_d = std::hypot(x + 0.5 - bx, y + 0.5 - by);
                    bmp.set(x, y, tip != 0 && tip_d < r * 1.6 ? tip : color);
                } else if (outline && d <= r + 1.0) {
                    bmp.set(x, y, static_cast<uint8_t>(kDogOutline));
                }
            }
        }
    }
    void px(int x, int y, int color) { bmp.set(x, y, static_cast<uint8_t>(color)); }
};

// The sitting poses and the sleeping one share this frame size, so one can replace another at the
// same position.
constexpr int kDogW = 40;
constexpr int kDogH = 32;

// Sitting, facing right towards the captions. `wag` swings the tail and opens the mouth, as if
// the dog were saying the caption.
Bitmap draw_dog(bool wag) {
    Bitmap bmp(kDogW, kDogH);
    Canvas2 c{bmp};
    const auto brown = static_cast<uint8_t>(kDogBrown), shade = static_cast<uint8_t>(kDogShade),
               light = static_cast<uint8_t>(kDogLight), dark = static_cast<uint8_t>(kDogDark),
               cream = static_cast<uint8_t>(kDogCream);
    // Tail: up in one pose, swung out in the other.
    if (wag) {
        // Both poses root the tail at the same point. The haunch is drawn afterwards and hides the
        // joint, so only the free end seems to move.
        c.capsule(9, 24, 2.5, 19.5, 1.6, brown, true, cream);
    } else {
        c.capsule(9, 24, 4, 13, 1.6, brown, true, cream);
    }
    // Each part paints its fill and outline over those before it, so reordering these lines
    // changes what appears in front. Markings such as the chest patch pass false to go without an
    // outline.
    c.ellipse(14, 23.5, 8.5, 6.5, brown, true, shade, light);  // haunch
    c.ellipse(11.5, 29.3, 4.2, 1.8, cream);                    // hind paw
    c.ellipse(21.5, 20, 6.5, 8.5, brown, true, shade, light);  // chest and body
    c.ellipse(24.5, 21, 3, 5, cream, false);                   // chest patch
    c.capsule(23, 22, 23, 28.5, 2, shade);                     // far front leg
    c.capsule(27.5, 22, 27.5, 28.5, 2, brown);                 // near front leg
    c.ellipse(23.5, 29.4, 3.1, 1.7, cream);                    // paws
    c.ellipse(28.6, 29.4, 3.1, 1.7, cream);
    c.ellipse(27, 10.5, 7, 6.8, brown, true, shade, light);                  // head
    c.ellipse(33.2, 13.6, 4.6, 3.2, cream);                                  // muzzle
    c.ellipse(37.1, 12.3, 1.7, 1.3, static_cast<uint8_t>(kDogNose), false);  // nose
    c.px(37, 11, kDogShine);
    c.ellipse(22.6, 11.5, 2.8, 5.6, dark);  // floppy ear
    // Eye with a glint.
    c.px(30, 8, kDogNose);
    c.px(31, 8, kDogNose);
    c.px(30, 9, kDogNose);
    c.px(31, 9, kDogNose);
    // Repaints one of the four dark pixels just set, so it has to come after them.
    c.px(31, 8, kDogShine);
    if (wag) {
        // Mouth open, tongue out.
        for (int x = 31; x <= 36; ++x) c.px(x, 16, kDogMouth);
        for (int x = 32; x <= 35; ++x) c.px(x, 17, kDogMouth);
        // The tongue covers the middle of the mouth's lower row and hangs one row below it, with
        // outline pixels closing its sides and bottom.
        c.px(33, 17, kDogTongue);
        c.px(34, 17, kDogTongue);
        c.px(33, 18, kDogTongue);
        c.px(34, 18, kDogTongue);
        c.px(32, 18, kDogOutline);
        c.px(35, 18, kDogOutline);
        c.px(33, 19, kDogOutline);
        c.px(34, 19, kDogOutline);
    } else {
        for (int x = 32; x <= 35; ++x) c.px(x, 15, kDogOutline);
        c.px(36, 14, kDogOutline);
    }
    // Collar with its tag.
    for (int x = 21; x <= 30; ++x) {
        // The collar is two pixels thick and sits one row lower at columns 21 to 23, bending round
        // the neck. The tag hangs from row 18, directly beneath it.
        const int y = 16 + (x < 24 ? 1 : 0);
        c.px(x, y, kDogCollar);
        c.px(x, y + 1, kDogCollar);
    }
    c.px(27, 18, kDogTag);
    c.px(27, 19, kDogTag);
    c.px(28, 19, kDogTag);
    return bmp;
}

// Asleep: lying down, eyes shut, with its zzz rising.
Bitmap draw_sleeping_dog() {
    Bitmap bmp(kDogW, kDogH);
    Canvas2 c{bmp};
    const auto brown = static_cast<uint8_t>(kDogBrown), shade = static_cast<uint8_t>(kDogShade),
               light = static_cast<uint8_t>(kDogLight), dark = static_cast<uint8_t>(kDogDark),
               cream = static_cast<uint8_t>(kDogCream);
    c.ellipse(17, 25.5, 12, 5, brown, true, shade, light);     // body
    c.ellipse(10, 25.5, 6, 4.5, brown, true, shade, light);    // haunch
    // Drawn after the body and haunch so that the tail lies across them, unlike in the sitting
    // poses, where it goes behind.
    c.capsule(4.5, 28.5, 16, 29.2, 1.5, brown, true, cream);   // tail around the front
    c.ellipse(28.5, 29.2, 5.5, 1.6, cream);                    // front paws
    c.ellipse(30, 23.2, 6.6, 5.6, brown, true, shade, light);  // head, resting
    c.ellipse(26.4, 24.6, 2.3, 4.3, dark);                     // ear
    c.ellipse(35.6, 25.8, 3.2, 2.4, cream);                    // muzzle
    c.ellipse(38.2, 25, 1.2, 1.1, static_cast<uint8_t>(kDogNose), false);
    // Closed eye: a little downward curve.
    c.px(30, 21, kDogOutline);
    c.px(31, 22, kDogOutline);
    c.px(32, 22, kDogOutline);
    c.px(33, 21, kDogOutline);
    // z, Z, Z rising to the upper right, each with a dark edge below and to the right.
    struct Zee {
        int x, y, size;
    };
    const Zee zees[] = {{19, 12, 4}, {25, 6, 5}, {31, 0, 7}};
    for (const Zee& z : zees) {
        const int n = z.size;
        std::vector<std::pair<int, int>> pts;
        // Collects the top bar, the falling diagonal and the bottom bar. For size 4 at (19, 12)
        // the diagonal runs from (22, 12) to (19, 15). The corners appear twice, which is harmless
        // because the colour depends on the row alone.
        for (int i = 0; i < n; ++i) {
            pts.push_back({z.x + i, z.y});
            pts.push_back({z.x + n - 1 - i, z.y + i});
            pts.push_back({z.x + i, z.y + n - 1});
        }
        for (auto [x, y] : pts) {
            // Edges go in for the whole letter before its ink, so an edge pixel landing on the
            // letter itself is painted over below. Testing for 0 keeps edges off the dog and off
            // earlier letters.
            if (bmp.get(x + 1, y + 1) == 0) c.px(x + 1, y + 1, kCaptionOutline);
            if (bmp.get(x, y + 1) == 0) c.px(x, y + 1, kCaptionOutline);
        }
        // Uses the sixth caption set: index 176 for the top bar and 177 for the remaining rows.
        for (auto [x, y] : pts) c.px(x, y, kCaption + 15 + (y == z.y ? 0 : 1));
    }
    return bmp;
}

// ---------------------------------------------------------------------------------------------
// Captions: the 5 x 7 font at twice the size, three shades top to bottom, outline and shadow.

Bitmap draw_caption(const char* text, int color_set) {
    constexpr int kScale = 2, kAdvance = 12, kSpace = 5;
    int width = 0;
    for (const char* p = text; *p != '\0'; ++p) width += *p == ' ' ? kSpace : kAdvance;
    // An advance is 10 pixels of glyph and 2 of gap, and the last gap is dropped: the 8 characters
    // of WELCOME! give 96 - 2 = 94. This assumes the text ends in a character other than a space.
    width -= kAdvance - 5 * kScale;
    // A mask of 0 and 1, not palette indices; colours are chosen when it is copied to the output.
    Bitmap ink(width, 7 * kScale);
    int x = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == ' ') {
            x += kSpace;
            continue;
        }
        const art::SmallGlyph* g = art::find_small_glyph(*p);
        if (g != nullptr) {
            for (int row = 0; row < 7; ++row) {
                for (int col = 0; col < 5; ++col) {
                    if (g->rows[row][col] != '#') continue;
                    for (int j = 0; j < kScale; ++j) {
                        for (int i = 0; i < kScale; ++i)
                            ink.set(x + col * kScale + i, row * kScale + j, 1);
                    }
                }
            }
        }
        // A character without a glyph still takes a full advance, matching the measuring loop
        // above. The two loops must agree, or the ink would run past the mask and be clipped.
        x += kAdvance;
    }
    // One pixel of outline all round, and the shadow one more to the lower right.
    Bitmap out(width + 3, ink.height + 3);
    for (int y = 0; y < out.height; ++y) {
        for (int x2 = 0; x2 < out.width; ++x2) {
            bool near = false;
            for (int dy = -2; dy <= 1 && !near; ++dy) {
                for (int dx = -2; dx <= 1 && !near; ++dx) near = ink.get(x2 + dx, y + dy) != 0;
            }
            if (near) out.set(x2, y, static_cast<uint8_t>(kCaptionOutline));
        }
    }
    for (int y = 0; y < ink.height; ++y) {
        // Splits the 14 rows into bands of 5, 5 and 4. The middle band of set 2, for example, gets
        // index 161 + 6 + 1 = 168.
        const int shade = y < 5 ? 0 : (y < 10 ? 1 : 2);
        for (int x2 = 0; x2 < ink.width; ++x2) {
            if (ink.get(x2, y) != 0)
                out.set(x2 + 1, y + 1, static_cast<uint8_t>(kCaption + 3 * color_set + shade));
        }
    }
    return out;
}

bool write_file(const std::string& dir, const char* name, const std::vector<uint8_t>& bytes) {
    const std::string path = dir + "/" + name;
    if (!art::write_bytes(path, bytes)) {
        std::fprintf(stderr, "make_intro_art: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool write_image(const std::string& dir, const char* name, const Bitmap& image) {
    // Counts pixels, without the 4 header bytes, and refuses before any file is opened. The widest
    // caption, FRAME BY FRAME, comes to 155 x 17 = 2635.
    if (static_cast<long>(image.width) * image.height > 32767) {
        std::fprintf(stderr, "make_intro_art: %s is larger than a raw image may be\n", name);
        return false;
    }
    // A raw image carries no palette, just indices into the one stored in the PCX. After a change
    // to the palette layout the picture and the images have to be generated together.
    return write_file(dir, name, art::encode_raw(image));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_intro_art DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok =
        write_file(dir, "fernleaf.pcx", art::encode_pcx(draw_title_picture(), make_palette()));
    // The call stands before && ok so that every image is still attempted after a failure; the
    // other way round, the first failure would skip the rest. Any failure makes the exit status 1.
    ok = write_image(dir, "dog1.tvn", draw_dog(false)) && ok;
    ok = write_image(dir, "dog2.tvn", draw_dog(true)) && ok;
    ok = write_image(dir, "wal.tvn", draw_caption("WELCOME!", 0)) && ok;
    ok = write_image(dir, "press.tvn", draw_caption("PRESS A KEY", 1)) && ok;
    ok = write_image(dir, "hungry.tvn", draw_caption("I'M HUNGRY", 2)) && ok;
    ok = write_image(dir, "made.tvn", draw_caption("MADE WITH C++", 3)) && ok;
    ok = write_image(dir, "director.tvn", draw_caption("FRAME BY FRAME", 4)) && ok;
    ok = write_image(dir, "zzz.tvn", draw_sleeping_dog()) && ok;
    return ok ? 0 : 1;
}
