// files/picture_kind.h -- which kind of picture a file holds, told from its first bytes (never
// from its name), and the size its header gives, so that a picture too large to open is refused
// before anything decodes it.
#pragma once

#include <cstdint>
#include <span>

namespace files {

enum class PictureKind { kUnknown, kPng, kGif, kBmp, kQoi, kJpeg, kWebp, kTga };

struct PictureHeader {
    PictureKind kind = PictureKind::kUnknown;
    int64_t width = 0;  // 0 when the header gives none
    int64_t height = 0;
};

// Pictures larger than this on a side are refused.
inline constexpr int64_t kMaxPictureSide = 16384;

// The kind by its signature: PNG, GIF, BMP, QOI, JPEG or WebP. TGA has none; `tga_header`
// asks whether the bytes at least make a plausible TGA header, for files no other reader took.
PictureHeader read_picture_header(std::span<const uint8_t> bytes);
PictureHeader read_tga_header(std::span<const uint8_t> bytes);

// The name SDL2_image and its kin know the kind by ("PNG", "TGA", ...); null for kUnknown.
const char* picture_kind_name(PictureKind kind);

}  // namespace files
