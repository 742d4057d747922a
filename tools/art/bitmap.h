// tools/art/bitmap.h -- indexed pictures for the intro artwork and the two files they go into:
// a 256-colour PCX picture and a raw image (16-bit width and height, then the pixels).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace art {

// One palette index a pixel, row-major; 0 is transparent in the intro's images.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    Bitmap(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t get(int x, int y) const {
        return inside(x, y) ? pixels[static_cast<size_t>(y) * width + x] : 0;
    }
    void set(int x, int y, uint8_t v) {
        if (inside(x, y)) pixels[static_cast<size_t>(y) * width + x] = v;
    }
};

// 256 colours of 8-bit red, green, blue, as a PCX file stores them.
struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};
using Palette8 = std::vector<Rgb>;

inline void put_le16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

inline bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = std::fclose(f) == 0;
    return written && closed;
}

// Version 5, run-length coded, 8 bits in one plane, rows of exactly `width` bytes, then the
// marker 12 and the palette.
inline std::vector<uint8_t> encode_pcx(const Bitmap& picture, const Palette8& palette) {
    std::vector<uint8_t> out;
    out.push_back(10);  // manufacturer
    out.push_back(5);   // version
    out.push_back(1);   // run-length coding
    out.push_back(8);   // bits per pixel
    put_le16(out, 0);
    put_le16(out, 0);
    put_le16(out, picture.width - 1);
    put_le16(out, picture.height - 1);
    put_le16(out, 72);
    put_le16(out, 72);
    out.resize(out.size() + 48, 0);  // the 16-colour palette, unused
    out.push_back(0);                // reserved
    out.push_back(1);                // planes
    put_le16(out, picture.width);    // bytes per line
    put_le16(out, 1);                // colour palette
    out.resize(128, 0);
    for (int y = 0; y < picture.height; ++y) {
        int x = 0;
        while (x < picture.width) {
            const uint8_t v = picture.get(x, y);
            int run = 1;
            while (x + run < picture.width && run < 63 && picture.get(x + run, y) == v) ++run;
            if (run > 1 || (v & 0xC0) == 0xC0) {
                out.push_back(static_cast<uint8_t>(0xC0 | run));
            }
            out.push_back(v);
            x += run;
        }
    }
    out.push_back(12);
    for (int i = 0; i < 256; ++i) {
        const Rgb c =
            i < static_cast<int>(palette.size()) ? palette[static_cast<size_t>(i)] : Rgb{};
        out.push_back(c.r);
        out.push_back(c.g);
        out.push_back(c.b);
    }
    return out;
}

inline std::vector<uint8_t> encode_raw(const Bitmap& image) {
    std::vector<uint8_t> out;
    put_le16(out, image.width);
    put_le16(out, image.height);
    out.insert(out.end(), image.pixels.begin(), image.pixels.end());
    return out;
}

}  // namespace art
