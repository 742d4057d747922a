// files/picture_kind.cpp -- signatures and header sizes of the common picture formats.
#include "files/picture_kind.h"

#include <cstddef>
#include <cstring>

namespace files {

namespace {

uint32_t be32(std::span<const uint8_t> b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}
uint16_t be16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>((b[at] << 8) | b[at + 1]);
}
uint16_t le16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
uint32_t le32(std::span<const uint8_t> b, size_t at) {
    return uint32_t{le16(b, at)} | (uint32_t{le16(b, at + 2)} << 16);
}
uint32_t le24(std::span<const uint8_t> b, size_t at) {
    return uint32_t{b[at]} | (uint32_t{b[at + 1]} << 8) | (uint32_t{b[at + 2]} << 16);
}

bool starts_with(std::span<const uint8_t> b, const char* magic, size_t at = 0) {
    const size_t n = std::strlen(magic);
    return b.size() >= at + n && std::memcmp(b.data() + at, magic, n) == 0;
}

// A JPEG's size is in its first start-of-frame segment (SOF0 to SOF15 but DHT, JPG and DAC).
void jpeg_size(std::span<const uint8_t> b, PictureHeader& h) {
    size_t at = 2;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF) return;
        const uint8_t marker = b[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const size_t length = be16(b, at + 2);
        const bool sof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            if (at + 9 > b.size()) return;
            h.height = be16(b, at + 5);
            h.width = be16(b, at + 7);
            return;
        }
        if (length < 2) return;
        at += 2 + length;
    }
}

void webp_size(std::span<const uint8_t> b, PictureHeader& h) {
    if (b.size() < 30) return;
    if (starts_with(b, "VP8 ", 12)) {
        h.width = le16(b, 26) & 0x3FFF;
        h.height = le16(b, 28) & 0x3FFF;
    } else if (starts_with(b, "VP8L", 12) && b.size() >= 25) {
        const uint32_t bits = le32(b, 21);
        h.width = (bits & 0x3FFF) + 1;
        h.height = ((bits >> 14) & 0x3FFF) + 1;
    } else if (starts_with(b, "VP8X", 12)) {
        h.width = int64_t{le24(b, 24)} + 1;
        h.height = int64_t{le24(b, 27)} + 1;
    }
}

}  // namespace

PictureHeader read_picture_header(std::span<const uint8_t> b) {
    PictureHeader h;
    if (starts_with(b, "\x89PNG\r\n\x1a\n")) {
        h.kind = PictureKind::kPng;
        if (b.size() >= 24) {
            h.width = be32(b, 16);
            h.height = be32(b, 20);
        }
    } else if (starts_with(b, "GIF87a") || starts_with(b, "GIF89a")) {
        h.kind = PictureKind::kGif;
        if (b.size() >= 10) {
            h.width = le16(b, 6);
            h.height = le16(b, 8);
        }
    } else if (starts_with(b, "BM") && b.size() >= 26) {
        h.kind = PictureKind::kBmp;
        if (le32(b, 14) == 12) {  // the OS/2 header: 16-bit sizes
            h.width = le16(b, 18);
            h.height = le16(b, 20);
        } else if (b.size() >= 26) {
            // A negative width is no picture: read without sign, it is far too wide to open.
            h.width = le32(b, 18);
            // A negative height is a picture stored top row first.
            const auto height = static_cast<int32_t>(le32(b, 22));
            h.height = height < 0 ? -int64_t{height} : height;
        }
    } else if (starts_with(b, "qoif")) {
        h.kind = PictureKind::kQoi;
        if (b.size() >= 12) {
            h.width = be32(b, 4);
            h.height = be32(b, 8);
        }
    } else if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
        h.kind = PictureKind::kJpeg;
        jpeg_size(b, h);
    } else if (starts_with(b, "RIFF") && starts_with(b, "WEBP", 8)) {
        h.kind = PictureKind::kWebp;
        webp_size(b, h);
    }
    return h;
}

PictureHeader read_tga_header(std::span<const uint8_t> b) {
    PictureHeader h;
    if (b.size() < 18) return h;
    // TGA has no signature: take only a header whose every field makes sense together.
    const uint8_t id_length = b[0];
    const uint8_t map_type = b[1];
    const uint8_t type = b[2];
    const uint16_t map_length = le16(b, 5);
    const uint8_t map_depth = b[7];
    const uint16_t width = le16(b, 12);
    const uint16_t height = le16(b, 14);
    const uint8_t depth = b[16];
    const uint8_t descriptor = b[17];
    const bool mapped = type == 1 || type == 9;
    const bool true_colour = type == 2 || type == 10;
    const bool grey = type == 3 || type == 11;
    if (!mapped && !true_colour && !grey) return h;
    if (width == 0 || height == 0 || (descriptor & 0xC0) != 0) return h;
    if (mapped) {
        if (map_type != 1 || map_length == 0 || depth != 8) return h;
        if (map_depth != 15 && map_depth != 16 && map_depth != 24 && map_depth != 32) return h;
    } else {
        if (map_type != 0 || le16(b, 3) != 0 || map_length != 0 || map_depth != 0) return h;
        if (true_colour && depth != 15 && depth != 16 && depth != 24 && depth != 32) return h;
        if (grey && depth != 8) return h;
    }
    const uint64_t map_bytes = mapped ? uint64_t{map_length} * ((map_depth + 7) / 8) : 0;
    const uint64_t data_start = 18 + uint64_t{id_length} + map_bytes;
    const uint64_t pixel_bytes = uint64_t{width} * height * ((depth + 7) / 8);
    // Uncompressed pixels must all be there; run-length coded ones need at least a packet.
    const bool coded = type >= 9;
    if (b.size() < data_start + (coded ? 2 : pixel_bytes)) return h;
    h.kind = PictureKind::kTga;
    h.width = width;
    h.height = height;
    return h;
}

const char* picture_kind_name(PictureKind kind) {
    switch (kind) {
        case PictureKind::kPng:
            return "PNG";
        case PictureKind::kGif:
            return "GIF";
        case PictureKind::kBmp:
            return "BMP";
        case PictureKind::kQoi:
            return "QOI";
        case PictureKind::kJpeg:
            return "JPG";
        case PictureKind::kWebp:
            return "WEBP";
        case PictureKind::kTga:
            return "TGA";
        case PictureKind::kUnknown:
            break;
    }
    return nullptr;
}

}  // namespace files
