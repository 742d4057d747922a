// files/true_colour.cpp -- true-colour pixels to palette entries: an exact palette of the
// colours that appear, or a reduction through libimagequant.
#include "files/true_colour.h"

#if __has_include(<libimagequant.h>)
#include <dlfcn.h>
#include <libimagequant.h>

#include "hw/library_functions.h"
#define FERNLEAF_HAVE_IMAGEQUANT 1
#endif

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace files {

namespace {

// Also keeps every palette index within a uint8_t. Both the exact path and the library's colour
// limit use it.
constexpr int kMaxColours = 255;  // entries 1 to 255; 0 is transparent

struct Visible {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> own;       // the visible part's copy, unless it is made in place
    std::span<const uint8_t> rgba;  // the visible part, alpha 0 or 255
    bool any_transparent = false;
    // Meaningful only when any_transparent is set; otherwise it stays 0.
    uint32_t first_transparent = 0;  // its colour at the DAC's levels, 0xRRGGBB
};

// Colours that fall on the same DAC levels become equal here, which is how the exact path counts
// them. Channel values 0, 1 and 2 all give level 0, and 3 gives level 1. Example: 255, 128, 0
// gives levels 63, 32, 0 and so 0x3F2000.
uint32_t dac_colour(const uint8_t* p) {
    return (uint32_t{dac_level(p[0])} << 16) | (uint32_t{dac_level(p[1])} << 8) | dac_level(p[2]);
}

// Expects a colour already at DAC levels, as dac_colour packs it; nothing is scaled here. Entry n
// takes bytes 3n to 3n + 2, so entry 255 ends at byte 767.
void put_entry(hw::Palette& palette, std::size_t entry, uint32_t colour) {
    palette[entry * 3] = static_cast<uint8_t>(colour >> 16);
    palette[entry * 3 + 1] = static_cast<uint8_t>(colour >> 8);
    palette[entry * 3 + 2] = static_cast<uint8_t>(colour);
}

// The picture's top-left part of at most max_width x max_height. With `writable` (the same
// pixels, which the caller no longer needs), a part of whole RGBA rows is made in place, so
// that a large picture is not held twice.
Visible visible_part(int width, int height, int channels, std::span<const uint8_t> pixels,
                     int max_width, int max_height, uint8_t* writable) {
    Visible v;
    v.width = std::min(width, max_width);
    v.height = std::min(height, max_height);
    const std::size_t size = static_cast<std::size_t>(v.width) * v.height * 4;
    uint8_t* out = writable;
    if (writable == nullptr || channels != 4 || v.width != width) {
        v.own.resize(size);
        out = v.own.data();
    }
    v.rgba = std::span<const uint8_t>(out, size);
    for (int y = 0; y < v.height; ++y) {
        for (int x = 0; x < v.width; ++x) {
            const uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * channels;
            uint8_t* q = out + (static_cast<std::size_t>(y) * v.width + x) * 4;
            const bool opaque = channels == 3 || p[3] >= kOpaqueFrom;
            if (!opaque && !v.any_transparent) {
                v.any_transparent = true;
                v.first_transparent = dac_colour(p);
            }
            q[0] = opaque ? p[0] : 0;
            q[1] = opaque ? p[1] : 0;
            q[2] = opaque ? p[2] : 0;
            q[3] = opaque ? 255 : 0;
        }
    }
    return v;
}

// At most 255 colours at the DAC's levels: each gets an entry of its own. false when there are
// more.
bool index_exactly(const Visible& v, std::vector<uint8_t>& canvas, hw::Palette& palette) {
    std::unordered_map<uint32_t, uint8_t> entries;
    entries.reserve(512);
    for (int y = 0; y < v.height; ++y) {
        for (int x = 0; x < v.width; ++x) {
            const uint8_t* q = v.rgba.data() + (static_cast<std::size_t>(y) * v.width + x) * 4;
            uint8_t index = 0;
            if (q[3] != 0) {
                const uint32_t colour = dac_colour(q);
                auto [it, added] =
                    entries.try_emplace(colour, static_cast<uint8_t>(entries.size() + 1));
                if (added && entries.size() > kMaxColours) return false;
                if (added) put_entry(palette, it->second, colour);
                index = it->second;
            }
            canvas[static_cast<std::size_t>(y) * v.width + x] = index;
        }
    }
    return true;
}

#ifdef FERNLEAF_HAVE_IMAGEQUANT
// libimagequant is loaded when a picture first needs more than 255 colours reduced, so that the
// programs do not load it (and the OpenMP runtime it brings) at every start.
struct Liq {
    decltype(&liq_attr_create) attr_create = nullptr;
    decltype(&liq_attr_destroy) attr_destroy = nullptr;
    decltype(&liq_set_max_colors) set_max_colors = nullptr;
    decltype(&liq_image_create_rgba) image_create_rgba = nullptr;
    decltype(&liq_image_destroy) image_destroy = nullptr;
    decltype(&liq_image_quantize) image_quantize = nullptr;
    decltype(&liq_result_destroy) result_destroy = nullptr;
    decltype(&liq_set_dithering_level) set_dithering_level = nullptr;
    decltype(&liq_write_remapped_image) write_remapped_image = nullptr;
    decltype(&liq_get_palette) get_palette = nullptr;
};

// The library's functions, or null when it cannot be loaded.
const Liq* liq_library() {
    static const Liq* const library = []() -> const Liq* {
        void* handle = dlopen("libimagequant.so.0", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) return nullptr;
        static Liq liq;
        const bool found =
            hw::find_function(handle, liq.attr_create, "liq_attr_create") &&
            hw::find_function(handle, liq.attr_destroy, "liq_attr_destroy") &&
            hw::find_function(handle, liq.set_max_colors, "liq_set_max_colors") &&
            hw::find_function(handle, liq.image_create_rgba, "liq_image_create_rgba") &&
            hw::find_function(handle, liq.image_destroy, "liq_image_destroy") &&
            hw::find_function(handle, liq.image_quantize, "liq_image_quantize") &&
            hw::find_function(handle, liq.result_destroy, "liq_result_destroy") &&
            hw::find_function(handle, liq.set_dithering_level, "liq_set_dithering_level") &&
            hw::find_function(handle, liq.write_remapped_image, "liq_write_remapped_image") &&
            hw::find_function(handle, liq.get_palette, "liq_get_palette");
        return found ? &liq : nullptr;
    }();
    return library;
}

// One deleter for the three kinds of object. It carries the function table because the destroy
// functions are reachable only through it; the table is static and so outlives the owners.
struct LiqFree {
    const Liq* liq;
    void operator()(liq_attr* a) const { liq->attr_destroy(a); }
    void operator()(liq_image* i) const { liq->image_destroy(i); }
    void operator()(liq_result* r) const { liq->result_destroy(r); }
};

// More than 255 colours: libimagequant picks 255 (one of them may stand for the transparent
// pixels) and maps each pixel to its nearest, without dithering, which would scatter noise
// over pixel art.
bool reduce(const Visible& v, std::vector<uint8_t>& canvas, hw::Palette& palette) {
    const Liq* lib = liq_library();
    if (lib == nullptr) return false;
    const LiqFree free_liq{lib};
    std::unique_ptr<liq_attr, LiqFree> attr(lib->attr_create(), free_liq);
    if (!attr || lib->set_max_colors(attr.get(), kMaxColours) != LIQ_OK) return false;
    std::unique_ptr<liq_image, LiqFree> image(
        lib->image_create_rgba(attr.get(), v.rgba.data(), v.width, v.height, 0), free_liq);
    if (!image) return false;
    liq_result* raw_result = nullptr;
    if (lib->image_quantize(image.get(), attr.get(), &raw_result) != LIQ_OK) return false;
    std::unique_ptr<liq_result, LiqFree> result(raw_result, free_liq);
    lib->set_dithering_level(result.get(), 0);
    // Remapped straight into the canvas, whose entries are then turned into ours in place.
    std::vector<uint8_t>& mapped = canvas;
    if (lib->write_remapped_image(result.get(), image.get(), mapped.data(), mapped.size()) !=
        LIQ_OK) {
        return false;
    }
    const liq_palette* liq = lib->get_palette(result.get());
    if (liq == nullptr) return false;

    // Opaque entries of the result go to 1, 2, ...; a transparent one to 0.
    std::array<uint8_t, 256> entry_of{};
    std::vector<uint8_t> opaque;
    for (unsigned j = 0; j < liq->count && j < 256; ++j) {
        const liq_color& c = liq->entries[j];
        if (c.a < kOpaqueFrom) continue;
        opaque.push_back(static_cast<uint8_t>(j));
        entry_of[j] = static_cast<uint8_t>(opaque.size());
        const uint8_t rgb[3] = {c.r, c.g, c.b};
        put_entry(palette, opaque.size(), dac_colour(rgb));
    }
    if (opaque.empty()) return false;
    for (int y = 0; y < v.height; ++y) {
        for (int x = 0; x < v.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * v.width + x;
            const uint8_t* q = v.rgba.data() + i * 4;
            uint8_t index = 0;
            if (q[3] != 0) {
                index = mapped[i] < liq->count ? entry_of[mapped[i]] : 0;
                if (index == 0) {
                    // An opaque pixel mapped to the transparent entry: its nearest opaque one.
                    int best = 0;
                    long best_distance = -1;
                    for (std::size_t k = 0; k < opaque.size(); ++k) {
                        const liq_color& c = liq->entries[opaque[k]];
                        const long dr = c.r - q[0], dg = c.g - q[1], db = c.b - q[2];
                        const long d = dr * dr + dg * dg + db * db;
                        if (best_distance < 0 || d < best_distance) {
                            best_distance = d;
                            best = static_cast<int>(k);
                        }
                    }
                    index = static_cast<uint8_t>(best + 1);
                }
            }
            canvas[static_cast<std::size_t>(y) * v.width + x] = index;
        }
    }
    return true;
}
#else
// Built without libimagequant (the web page quantises in the browser before the picture gets
// here): a picture of more than 255 colours cannot be shown.
bool reduce(const Visible&, std::vector<uint8_t>&, hw::Palette&) {
    return false;
}
#endif

// The top-left part of at most max_width x max_height as `indexed`, max_width bytes a row.
TrueColourResult index_part(int width, int height, int channels, std::span<const uint8_t> pixels,
                            int max_width, int max_height, hw::Picture& indexed,
                            hw::Palette& palette, uint8_t* writable = nullptr) {
    TrueColourResult result;
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return result;
    if (pixels.size() / static_cast<std::size_t>(channels) / static_cast<std::size_t>(width) <
        static_cast<std::size_t>(height)) {
        return result;
    }
    const Visible v =
        visible_part(width, height, channels, pixels, max_width, max_height, writable);
    std::vector<uint8_t> out(static_cast<std::size_t>(v.width) * v.height, 0);
    hw::Palette new_palette{};
    if (!index_exactly(v, out, new_palette)) {
        std::fill(out.begin(), out.end(), uint8_t{0});
        new_palette.fill(0);
        if (!reduce(v, out, new_palette)) return result;
        result.reduced = true;
    }
    if (v.any_transparent) put_entry(new_palette, 0, v.first_transparent);
    indexed = hw::Picture{v.width, v.height, std::move(out)};
    palette = new_palette;
    result.ok = true;
    return result;
}

}  // namespace

TrueColourResult index_true_colour(int width, int height, int channels,
                                   std::span<const uint8_t> pixels, hw::Canvas& canvas,
                                   hw::Palette& palette) {
    hw::Picture part;
    const TrueColourResult result = index_part(width, height, channels, pixels, hw::kScreenWidth,
                                               hw::kScreenHeight, part, palette);
    if (!result.ok) return result;
    canvas.fill(0);
    for (int y = 0; y < part.height; ++y) {
        std::copy_n(part.pixels.begin() + static_cast<std::ptrdiff_t>(y) * part.width, part.width,
                    canvas.begin() + static_cast<std::ptrdiff_t>(y) * hw::kScreenWidth);
    }
    return result;
}

TrueColourResult index_true_colour(int width, int height, int channels,
                                   std::span<const uint8_t> pixels, hw::Picture& picture,
                                   hw::Palette& palette) {
    return index_part(width, height, channels, pixels, width, height, picture, palette);
}

TrueColourResult index_true_colour_in_place(int width, int height, std::span<uint8_t> rgba,
                                            hw::Picture& picture, hw::Palette& palette) {
    return index_part(width, height, 4, rgba, width, height, picture, palette, rgba.data());
}

}  // namespace files
