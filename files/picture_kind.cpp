// files/picture_kind.cpp -- signatures and header sizes of the common picture formats.
#include "files/picture_kind.h"

#include <algorithm>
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

// A JPEG's size is in its start-of-frame segment (SOF0 to SOF15 but DHT, JPG and DAC), which
// comes before the first scan. Markers are read as libjpeg reads them: fill bytes (0xFF) and
// stray bytes between segments are passed over, and markers without a length (TEM, RST0 to RST7,
// SOI, EOI) are two bytes long.
void jpeg_size(std::span<const uint8_t> b, PictureHeader& h) {
    size_t at = 2;
    while (at + 2 <= b.size()) {
        if (b[at] != 0xFF || b[at + 1] == 0xFF || b[at + 1] == 0x00) {
            ++at;
            continue;
        }
        const uint8_t marker = b[at + 1];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {
            at += 2;
            continue;
        }
        if (marker == 0xDA) return;  // a scan before any frame: no picture
        ByteReader segment(b, at + 2);
        const size_t length = segment.be16();
        if (!segment.ok() || length < 2) return;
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
        at += 2 + length;
    }
}

// Sub-blocks of a GIF from `r` on, to the empty one that ends them: how many data bytes the file
// holds of them.
uint64_t gif_sub_blocks(ByteReader& r) {
    uint64_t bytes = 0;
    while (r.ok()) {
        const uint8_t size = r.u8();
        if (size == 0 || !r.ok()) break;
        const size_t present = std::min<size_t>(size, r.remaining());
        r.skip(present);
        bytes += present;
    }
    return bytes;
}

// A GIF's first image may be larger than its screen, or lie outside it: the size is the screen
// and that image together. LZW makes at most 4096 pixels of a 12-bit code, so the image data
// present bounds the pixels it can hold.
void gif_size(std::span<const uint8_t> b, PictureHeader& h) {
    take_size(b, 6, h, [](ByteReader& r) { return r.u16(); });
    ByteReader r(b, 10);
    const uint8_t packed = r.u8();
    r.skip(2);
    if ((packed & 0x80) != 0) r.skip(size_t{3} << ((packed & 7) + 1));
    while (r.ok()) {
        const uint8_t block = r.u8();
        if (block == 0x21) {
            r.skip(1);
            gif_sub_blocks(r);
            continue;
        }
        if (block != 0x2C) break;
        const int64_t left = r.u16();
        const int64_t top = r.u16();
        const int64_t width = r.u16();
        const int64_t height = r.u16();
        const uint8_t image = r.u8();
        if ((image & 0x80) != 0) r.skip(size_t{3} << ((image & 7) + 1));
        r.skip(1);  // LZW minimum code size
        if (!r.ok()) break;
        h.width = std::max(h.width, left + width);
        h.height = std::max(h.height, top + height);
        const uint64_t data = gif_sub_blocks(r);
        h.cut_short = static_cast<uint64_t>(width * height) > data * 4096 + 4096;
        return;
    }
    h.cut_short = true;  // no image at all
}

// Deflate makes at most 1032 bytes of one it reads (a 258-byte match in two bits): the IDAT
// bytes present bound the rows they can give.
void png_data(std::span<const uint8_t> b, PictureHeader& h) {
    ByteReader header(b, 24);
    const uint8_t depth = header.u8();
    const uint8_t colour = header.u8();
    if (!header.ok()) return;
    const uint64_t channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
    const uint64_t row_bits = static_cast<uint64_t>(h.width) * channels * depth;
    const uint64_t raw = static_cast<uint64_t>(h.height) * ((row_bits + 7) / 8);
    uint64_t compressed = 0;
    ByteReader r(b, 8);
    while (r.remaining() >= 8) {
        const uint32_t length = r.be32();
        const std::span<const uint8_t> type = r.bytes(4);
        const size_t present = std::min<size_t>(length, r.remaining());
        if (std::memcmp(type.data(), "IDAT", 4) == 0) compressed += present;
        if (std::memcmp(type.data(), "IEND", 4) == 0) break;
        r.skip(present);
        r.skip(std::min<size_t>(4, r.remaining()));  // CRC
    }
    h.cut_short = raw > compressed * 1032 + 1032;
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

// Rows stored as they are (no run-length coding) must all be in the file.
void bmp_data(std::span<const uint8_t> b, PictureHeader& h) {
    ByteReader r(b, 10);
    const uint32_t offset = r.u32();
    const uint32_t info = r.u32();
    if (info < 40) return;
    r.skip(10);  // width, height, planes
    const uint16_t bits = r.u16();
    const uint32_t coding = r.u32();
    if (!r.ok() || (coding != 0 && coding != 3 && coding != 6)) return;
    const uint64_t row = (static_cast<uint64_t>(h.width) * bits + 31) / 32 * 4;
    h.cut_short = uint64_t{offset} + row * static_cast<uint64_t>(h.height) > b.size();
}

}  // namespace

PictureHeader read_picture_header(std::span<const uint8_t> b) {
    PictureHeader h;
    if (starts_with(b, "\x89PNG\r\n\x1a\n")) {
        h.kind = PictureKind::kPng;
        take_size(b, 16, h, [](ByteReader& r) { return r.be32(); });
        if (picture_fits(h)) png_data(b, h);
    } else if (starts_with(b, "GIF87a") || starts_with(b, "GIF89a")) {
        h.kind = PictureKind::kGif;
        gif_size(b, h);
    } else if (starts_with(b, "BM") && b.size() >= 26) {
        h.kind = PictureKind::kBmp;
        bmp_size(b, h);
        if (picture_fits(h)) bmp_data(b, h);
    } else if (starts_with(b, "qoif")) {
        h.kind = PictureKind::kQoi;
        take_size(b, 4, h, [](ByteReader& r) { return r.be32(); });
        // A run is one byte for up to 62 pixels.
        if (picture_fits(h)) h.cut_short = h.width * h.height > int64_t{62} * int64_t(b.size());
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
    // A run-length packet of two bytes or more gives at most 128 pixels.
    if (coded) h.cut_short = uint64_t{width} * height > (b.size() - data_start) * 64;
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
