// hw/picture_decoder.h -- decoding the common picture formats (PNG, GIF, BMP, TGA, QOI, JPEG,
// WebP) is a service of the platform: the desktop backends decode through SDL2_image, the web
// page through the browser's libraries. The editor asks through here; PCX never comes here.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "hw/file_bytes.h"

namespace hw {

// An allocator whose new bytes are left unset: a decoder writes every byte of its picture, and
// the picture's memory then comes into use a row at a time, as the rows are written.
template <typename T>
struct UnsetAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <typename U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};
using PictureBytes = std::vector<uint8_t, UnsetAllocator<uint8_t>>;

// A decoded picture (of a GIF, its first image): either palette indices with the file's
// colours, or red, green, blue and alpha a pixel.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    bool indexed = false;
    PictureBytes pixels;           // row-major: an index a byte, or 4 bytes RGBA a pixel
    std::vector<uint8_t> colours;  // indexed: 8-bit red, green, blue an entry, up to 256
    int transparent = -1;          // indexed: the transparent index, or -1
    bool reduced = false;          // true colour the decoder itself brought down to 255 colours
};

// Decodes `bytes` as a picture of the kind `kind` names ("PNG", "GIF", "BMP", "TGA", "QOI",
// "JPG", "WEBP"). false when the platform's decoder refuses them.
bool decode_picture(std::span<const uint8_t> bytes, const char* kind, DecodedPicture& picture);
// The same for a file's bytes of their own, which the decoder gives back as it reads past them.
bool decode_picture(FileBytes& file, const char* kind, DecodedPicture& picture);

}  // namespace hw
