// files/picture_kind.cpp -- signatures and header sizes of the common picture formats.
#include "files/picture_kind.h"

#include <cstddef>
#include <cstring>

#include "files/byte_reader.h"

namespace files {

namespace {

bool starts_with(std::span<const uint8_t> b, const char* magic, size_t at = 0) {
    const size_t n = std::strlen(magic);
    return b.size() >= at + n && std::memcmp(b.data() + at, magic, n) == 0;
}

// Width and height as two fields from `at` on, each read by `field`; nothing when the bytes end
// first.
template <typename Field>
void take_size(std::span<const uint8_t> b, size_t at, PictureHeader& h, Field field) {
    ByteReader r(b, at);
    const int64_t width = field(r);
    const int64_t height = field(r);
    if (!r.ok()) return;
    h.width = width;
    h.height = height;
}

// A JPEG's size is in its first start-of-frame segment (SOF0 to SOF15 but DHT, JPG and DAC).
void jpeg_size(std::span<const uint8_t> b, PictureHeader& h) {
    size_t at = 2;
    while (at + 4 <= b.size()) {
        ByteReader segment(b, at);
        if (segment.u8() != 0xFF) return;
        const uint8_t marker = segment.u8();
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const size_t length = segment.be16();
        const bool sof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            segment.skip(1);  // sample precision
            const uint16_t height = segment.be16();
            const uint16_t width = segment.be16();
            if (!segment.ok()) return;
            h.height = height;
            h.width = width;
            return;
        }
        if (length < 2) return;
        at += 2 + length;
    }
}

void webp_size(std::span<const uint8_t> b, PictureHeader& h) {
    if (b.size() < 30) return;
    if (starts_with(b, "VP8 ", 12)) {
        take_size(b, 26, h, [](ByteReader& r) { return r.u16() & 0x3FFF; });
    } else if (starts_with(b, "VP8L", 12) && b.size() >= 25) {
        ByteReader r(b, 21);
        const uint32_t bits = r.u32();
        h.width = (bits & 0x3FFF) + 1;
        h.height = ((bits >> 14) & 0x3FFF) + 1;
    } else if (starts_with(b, "VP8X", 12)) {
        take_size(b, 24, h, [](ByteReader& r) { return int64_t{r.u24()} + 1; });
    }
}

// The BMP's info header: OS/2's gives 16-bit sizes, the others 32 bits, the height with sign.
void bmp_size(std::span<const uint8_t> b, PictureHeader& h) {
    ByteReader r(b, 14);
    if (r.u32() == 12) {
        h.width = r.u16();
        h.height = r.u16();
    } else {
        // A negative width is no picture: read without sign, it is far too wide to open.
        h.width = r.u32();
        const auto height = static_cast<int32_t>(r.u32());
        h.height = height < 0 ? -int64_t{height} : height;
    }
}

}  // namespace

PictureHeader read_picture_header(std::span<const uint8_t> b) {
    PictureHeader h;
    if (starts_with(b, "\x89PNG\r\n\x1a\n")) {
        h.kind = PictureKind::kPng;
        take_size(b, 16, h, [](ByteReader& r) { return r.be32(); });
    } else if (starts_with(b, "GIF87a") || starts_with(b, "GIF89a")) {
        h.kind = PictureKind::kGif;
        take_size(b, 6, h, [](ByteReader& r) { return r.u16(); });
    } else if (starts_with(b, "BM") && b.size() >= 26) {
        h.kind = PictureKind::kBmp;
        bmp_size(b, h);
    } else if (starts_with(b, "qoif")) {
        h.kind = PictureKind::kQoi;
        take_size(b, 4, h, [](ByteReader& r) { return r.be32(); });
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
    ByteReader r(b);
    const uint8_t id_length = r.u8();
    const uint8_t map_type = r.u8();
    const uint8_t type = r.u8();
    const uint16_t map_first = r.u16();
    const uint16_t map_length = r.u16();
    const uint8_t map_depth = r.u8();
    r.skip(4);  // x and y origin
    const uint16_t width = r.u16();
    const uint16_t height = r.u16();
    const uint8_t depth = r.u8();
    const uint8_t descriptor = r.u8();
    if (!r.ok()) return h;  // shorter than the 18-byte header
    // TGA has no signature: take only a header whose every field makes sense together.
    const bool mapped = type == 1 || type == 9;
    const bool true_colour = type == 2 || type == 10;
    const bool grey = type == 3 || type == 11;
    if (!mapped && !true_colour && !grey) return h;
    if (width == 0 || height == 0 || (descriptor & 0xC0) != 0) return h;
    if (mapped) {
        if (map_type != 1 || map_length == 0 || depth != 8) return h;
        if (map_depth != 15 && map_depth != 16 && map_depth != 24 && map_depth != 32) return h;
    } else {
        if (map_type != 0 || map_first != 0 || map_length != 0 || map_depth != 0) return h;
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
