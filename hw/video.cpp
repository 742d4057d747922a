// hw/video.cpp -- display memory, the DAC and its default palette, the virtual 70 Hz vertical
// retrace and the mode switch.
#include "hw/video.h"

#include <cstddef>

#include "hw/idle_pass.h"
#include "hw/platform.h"
#include "hw/text.h"

namespace hw {

Layer screen{};
Palette current_palette{};
Palette dac{};
uint16_t video_mode = kTextMode;
uint32_t screen_generation = 0;

namespace {

struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb kEgaColours[16] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// The five levels of one hue ring, from its lowest channel value to its highest: three
// intensities (63, 28, 16) at three saturations each.
constexpr uint8_t kRingLevels[9][5] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
};

// One step of a 24-hue ring: blue, up to magenta, red, yellow, green, cyan and back towards
// blue, four steps between neighbours.
constexpr Rgb ring_colour(const uint8_t (&level)[5], int step) {
    const int k = step % 4;
    const uint8_t lo = level[0];
    const uint8_t hi = level[4];
    const uint8_t up = level[k];
    const uint8_t down = level[4 - k];
    switch (step / 4) {
        case 0:
            return {up, lo, hi};
        case 1:
            return {hi, lo, down};
        case 2:
            return {hi, up, lo};
        case 3:
            return {down, hi, lo};
        case 4:
            return {lo, hi, up};
        default:
            return {lo, down, hi};
    }
}

constexpr Palette make_default_palette() {
    Palette p{};
    int entry = 0;
    auto put = [&p, &entry](Rgb c) {
        p[static_cast<std::size_t>(entry) * 3] = c.r;
        p[static_cast<std::size_t>(entry) * 3 + 1] = c.g;
        p[static_cast<std::size_t>(entry) * 3 + 2] = c.b;
        ++entry;
    };
    for (const Rgb& c : kEgaColours) put(c);
    for (uint8_t g : kGreys) put({g, g, g});
    for (const auto& level : kRingLevels) {
        for (int step = 0; step < 24; ++step) put(ring_colour(level, step));
    }
    // Entries 248 to 255 stay black.
    return p;
}

constexpr Palette kDefaultPalette = make_default_palette();

void idle_until(uint64_t until) {
    while (platform_now_us() < until) idle_pass(until);
}

}  // namespace

uint64_t vga_retrace_start(uint64_t now, bool going_on_will_do) {
    if (going_on_will_do && now % kRetracePeriodUs < kRetraceLengthUs) return now;
    return (now / kRetracePeriodUs + 1) * kRetracePeriodUs;
}

const Palette& default_palette() {
    return kDefaultPalette;
}

void set_video_mode(uint16_t mode) {
    // The BIOS mode switch clears display memory and reloads the DAC.
    video_mode = mode;
    screen.fill(0);
    clear_roles(screen.roles);
    ++screen_generation;
    dac = kDefaultPalette;
    move_text_cursor(1, 1);
    platform_video_mode(mode);
}

void put_palette(const Palette& palette) {
    // The DAC takes the burst once the retrace bit is seen; one already going on will do.
    idle_until(platform_retrace_start(platform_now_us(), true));
    // The DAC keeps the low 6 bits of each value.
    for (std::size_t i = 0; i < dac.size(); ++i) dac[i] = palette[i] & 0x3F;
    platform_palette_loaded();
}

void wait_retrace() {
    // Wait out a retrace going on, then for the next one to begin.
    idle_until(platform_retrace_start(platform_now_us(), false));
}

void copy_to_screen(const Canvas& source) {
    static_cast<Canvas&>(screen) = source;
    clear_roles(screen.roles);
    ++screen_generation;
    platform_presented();
}

void copy_to_screen(const Layer& source) {
    screen = source;
    ++screen_generation;
    platform_presented();
}

void reset_video() {
    video_mode = kTextMode;
    screen.fill(0);
    clear_roles(screen.roles);
    ++screen_generation;
    current_palette.fill(0);
    dac = kDefaultPalette;
}

}  // namespace hw
