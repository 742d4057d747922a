// tests/picture_bombs.h -- small files whose headers claim huge pictures, each hiding the size
// or the lack of data where a careless reader would not look; the refusal tests and the
// benchmark that times the refusals share them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace picture_bombs {

using Bytes = std::vector<uint8_t>;

inline void le16(Bytes& out, int v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void le32(Bytes& out, uint32_t v) {
    le16(out, static_cast<int>(v & 0xFFFF));
    le16(out, static_cast<int>(v >> 16));
}
inline void be16(Bytes& out, int v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}
inline void be32(Bytes& out, uint32_t v) {
    be16(out, static_cast<int>(v >> 16));
    be16(out, static_cast<int>(v & 0xFFFF));
}
inline void put(Bytes& out, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) out.push_back(b);
}
inline void text(Bytes& out, const std::string& s) {
    for (char c : s) out.push_back(static_cast<uint8_t>(c));
}

// A GIF of a 1 x 1 screen whose image is `width` x `height`, with a few bytes of data.
inline Bytes gif(int screen, int width, int height) {
    Bytes b;
    text(b, "GIF89a");
    le16(b, screen);
    le16(b, screen);
    put(b, {0x80, 0, 0});  // a global table of two colours
    put(b, {0, 0, 0, 255, 255, 255});
    b.push_back(0x2C);
    le16(b, 0);
    le16(b, 0);
    le16(b, width);
    le16(b, height);
    b.push_back(0);
    b.push_back(2);  // LZW minimum code size
    put(b, {3, 0x84, 0x8F, 0x01, 0, 0x3B});
    return b;
}

// A JPEG whose frame header follows a marker without a length (RST0).
inline Bytes jpeg_after_rst0(int side) {
    Bytes b;
    put(b, {0xFF, 0xD8, 0xFF, 0xD0});
    put(b, {0xFF, 0xC0});
    be16(b, 11);
    b.push_back(8);
    be16(b, side);
    be16(b, side);
    put(b, {1, 1, 0x11, 0});
    put(b, {0xFF, 0xDA});
    be16(b, 8);
    put(b, {1, 1, 0, 0, 63, 0});
    b.resize(694, 0);
    put(b, {0xFF, 0xD9});
    return b;
}

// A PNG of `side` x `side` RGBA whose data ends after a few kilobytes.
inline Bytes png_cut_short(int side) {
    Bytes b;
    put(b, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    be32(b, 13);
    text(b, "IHDR");
    be32(b, static_cast<uint32_t>(side));
    be32(b, static_cast<uint32_t>(side));
    put(b, {8, 6, 0, 0, 0});
    be32(b, 0);  // CRC, never looked at before the refusal
    be32(b, 6000);
    text(b, "IDAT");
    put(b, {0x78, 0x01});
    b.resize(b.size() + 2000, 0);  // the file ends inside the chunk
    return b;
}

// A run-length TGA of `side` x `side` true colour with two packets.
inline Bytes tga_cut_short(int side) {
    Bytes b;
    put(b, {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    le16(b, side);
    le16(b, side);
    put(b, {24, 0});
    put(b, {0xFF, 1, 2, 3, 0xFF, 4, 5, 6});
    return b;
}

// A QOI of `side` x `side` with a handful of runs.
inline Bytes qoi_cut_short(int side) {
    Bytes b;
    text(b, "qoif");
    be32(b, static_cast<uint32_t>(side));
    be32(b, static_cast<uint32_t>(side));
    put(b, {4, 0});
    b.insert(b.end(), 64, 0xFD);
    put(b, {0, 0, 0, 0, 0, 0, 0, 1});
    return b;
}

// A BMP of `side` x `side` at `bits` a pixel in the coding `coding` (0 stored as it is, 1 and 2
// run lengths, 4 JPEG) with almost no rows.
inline Bytes bmp_cut_short(int side, int bits = 24, uint32_t coding = 0) {
    Bytes b;
    text(b, "BM");
    le32(b, 0);
    le32(b, 0);
    le32(b, 54);
    le32(b, 40);
    le32(b, static_cast<uint32_t>(side));
    le32(b, static_cast<uint32_t>(side));
    le16(b, 1);
    le16(b, bits);
    le32(b, coding);
    b.resize(54 + 300, 0x80);
    return b;
}

struct Bomb {
    const char* what;
    Bytes bytes;
};

inline std::vector<Bomb> all() {
    return {
        {"GIF image of 65535 x 65535 in a 1 x 1 screen", gif(1, 65535, 65535)},
        {"GIF of 8192 x 8192 with 3 bytes of image data", gif(8192, 8192, 8192)},
        {"JPEG of 60000 x 60000 after RST0", jpeg_after_rst0(60000)},
        {"PNG of 8192 x 8192 cut short", png_cut_short(8192)},
        {"TGA of 8192 x 8192 in two packets", tga_cut_short(8192)},
        {"QOI of 8192 x 8192 in 64 runs", qoi_cut_short(8192)},
        {"BMP of 8192 x 8192 with 300 bytes of rows", bmp_cut_short(8192)},
        {"BMP of 8192 x 8192 at 24 bits in JPEG coding", bmp_cut_short(8192, 24, 4)},
        {"BMP of 8192 x 8192 at 32 bits in run lengths", bmp_cut_short(8192, 32, 1)},
        {"BMP of 8192 x 8192 at 8 bits in run lengths", bmp_cut_short(8192, 8, 1)},
        {"BMP of 8192 x 8192 at 4 bits in run lengths", bmp_cut_short(8192, 4, 2)},
    };
}

}  // namespace picture_bombs
