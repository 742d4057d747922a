// files/picture_kind.h -- which kind of picture a file holds, told from its first bytes (never
// from its name), and the size its header gives, so that a picture too large to open is refused
// before anything decodes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace files {

enum class PictureKind { kUnknown, kPng, kGif, kBmp, kQoi, kJpeg, kWebp, kTga };

struct PictureHeader {
    PictureKind kind = PictureKind::kUnknown;
    int64_t width = 0;  // 0 when the header gives none
    int64_t height = 0;
    // The data in the file is too little for a picture of that size even at the best ratio its
    // coding allows (a file cut short, or a header that lies): refused before any decoding.
    bool cut_short = false;
};

// Pictures larger than this on a side, or of more pixels than this in all, are refused.
inline constexpr int64_t kMaxPictureSide = 16384;
inline constexpr int64_t kMaxPicturePixels = int64_t{64} << 20;  // 16384 x 4096
// The most of a picture file that is read: a coded PCX of the largest picture takes up to two
// bytes a pixel, and a PNG of noise about four.
inline constexpr size_t kMaxPictureFileBytes = (size_t{4} << 26) + (size_t{1} << 20);

inline bool picture_fits(int64_t width, int64_t height) {
    return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}
// The same for a header: a known size that fits, and data enough for it.
inline bool picture_fits(const PictureHeader& header) {
    return picture_fits(header.width, header.height) && !header.cut_short;
}

// The kind by its signature: PNG, GIF, BMP, QOI, JPEG or WebP. TGA has none; `tga_header`
// asks whether the bytes at least make a plausible TGA header, for files no other reader took.
PictureHeader read_picture_header(std::span<const uint8_t> bytes);
PictureHeader read_tga_header(std::span<const uint8_t> bytes);

// The name SDL2_image and its kin know the kind by ("PNG", "TGA", ...); null for kUnknown.
const char* picture_kind_name(PictureKind kind);

}  // namespace files
