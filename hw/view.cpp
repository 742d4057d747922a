// hw/view.cpp -- composing the view: the DAC's colours, and the interface's own colours where
// the role plane says the interface drew.
#include "hw/view.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "hw/keyboard.h"
#include "hw/text.h"

namespace hw {

bool interface_colours = true;

namespace {

bool f12_down = false;

// Relative luminance of an sRGB colour (WCAG 2).
double luminance(Rgb8 c) {
    auto linear = [](uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// The background luminance up to which a role's light colour contrasts more than its dark one:
// where (light + 0.05) / (b + 0.05) equals (b + 0.05) / (dark + 0.05).
double light_up_to(const RoleColours& colours) {
    return std::sqrt((luminance(colours.light) + 0.05) * (luminance(colours.dark) + 0.05)) - 0.05;
}

void put(ViewPicture& out, std::size_t pixel, Rgb8 c) {
    out[pixel * 3] = c.r;
    out[pixel * 3 + 1] = c.g;
    out[pixel * 3 + 2] = c.b;
}

}  // namespace

void view_key(uint8_t byte) {
    const bool down = byte < 0x80;
    if ((byte & 0x7F) != scan::kF12) return;
    // A held key repeats its make code; only a fresh press switches.
    if (down && !f12_down) interface_colours = !interface_colours;
    f12_down = down;
}

void reset_view() {
    interface_colours = true;
    f12_down = false;
}

void compose_view(const Canvas& screen, const Palette& dac, const RolePlane& roles,
                  bool interface_on, ViewPicture& out) {
    std::array<Rgb8, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = {widen6(dac[i * 3]), widen6(dac[i * 3 + 1]), widen6(dac[i * 3 + 2])};
    }
    for (std::size_t i = 0; i < screen.size(); ++i) put(out, i, colours[screen[i]]);
    if (!interface_on) return;

    std::array<double, 256> lum{};
    for (std::size_t i = 0; i < lum.size(); ++i) lum[i] = luminance(colours[i]);
    static const std::array<double, kRoleCount> threshold = [] {
        std::array<double, kRoleCount> t{};
        for (int r = 0; r < kRoleCount; ++r) {
            t[r] = light_up_to(role_colours(static_cast<Role>(r)));
        }
        return t;
    }();

    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const auto pixel = static_cast<std::size_t>(y * kScreenWidth + x);
            const Role role = roles[pixel];
            if (role == Role::kNone) continue;
            const RoleColours& rc = role_colours(role);
            if (role == Role::kText) {
                put(out, pixel, screen[pixel] == kTextColor ? rc.light : rc.dark);
                continue;
            }
            // Lines one pixel wide and the onion skin's checkerboard: light on a dark
            // neighbourhood, dark on a light one, judged by the picture's pixels among the eight
            // around.
            double sum = 0;
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= kScreenWidth ||
                        ny >= kScreenHeight) {
                        continue;
                    }
                    const auto n = static_cast<std::size_t>(ny * kScreenWidth + nx);
                    if (roles[n] != Role::kNone) continue;
                    sum += lum[screen[n]];
                    ++count;
                }
            }
            const bool light = count == 0 || sum / count <= threshold[static_cast<int>(role)];
            put(out, pixel, light ? rc.light : rc.dark);
        }
    }
}

void compose_current_view(ViewPicture& out) {
    if (video_mode != kGraphicsMode) {
        out.fill(0);
        return;
    }
    compose_view(screen, dac, screen.roles, interface_colours, out);
}

Refresh take_display_changes(ShownDisplay& shown, uint64_t now_us) {
    const bool written = shown.generation != screen_generation;
    shown.generation = screen_generation;
    const bool changed = shown.redraw_wanted || shown.mode != video_mode ||
                         (written && (shown.screen != screen || shown.roles != screen.roles)) ||
                         shown.dac != dac || shown.interface_colours != interface_colours;
    if (!changed) return Refresh::kNothing;
    if (shown.refreshed_once && now_us - shown.last_refresh_us < kRetracePeriodUs) {
        shown.redraw_wanted = true;  // looked at again when the limit allows
        return Refresh::kLater;
    }
    shown.screen = screen;
    shown.roles = screen.roles;
    shown.dac = dac;
    shown.interface_colours = interface_colours;
    shown.mode = video_mode;
    shown.redraw_wanted = false;
    return Refresh::kDraw;
}

void note_drawn(ShownDisplay& shown, uint64_t now_us) {
    shown.refreshed_once = true;
    shown.last_refresh_us = now_us;
}

}  // namespace hw
