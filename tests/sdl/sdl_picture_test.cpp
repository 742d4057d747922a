// tests/sdl/sdl_picture_test.cpp -- the desktop's picture decoder against SDL2_image itself:
// what it decodes on its own (JPEG and still WebP rows straight into the picture) gives
// SDL2_image's pixels.
#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <webp/encode.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "hw/picture_decoder.h"

namespace {

// JPEG decodes a row at a time straight into the picture: the pixels are what SDL2_image gives
// for the same file (a gradient it wrote itself, at two qualities).
TEST(PictureDecoder, JpegRowsAreWhatSdlImageGives) {
    void* library = dlopen("libSDL2_image-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    const auto save = reinterpret_cast<decltype(&IMG_SaveJPG_RW)>(dlsym(library, "IMG_SaveJPG_RW"));
    const auto load =
        reinterpret_cast<decltype(&IMG_LoadTyped_RW)>(dlsym(library, "IMG_LoadTyped_RW"));
    ASSERT_NE(save, nullptr);
    ASSERT_NE(load, nullptr);
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, 67, 45, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(source, nullptr);
    for (int y = 0; y < source->h; ++y) {
        auto* row = static_cast<uint8_t*>(source->pixels) + y * source->pitch;
        for (int x = 0; x < source->w; ++x) {
            row[x * 3] = static_cast<uint8_t>(x * 3);
            row[x * 3 + 1] = static_cast<uint8_t>(y * 5);
            row[x * 3 + 2] = static_cast<uint8_t>((x * y) % 256);
        }
    }
    for (int quality : {40, 95}) {
        std::vector<uint8_t> file(1 << 20);
        SDL_RWops* out = SDL_RWFromMem(file.data(), static_cast<int>(file.size()));
        ASSERT_EQ(save(source, out, 0, quality), 0);
        file.resize(static_cast<size_t>(SDL_RWtell(out)));
        SDL_RWclose(out);
        SDL_Surface* loaded =
            load(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, "JPG");
        ASSERT_NE(loaded, nullptr);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        ASSERT_NE(rgba, nullptr);
        hw::DecodedPicture picture;
        ASSERT_TRUE(hw::decode_picture(file, "JPG", picture));
        ASSERT_EQ(picture.width, rgba->w);
        ASSERT_EQ(picture.height, rgba->h);
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            ASSERT_EQ(std::memcmp(row, picture.pixels.data() + y * rgba->w * 4, rgba->w * 4), 0)
                << "quality " << quality << ", row " << y;
        }
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(loaded);
    }
    SDL_FreeSurface(source);
}

TEST(PictureDecoder, StillWebpRowsAreWhatSdlImageGives) {
    void* library = dlopen("libSDL2_image-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    const auto load =
        reinterpret_cast<decltype(&IMG_LoadTyped_RW)>(dlsym(library, "IMG_LoadTyped_RW"));
    ASSERT_NE(load, nullptr);
    const int w = 37;
    const int h = 23;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int i = 0; i < w * h; ++i) {
        rgba[i * 4] = static_cast<uint8_t>(i * 7);
        rgba[i * 4 + 1] = static_cast<uint8_t>(i / 3);
        rgba[i * 4 + 2] = static_cast<uint8_t>(255 - i);
        rgba[i * 4 + 3] = static_cast<uint8_t>(i % 5 == 0 ? 0 : 255);
    }
    for (bool lossless : {false, true}) {
        uint8_t* encoded = nullptr;
        const size_t size = lossless ? WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &encoded)
                                     : WebPEncodeRGBA(rgba.data(), w, h, w * 4, 80, &encoded);
        ASSERT_GT(size, 0u);
        const std::vector<uint8_t> file(encoded, encoded + size);
        WebPFree(encoded);
        SDL_Surface* loaded =
            load(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, "WEBP");
        ASSERT_NE(loaded, nullptr);
        SDL_Surface* expected = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        ASSERT_NE(expected, nullptr);
        hw::DecodedPicture picture;
        ASSERT_TRUE(hw::decode_picture(file, "WEBP", picture));
        ASSERT_EQ(picture.width, w);
        ASSERT_EQ(picture.height, h);
        for (int y = 0; y < h; ++y) {
            const auto* row = static_cast<const uint8_t*>(expected->pixels) + y * expected->pitch;
            ASSERT_EQ(std::memcmp(row, picture.pixels.data() + y * w * 4, w * 4), 0)
                << (lossless ? "lossless" : "lossy") << ", row " << y;
        }
        SDL_FreeSurface(expected);
        SDL_FreeSurface(loaded);
    }
}

}  // namespace
