// tools/sprite_tool/anim_command.cpp -- `anim`: a sprite file to an animated GIF whose frames
// stand at the anchor as edit mode's preview shows them.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hw/role_colours.h"
#include "tools/sprite_tool/args.h"
#include "tools/sprite_tool/gif_writer.h"
#include "tools/sprite_tool/palette_input.h"
#include "tools/sprite_tool/sheet.h"
#include "tools/sprite_tool/tool.h"
#include "tools/sprite_tool/webp_writer.h"

namespace sprite_tool {
namespace {

// Draws a run of a sprite file's frames around one anchor and writes them as a single animation.
// run_anim checks the options, reads sprite and palette, and has hit_box_entry choose the
// outline's entry, which may recolour the palette. animate then measures and draws the frames as
// palette indices, and run_anim adds palette and delays before encoding. trace_hit_box serves both
// measuring and drawing, so outline and canvas agree. Bad input ends in fail or fail_usage, and
// the code relies on neither returning.
constexpr char kUsage[] =
    "fernleaf-sprite anim FILE.spr [--palette PICTURE|PALETTE] --out ANIM.gif|ANIM.webp "
    "[--format gif|webp] [--fps N] [--scale S] [--hitbox] [--frames A-B] [--background INDEX]";
constexpr char kHelp[] =
    "Usage: fernleaf-sprite anim FILE.spr [--palette PICTURE|PALETTE] --out ANIM.gif|ANIM.webp\n"
    "                            [--format gif|webp] [--fps N] [--scale S] [--hitbox]\n"
    "                            [--frames A-B] [--background INDEX]\n"
    "\n"
    "Writes the frames of a sprite file as an endlessly looping animated GIF, or animated\n"
    "WebP (lossless, each frame's delay in whole milliseconds). Every frame\n"
    "stands at its offset from one anchor, as edit mode plays them, on one canvas just large\n"
    "enough for all of them. Palette index 0 is transparent.\n"
    "\n"
    "  --palette FILE      the colours, as for export (default: the .pal beside FILE.spr)\n"
    "  --out ANIM.gif      the animation: WebP when its name ends in .webp, else GIF\n"
    "  --format gif|webp   the kind of animation, whatever --out is called\n"
    "  --fps N             frames a second, 1 to 50 (default 10). GIF delays are hundredths\n"
    "                      of a second: each frame ends at the hundredth nearest its exact end\n"
    "                      time, so a rate that does not divide 100 alternates delays (30 fps:\n"
    "                      3, 4, 3, ...) and a whole loop keeps its length. WebP delays are\n"
    "                      milliseconds, rounded the same way (30 fps: 33, 34, 33, ...)\n"
    "  --scale S           whole enlargement, 1 to 16 (default 1)\n"
    "  --hitbox            draw each frame's hit box in the editor's orange: in a palette\n"
    "                      entry the frames and the background do not use, set to orange,\n"
    "                      or, when all 256 are used, in the entry nearest to orange\n"
    "  --frames A-B        only frames A to B, counted from 1 (default: all; \"A\" for one)\n"
    "  --background INDEX  fill the canvas with this palette entry instead of leaving it\n"
    "                      transparent\n"
    "  --help              show this page\n"
    "\n"
    "A frame without an image shows as an empty canvas (with its hit box, given --hitbox).\n";

constexpr int kDefaultFps = 10;
// Limit on one frame's canvas after enlargement, as much as 4096 x 4096. Every frame is held as a
// full canvas at one byte a pixel, so memory grows with the frame count too.
constexpr int64_t kMaxCanvasPixels = int64_t{1} << 24;

// An inclusive rectangle that starts inside out, its low corner at the largest value and its high
// corner at the smallest. The first add therefore replaces all four sides, and empty() holds until
// then.
struct Bounds {
    int64_t x1 = std::numeric_limits<int64_t>::max();
    int64_t y1 = std::numeric_limits<int64_t>::max();
    int64_t x2 = std::numeric_limits<int64_t>::min();
    int64_t y2 = std::numeric_limits<int64_t>::min();
    bool empty() const { return x1 > x2 || y1 > y2; }
    void add(int64_t ax1, int64_t ay1, int64_t ax2, int64_t ay2) {
        x1 = std::min(x1, ax1);
        y1 = std::min(y1, ay1);
        x2 = std::max(x2, ax2);
        y2 = std::max(y2, ay2);
    }
};

// The hit box's outline from the anchor, drawn as the editor draws it: the top and bottom
// rows from hx1 to hx2 and the left and right columns from hy1 to hy2, each only when its
// range runs forward (an inside-out box shows just the lines whose range does).
template <typename Plot>
void trace_hit_box(const sprite::FrameRecord& r, Plot plot) {
    // Hit box fields count from the image's corner at rx, ry, so the sums are anchor coordinates:
    // rx = -8 with hx1 = 2 gives x1 = -6.
    const int64_t x1 = int64_t{r.rx} + r.hx1, x2 = int64_t{r.rx} + r.hx2;
    const int64_t y1 = int64_t{r.ry} + r.hy1, y2 = int64_t{r.ry} + r.hy2;
    if (x1 <= x2) {
        plot(x1, y1, x2, y1);
        plot(x1, y2, x2, y2);
    }
    if (y1 <= y2) {
        plot(x1, y1, x1, y2);
        plot(x2, y1, x2, y2);
    }
}

struct Range {
    size_t first = 0;
    size_t last = 0;  // inclusive
};

// Gives zero-based, inclusive frame indices: of 12 frames, "3-5" becomes 2 to 4 and "3" becomes 2
// to 2. count must be at least 1, or count - 1 wraps round; run_anim turns away a sprite without
// frames first.
Range parse_range(const std::optional<std::string>& text, size_t count) {
    Range range{0, count - 1};
    if (!text) return range;
    const std::string bad = "--frames takes A-B or A, frame numbers from 1 to " +
                            std::to_string(count) + " with A <= B";
    auto number = [&](const std::string& part) {
        // At most three digits and nothing else, so stoul can neither throw nor overflow. The
        // empty test catches "-5" and "5-"; in "2-4-6" the second part is "4-6", refused for its
        // dash.
        if (part.empty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            fail_usage(bad);
        }
        const size_t n = std::stoul(part);
        if (n < 1 || n > count) fail_usage(bad);
        return n - 1;
    };
    const size_t dash = text->find('-');
    range.first = number(text->substr(0, dash));
    range.last = dash == std::string::npos ? range.first : number(text->substr(dash + 1));
    if (range.last < range.first) fail_usage(bad);
    return range;
}

// The entry the hit box is drawn in, with `palette` (768 bytes of 8-bit colour) given the
// interface's orange there: the highest entry that no frame pixel and not the ground shows, or,
// when every entry is shown, the one nearest to orange (the palette left as it is).
uint8_t hit_box_entry(const Sprite& sprite, Range range, std::optional<uint8_t> background,
                      std::vector<uint8_t>& palette) {
    std::array<bool, 256> shown{};
    // The ground counts as shown even where no frame uses its entry, so the outline neither
    // vanishes into it nor recolours it.
    shown[background.value_or(0)] = true;
    for (size_t i = range.first; i <= range.last; ++i) {
        for (const uint8_t p : sprite.frames[i].pixels) shown[p] = true;
    }
    const hw::Rgb8 orange = hw::role_colours(hw::Role::kHitBox).light;
    // Stops at 1, so entry 0 is never recoloured. Only frames in the range were marked, so an
    // entry used by other frames of the sprite may be taken; the change is made in the caller's
    // palette in memory.
    for (int entry = 255; entry >= 1; --entry) {
        if (shown[static_cast<size_t>(entry)]) continue;
        const auto at = static_cast<size_t>(entry) * 3;
        palette[at] = orange.r;
        palette[at + 1] = orange.g;
        palette[at + 2] = orange.b;
        return static_cast<uint8_t>(entry);
    }
    // Entry 0 is never the box when it is the see-through one.
    int nearest = background ? 0 : 1;
    long best = std::numeric_limits<long>::max();
    for (int entry = nearest; entry < 256; ++entry) {
        const auto at = static_cast<size_t>(entry) * 3;
        const long dr = long{palette[at]} - orange.r;
        const long dg = long{palette[at + 1]} - orange.g;
        const long db = long{palette[at + 2]} - orange.b;
        // The squared distance ranks colours as the true one would, without a root. It is at most
        // 3 x 255 x 255 = 195075, and on a tie the lower entry stays.
        const long distance = dr * dr + dg * dg + db * db;
        if (distance < best) {
            best = distance;
            nearest = entry;
        }
    }
    return static_cast<uint8_t>(nearest);
}

// Goes over the frames twice: first to find one canvas that holds them all, then to draw each on a
// canvas of its own. Palette and delays are left to the caller.
GifAnimation animate(const Sprite& sprite, Range range, std::optional<uint8_t> hitbox, int scale,
                     std::optional<uint8_t> background) {
    Bounds bounds;
    for (size_t i = range.first; i <= range.last; ++i) {
        const SpriteFrame& f = sprite.frames[i];
        const sprite::FrameRecord& r = f.record;
        if (!f.pixels.empty())
            bounds.add(r.rx, r.ry, int64_t{r.rx} + r.width - 1, int64_t{r.ry} + r.height - 1);
        if (hitbox) {
            trace_hit_box(r, [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
                bounds.add(x1, y1, x2, y2);
            });
        }
    }
    // With no image and no hit box line in the range nothing was added, and the width below would
    // be meaningless. One pixel at the anchor gives a 1 x 1 canvas instead.
    if (bounds.empty()) bounds.add(0, 0, 0, 0);
    // Both ends are inclusive, hence the + 1: a 16-pixel image at rx = -8 spans -8 to 7.
    const int64_t w = bounds.x2 - bounds.x1 + 1;
    const int64_t h = bounds.y2 - bounds.y1 + 1;
    // GIF stores canvas width and height in 16 bits, hence 65535. The sides are tested first, so
    // by the time the area is computed it is at most 65535 x 65535 and fits 64 bits.
    if (w * scale > 65535 || h * scale > 65535 || w * h * scale * scale > kMaxCanvasPixels) {
        fail("the frames span " + std::to_string(w * scale) + " x " + std::to_string(h * scale) +
             " pixels around the anchor, more than an animation can hold (" +
             std::to_string(kMaxCanvasPixels) + " pixels)");
    }
    GifAnimation anim;
    anim.width = static_cast<int>(w * scale);
    anim.height = static_cast<int>(h * scale);
    if (!background) anim.transparent = 0;
    const uint8_t ground = background.value_or(0);
    for (size_t i = range.first; i <= range.last; ++i) {
        const SpriteFrame& f = sprite.frames[i];
        const sprite::FrameRecord& r = f.record;
        std::vector<uint8_t> image(static_cast<size_t>(anim.width) * anim.height, ground);
        auto put = [&](int64_t x, int64_t y, uint8_t index) {  // x, y from the anchor
            // Finds the top left of the pixel's scale x scale block: with bounds.x1 = -8 and scale
            // 3, x = -7 fills canvas columns 3 to 5. Nothing is clipped here, so whatever is drawn
            // must have been added to bounds in the first pass.
            const int64_t cx = (x - bounds.x1) * scale, cy = (y - bounds.y1) * scale;
            for (int dy = 0; dy < scale; ++dy) {
                uint8_t* row = image.data() + (cy + dy) * anim.width + cx;
                std::fill(row, row + scale, index);
            }
        };
        if (!f.pixels.empty()) {
            // See-through pixels (index 0) leave the ground, as the editor's transparent blit.
            for (int y = 0; y < r.height; ++y) {
                for (int x = 0; x < r.width; ++x) {
                    const uint8_t p = f.pixels[static_cast<size_t>(y) * r.width + x];
                    if (p != 0) put(int64_t{r.rx} + x, int64_t{r.ry} + y, p);
                }
            }
        }
        if (hitbox) {
            // Drawn after the image so that the outline lies on top of it.
            trace_hit_box(r, [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
                for (int64_t y = y1; y <= y2; ++y) {
                    for (int64_t x = x1; x <= x2; ++x) put(x, y, *hitbox);
                }
            });
        }
        anim.images.push_back(std::move(image));
    }
    return anim;
}

}  // namespace

int run_anim(const std::vector<std::string>& args) {
    const ParsedArgs parsed = parse_args(
        args, "anim", {"palette", "out", "fps", "scale", "frames", "background", "format"},
        {"hitbox"});
    if (parsed.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    expect_positional(parsed, 1, kUsage);
    const std::optional<std::string> palette_path = option(parsed, "palette");
    const std::optional<std::string> out = option(parsed, "out");
    if (!out) fail_usage("anim needs --out ANIM.gif");
    std::string format = option(parsed, "format").value_or("");
    if (format.empty()) {
        std::string ext = std::filesystem::path(*out).extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // Any other extension, or none, means GIF; lower-casing first lets ANIM.WEBP count as
        // WebP. An explicit --format skips this test.
        format = ext == ".webp" ? "webp" : "gif";
    }
    if (format != "gif" && format != "webp") fail_usage("--format takes gif or webp");
    const int fps = int_option(parsed, "fps", kDefaultFps, 1, kMaxFps);
    const int scale = int_option(parsed, "scale", 1, 1, 16);
    std::optional<uint8_t> background;
    // Asking whether the option is present keeps "no background" apart from entry 0, which is a
    // valid fill and also the fallback value. The range 0 to 255 makes the cast lossless.
    if (option(parsed, "background")) {
        background = static_cast<uint8_t>(int_option(parsed, "background", 0, 0, 255));
    }

    const Sprite sprite = read_sprite_file(parsed.positional[0]);
    if (sprite.frames.empty()) fail(parsed.positional[0] + " holds no frames");
    // Parsed only now because the highest number allowed is the sprite's frame count.
    const Range range = parse_range(option(parsed, "frames"), sprite.frames.size());
    std::vector<uint8_t> palette = read_sprite_palette(parsed.positional[0], palette_path);
    std::optional<uint8_t> hitbox;
    if (has_flag(parsed, "hitbox")) hitbox = hit_box_entry(sprite, range, background, palette);
    GifAnimation anim = animate(sprite, range, hitbox, scale, background);
    anim.palette = std::move(palette);
    const int count = static_cast<int>(anim.images.size());
    if (format == "webp") {
        const std::vector<uint8_t> webp =
            encode_webp_animation(anim, frame_durations(count, fps, 1000));
        if (webp.empty()) fail("cannot encode the animation as WebP");
        write_output(*out, webp);
        return 0;
    }
    // Only the GIF path fills delays_cs, in hundredths of a second; the WebP encoder gets its
    // milliseconds as a separate argument.
    anim.delays_cs = frame_durations(count, fps, 100);
    const std::vector<uint8_t> gif = encode_gif_animation(anim);
    if (gif.empty()) fail("cannot encode the animation as GIF");
    write_output(*out, gif);
    return 0;
}

}  // namespace sprite_tool
