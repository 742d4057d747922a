// tools/art/bitmap.h -- indexed pictures for the intro artwork and the two files they go into:
// a 256-colour PCX picture and a raw image (16-bit width and height, then the pixels).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "files/pcx_writer.h"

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

// The picture as a 256-colour PCX file, written by the editor's own PCX encoder; colours the
// palette does not list are black.
inline std::vector<uint8_t> encode_pcx(const Bitmap& picture, const Palette8& palette) {
    std::vector<uint8_t> palette8(768, 0);
    for (size_t i = 0; i < palette.size() && i < 256; ++i) {
        palette8[i * 3] = palette[i].r;
        palette8[i * 3 + 1] = palette[i].g;
        palette8[i * 3 + 2] = palette[i].b;
    }
    return files::encode_pcx(picture.width, picture.height, picture.pixels, palette8);
}

inline std::vector<uint8_t> encode_raw(const Bitmap& image) {
    std::vector<uint8_t> out;
    put_le16(out, image.width);
    put_le16(out, image.height);
    out.insert(out.end(), image.pixels.begin(), image.pixels.end());
    return out;
}

}  // namespace art
