// platform/sdl/sdl_picture.cpp -- the desktop's picture decoder: SDL2_image, which needs no
// display and no SDL_Init, so the headless backend links this file too. The library and the
// dozen image libraries it brings are loaded at the first picture that needs them, not at every
// start of the program.
#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>

#include <cstddef>
#include <cstring>
#include <memory>

#include "hw/platform.h"

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Palette surfaces of 1, 2, 4 or 8 bits a pixel, a byte an index.
bool read_indexed(SDL_Surface* s, hw::DecodedPicture& picture) {
    const SDL_Palette* palette = s->format->palette;
    const int bits = s->format->BitsPerPixel;
    if (palette == nullptr || (bits != 1 && bits != 2 && bits != 4 && bits != 8)) return false;
    const bool low_bit_first = SDL_PIXELORDER(s->format->format) == SDL_BITMAPORDER_4321;
    picture.indexed = true;
    picture.pixels.resize(static_cast<std::size_t>(s->w) * s->h);
    const auto* rows = static_cast<const uint8_t*>(s->pixels);
    const int per_byte = 8 / bits;
    const int mask = (1 << bits) - 1;
    for (int y = 0; y < s->h; ++y) {
        const uint8_t* row = rows + static_cast<std::size_t>(y) * s->pitch;
        uint8_t* out = picture.pixels.data() + static_cast<std::size_t>(y) * s->w;
        for (int x = 0; x < s->w; ++x) {
            if (bits == 8) {
                out[x] = row[x];
                continue;
            }
            const int slot = x % per_byte;
            const int shift = low_bit_first ? slot * bits : 8 - bits - slot * bits;
            out[x] = static_cast<uint8_t>((row[x / per_byte] >> shift) & mask);
        }
    }
    const int count = palette->ncolors < 256 ? palette->ncolors : 256;
    for (int i = 0; i < count; ++i) {
        const SDL_Color& c = palette->colors[i];
        picture.colours.insert(picture.colours.end(), {c.r, c.g, c.b});
    }
    Uint32 key = 0;
    if (SDL_GetColorKey(s, &key) == 0 && key < 256) picture.transparent = static_cast<int>(key);
    return true;
}

bool read_rgba(SDL_Surface* s, hw::DecodedPicture& picture) {
    // A colour key (an RGB PNG's tRNS colour) becomes clear pixels on the way to RGBA.
    Surface rgba(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return false;
    picture.indexed = false;
    const std::size_t row_bytes = static_cast<std::size_t>(rgba->w) * 4;
    picture.pixels.resize(row_bytes * rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(
            picture.pixels.data() + row_bytes * y,
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
            row_bytes);
    }
    return true;
}

using LoadTyped = decltype(&IMG_LoadTyped_RW);

// IMG_LoadTyped_RW from SDL2_image, loaded once; null when the library cannot be had.
LoadTyped image_loader() {
    static const LoadTyped loader = [] {
        void* library = dlopen("libSDL2_image-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        return library != nullptr ? reinterpret_cast<LoadTyped>(dlsym(library, "IMG_LoadTyped_RW"))
                                  : nullptr;
    }();
    return loader;
}

}  // namespace

namespace hw {

bool platform_decode_picture(std::span<const uint8_t> bytes, const char* kind,
                             DecodedPicture& picture) {
    if (bytes.empty() || bytes.size() > INT32_MAX || kind == nullptr) return false;
    const LoadTyped load = image_loader();
    if (load == nullptr) return false;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (stream == nullptr) return false;
    Surface surface(load(stream, 1, kind));
    if (!surface || surface->w <= 0 || surface->h <= 0) return false;
    picture.width = surface->w;
    picture.height = surface->h;
    if (SDL_MUSTLOCK(surface.get()) && SDL_LockSurface(surface.get()) != 0) return false;
    const bool ok = surface->format->palette != nullptr ? read_indexed(surface.get(), picture)
                                                        : read_rgba(surface.get(), picture);
    if (SDL_MUSTLOCK(surface.get())) SDL_UnlockSurface(surface.get());
    return ok;
}

}  // namespace hw
