// tests/view_test.cpp -- what the window shows: the interface in its own colours on any picture,
// the exact VGA colours after F12, and the same view written by the runner's --view.
#include "hw/view.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files/file_io.h"
#include "files/pcx_writer.h"
#include "hw/keyboard.h"
#include "hw/roles.h"
#include "hw/text.h"
#include "hw/video.h"
#include "tests/headless_test_support.h"

namespace {

using hw::Rgb8;
using hw::Role;

double luminance(Rgb8 c) {
    auto linear = [](uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(Rgb8 a, Rgb8 b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb8 pixel_of(const std::vector<uint8_t>& rgb, int x, int y) {
    const auto i = static_cast<std::size_t>(y * 320 + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

Rgb8 widened(const hw::Palette& dac, uint8_t entry) {
    return {hw::widen6(dac[entry * 3u]), hw::widen6(dac[entry * 3u + 1]),
            hw::widen6(dac[entry * 3u + 2])};
}

// A palette whose 256 entries are all the same 6-bit colour.
hw::Palette uniform_palette(uint8_t r, uint8_t g, uint8_t b) {
    hw::Palette p{};
    for (std::size_t i = 0; i < 256; ++i) {
        p[i * 3] = r;
        p[i * 3 + 1] = g;
        p[i * 3 + 2] = b;
    }
    return p;
}

const Role kLineRoles[] = {Role::kCursor, Role::kBoxSizing, Role::kBoxPlaced, Role::kCrosshair,
                           Role::kHitBox};

TEST(View, EveryInterfaceLineStandsOutFromAnyUniformPicture) {
    // Dark, light, the worst grey for a light/dark pair, saturated colours, and each role's own
    // colours as the picture's.
    std::vector<hw::Palette> pictures;
    for (uint8_t v = 0; v < 64; v += 3) pictures.push_back(uniform_palette(v, v, v));
    pictures.push_back(uniform_palette(63, 0, 0));
    pictures.push_back(uniform_palette(0, 63, 0));
    pictures.push_back(uniform_palette(0, 0, 63));
    pictures.push_back(uniform_palette(63, 63, 0));
    for (Role role : kLineRoles) {
        for (Rgb8 c : {hw::role_colours(role).light, hw::role_colours(role).dark}) {
            pictures.push_back(uniform_palette(c.r >> 2, c.g >> 2, c.b >> 2));
        }
    }
    hw::Canvas screen{};
    screen.fill(1);
    for (const hw::Palette& dac : pictures) {
        const Rgb8 picture = widened(dac, 1);
        for (Role role : kLineRoles) {
            // A one-pixel line across the picture, as the crosshair and the box edges are.
            hw::RolePlane roles{};
            hw::mark_roles(roles, 0, 100, 320, 1, role);
            hw::ViewPicture view{};
            hw::compose_view(screen, dac, roles, true, view);
            const std::vector<uint8_t> rgb(view.begin(), view.end());
            const Rgb8 line = pixel_of(rgb, 160, 100);
            EXPECT_GE(contrast(line, picture), 3.0)
                << "role " << int(role) << " on " << int(picture.r) << "," << int(picture.g) << ","
                << int(picture.b);
            EXPECT_EQ(pixel_of(rgb, 160, 99), picture);  // the picture keeps its colours
            // The exact colours: the line is what its bytes say.
            hw::compose_view(screen, dac, roles, false, view);
            EXPECT_EQ(pixel_of(std::vector<uint8_t>(view.begin(), view.end()), 160, 100), picture);
        }
    }
}

TEST(View, TheRolesAreToldApartAndTextIsReadableInItsCell) {
    const hw::RoleColours& text = hw::role_colours(Role::kText);
    EXPECT_GE(contrast(text.light, text.dark), 7.0);
    for (Role a : kLineRoles) {
        for (Role b : kLineRoles) {
            if (a == b) continue;
            EXPECT_FALSE(hw::role_colours(a).light == hw::role_colours(b).light);
            EXPECT_FALSE(hw::role_colours(a).dark == hw::role_colours(b).dark);
        }
    }
}

TEST(View, LinesOnABusyPictureFollowTheColoursAroundThem) {
    // Left half white, right half black; a crosshair row through both.
    hw::Palette dac{};
    dac[3] = dac[4] = dac[5] = 63;  // entry 1 white, entry 0 black
    hw::Canvas screen{};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 160; ++x) screen[static_cast<std::size_t>(y * 320 + x)] = 1;
    hw::RolePlane roles{};
    hw::mark_roles(roles, 0, 50, 320, 1, Role::kCrosshair);
    hw::ViewPicture view{};
    hw::compose_view(screen, dac, roles, true, view);
    const std::vector<uint8_t> rgb(view.begin(), view.end());
    EXPECT_EQ(pixel_of(rgb, 40, 50), hw::role_colours(Role::kCrosshair).dark);
    EXPECT_EQ(pixel_of(rgb, 280, 50), hw::role_colours(Role::kCrosshair).light);
}

TEST(View, F12SwitchesOnAFreshPressOnly) {
    hw::reset_view();
    ASSERT_TRUE(hw::interface_colours);
    hw::deliver_key(hw::scan::kF12, 0);
    EXPECT_FALSE(hw::interface_colours);
    hw::deliver_key(hw::scan::kF12, 0);  // the key held: its make code repeats
    EXPECT_FALSE(hw::interface_colours);
    hw::deliver_key(hw::scan::kF12 | 0x80, 0);
    hw::deliver_key(hw::scan::kF12, 0);
    EXPECT_TRUE(hw::interface_colours);
    hw::deliver_key(hw::scan::kF12 | 0x80, 0);
    hw::reset_view();
}

// ---- the runner's --view, as outside checks use it ----

struct RunResult {
    int status = -1;
    std::string err;
};

RunResult run_runner(const headless_test::TempDir& dir, const std::string& args) {
    RunResult result;
    const std::string command = "cd '" + dir.path.string() +
                                "' && exec '" FERNLEAF_HEADLESS_EXE "' " + args +
                                " >/dev/null 2>'" + dir.file("stderr.txt") + "'";
    const int status = std::system(command.c_str());
    if (status != -1 && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.err = headless_test::read_text_file(dir.file("stderr.txt"));
    return result;
}

std::vector<uint8_t> read_view(const headless_test::TempDir& dir, const std::string& name) {
    const headless_test::PngImage image =
        headless_test::read_png(dir.file("view/" + name + ".png"));
    EXPECT_TRUE(image.ok) << name;
    EXPECT_EQ(image.width, 320u);
    EXPECT_EQ(image.height, 200u);
    EXPECT_EQ(image.color_type, PNG_COLOR_TYPE_RGB);
    return image.pixels;
}

bool is_role_colour(Rgb8 c, Role role) {
    return c == hw::role_colours(role).light || c == hw::role_colours(role).dark;
}

TEST(View, InterfaceShowsOnAPictureMadeToHideItAndF12ShowsTheExactColours) {
    headless_test::TempDir dir;
    std::filesystem::create_directory(dir.path / "view");
    std::filesystem::create_directory(dir.path / "shots");
    // Every palette entry, 0, 1, 5 and 15 included, the same mid grey: in the exact colours the
    // interface cannot be seen at all.
    const Rgb8 grey{130, 130, 130};  // 128 >> 2 = 32 on the DAC, widened to 130
    std::vector<uint8_t> palette(768, 128);
    std::vector<uint8_t> pixels(64000);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 % 256);
    ASSERT_TRUE(files::replace_file(dir.file("grey.pcx").c_str(),
                                    files::encode_pcx(320, 200, pixels, palette)));
    const std::string script =
        "wait 1000\ntap Space\nwait 1000\n"
        "tap F3\nwait 200\ntype \"grey.pcx\"\ntap Enter\nwait 400\n"
        "shot aiming\n"
        "tap Enter\nwait 200\ndown Right\nwait 400\nup Right\ndown Down\nwait 300\nup Down\n"
        "wait 100\nshot sizing\n"
        "tap Enter\nwait 200\nshot placed\n"
        "tap Enter\nwait 200\ntap Enter\nwait 300\ntap Space\nwait 300\n"
        "tap F10\nwait 400\nshot edit1\nwait 47\nshot edit2\n"
        "tap F12\nwait 200\nshot exact\nwait 47\nshot exact2\n"
        "down Alt\ndown X\nwait 200\nup X\nup Alt\ntap N\nwait 200\n";
    headless_test::write_text_file(dir.file("s.txt"), script);
    const RunResult run = run_runner(dir, "--shots shots --view view s.txt");
    ASSERT_EQ(run.status, 0) << run.err;

    // Aiming: the cursor around (161, 134) and the status line "(161,134)" on row 25.
    const auto aiming = read_view(dir, "aiming");
    ASSERT_EQ(aiming.size(), 64000u * 3);
    for (int dy : {-3, -2, 2, 3}) {
        EXPECT_TRUE(is_role_colour(pixel_of(aiming, 161, 134 + dy), Role::kCursor)) << dy;
        EXPECT_GE(contrast(pixel_of(aiming, 161, 134 + dy), grey), 3.0);
    }
    EXPECT_TRUE(is_role_colour(pixel_of(aiming, 161, 134), Role::kCursor));
    EXPECT_EQ(pixel_of(aiming, 161, 133), grey);  // the ring between the arms shows the picture
    int ink = 0;
    int paper = 0;
    for (int y = 192; y < 200; ++y) {
        for (int x = 0; x < 9 * 8; ++x) {
            const Rgb8 c = pixel_of(aiming, x, y);
            ink += c == hw::role_colours(Role::kText).light;
            paper += c == hw::role_colours(Role::kText).dark;
        }
    }
    EXPECT_GT(ink, 50);
    EXPECT_EQ(ink + paper, 8 * 9 * 8);

    // The box: its first corner stays on the cursor's place while it is sized and once placed.
    const auto sizing = read_view(dir, "sizing");
    const auto placed = read_view(dir, "placed");
    EXPECT_TRUE(is_role_colour(pixel_of(sizing, 161, 134), Role::kBoxSizing));
    EXPECT_TRUE(is_role_colour(pixel_of(sizing, 165, 134), Role::kBoxSizing));
    EXPECT_TRUE(is_role_colour(pixel_of(placed, 165, 134), Role::kBoxPlaced));
    EXPECT_GE(contrast(pixel_of(sizing, 165, 134), grey), 3.0);
    EXPECT_GE(contrast(pixel_of(placed, 165, 134), grey), 3.0);

    // Edit mode blinks its overlay: one of two shots a frame apart has it. The crosshair runs
    // through the anchor (50, 50); the hit box is the frame's outline.
    const auto edit1 = read_view(dir, "edit1");
    const auto& edit =
        is_role_colour(pixel_of(edit1, 10, 50), Role::kCrosshair) ? edit1 : read_view(dir, "edit2");
    EXPECT_TRUE(is_role_colour(pixel_of(edit, 10, 50), Role::kCrosshair));
    EXPECT_TRUE(is_role_colour(pixel_of(edit, 50, 190), Role::kCrosshair));
    EXPECT_GE(contrast(pixel_of(edit, 10, 50), grey), 3.0);
    int hit_box = 0;
    for (std::size_t i = 0; i < 64000; ++i) {
        hit_box += is_role_colour(
            pixel_of(edit, static_cast<int>(i % 320), static_cast<int>(i / 320)), Role::kHitBox);
    }
    EXPECT_GT(hit_box, 20);

    // After F12 every pixel is the picture's grey, overlay or not: the exact colours.
    for (const char* name : {"exact", "exact2"}) {
        const auto exact = read_view(dir, name);
        EXPECT_EQ(std::count(exact.begin(), exact.end(), 130), 64000 * 3) << name;
    }
    // The shots themselves are the screen's bytes whatever the view shows.
    const auto shot = headless_test::read_png(dir.file("shots/edit1.png"));
    ASSERT_TRUE(shot.ok);
    EXPECT_EQ(shot.color_type, PNG_COLOR_TYPE_PALETTE);
}

}  // namespace

namespace {

TEST(View, TheReadmeShotsAreTheScreenBytesTheyAlwaysWereWithTheViewBeside) {
    headless_test::TempDir dir;
    std::filesystem::create_directory(dir.path / "shots");
    std::filesystem::create_directory(dir.path / "view");
    const std::string command = "cd '" FERNLEAF_RUN_DIR "' && '" FERNLEAF_HEADLESS_EXE
                                "' --shots '" +
                                dir.file("shots") + "' --view '" + dir.file("view") +
                                "' '" FERNLEAF_SOURCE_DIR "/docs/screenshots.script' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : {"intro", "capture-mode", "edit-mode", "help"}) {
        const auto golden = headless_test::read_png(
            std::string(FERNLEAF_SOURCE_DIR "/docs/images/") + name + ".png");
        const auto shot = headless_test::read_png(dir.file("shots/") + name + ".png");
        ASSERT_TRUE(golden.ok && shot.ok) << name;
        EXPECT_EQ(shot.pixels, golden.pixels) << name;
        ASSERT_EQ(shot.palette.size(), golden.palette.size()) << name;
        for (std::size_t i = 0; i < shot.palette.size(); ++i) {
            EXPECT_EQ(shot.palette[i].red, golden.palette[i].red) << name << " " << i;
            EXPECT_EQ(shot.palette[i].green, golden.palette[i].green) << name << " " << i;
            EXPECT_EQ(shot.palette[i].blue, golden.palette[i].blue) << name << " " << i;
        }
        EXPECT_TRUE(std::filesystem::exists(dir.file("view/") + name + ".png")) << name;
    }
}

}  // namespace
