// tests/picture_test_support.h -- for the tests of pictures, palettes and raw images: PCX and
// raw image files built by hand, byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/pcx.h"
#include "hw/video.h"
#include "tests/editor_test_support.h"
#include "tests/headless_test_support.h"

namespace picture_test {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& out, int v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

inline void write_bytes(const std::string& path, const Bytes& bytes) {
    headless_test::write_text_file(path, std::string(bytes.begin(), bytes.end()));
}

inline Bytes read_bytes(const std::string& path) {
    const std::string text = headless_test::read_text_file(path);
    return Bytes(text.begin(), text.end());
}

struct PcxHeader {
    int x_min = 0, y_min = 0, x_max = 0, y_max = 0;
    int bytes_per_line = 0;  // 0: the width
    uint8_t bits_per_pixel = 8;
    uint8_t planes = 1;
};

inline Bytes pcx_header(const PcxHeader& h) {
    Bytes out = {10, 5, 1, h.bits_per_pixel};
    for (int v : {h.x_min, h.y_min, h.x_max, h.y_max, 72, 72}) put16(out, v);
    out.resize(65, 0);
    out.push_back(h.planes);
    put16(out, h.bytes_per_line != 0 ? h.bytes_per_line : h.x_max - h.x_min + 1);
    put16(out, 1);
    out.resize(128, 0);
    return out;
}

// Run-length codes each row on its own, as the format's writers are meant to.
inline Bytes encode_rows(const std::vector<Bytes>& rows) {
    Bytes out;
    for (const Bytes& row : rows) {
        size_t x = 0;
        while (x < row.size()) {
            size_t run = 1;
            while (x + run < row.size() && run < 63 && row[x + run] == row[x]) ++run;
            if (run > 1 || (row[x] & 0xC0) == 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
            out.push_back(row[x]);
            x += run;
        }
    }
    return out;
}

// 768 bytes of 8-bit colour that tell every entry apart.
inline Bytes palette8(uint8_t seed = 0) {
    Bytes p(768);
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(seed + i * 37);
    return p;
}

inline hw::Palette shifted(const Bytes& p8) {
    hw::Palette p{};
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(p8[i] >> 2);
    return p;
}

// Header, data, the marker 12 and the palette.
inline Bytes pcx_file(const PcxHeader& h, const Bytes& data, const Bytes& p8) {
    Bytes out = pcx_header(h);
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(12);
    out.insert(out.end(), p8.begin(), p8.end());
    return out;
}

// A standard width x height picture whose pixel (x, y) is pixel(x, y).
inline Bytes standard_pcx(int width, int height, const std::function<uint8_t(int, int)>& pixel,
                          const Bytes& p8) {
    std::vector<Bytes> rows;
    for (int y = 0; y < height; ++y) {
        Bytes row;
        for (int x = 0; x < width; ++x) row.push_back(pixel(x, y));
        rows.push_back(row);
    }
    return pcx_file(PcxHeader{0, 0, width - 1, height - 1}, encode_rows(rows), p8);
}

inline Bytes raw_image(int width, int height, const Bytes& pixels) {
    Bytes out;
    out.reserve(4 + pixels.size());
    put16(out, width);
    put16(out, height);
    // One byte at a time: a range insert here draws GCC 12's false overread warning at -O3.
    for (uint8_t pixel : pixels) out.push_back(pixel);
    return out;
}

inline uint8_t at(const hw::Canvas& canvas, int x, int y) {
    return canvas[static_cast<size_t>(y * hw::kScreenWidth + x)];
}

// The PCX reader's tests: a fresh editor, and a canvas and palette of known junk (9 and 7) that
// a decode must overwrite or leave alone.
class PcxFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        editor_test::reset_editor_state();
        canvas = std::make_unique<hw::Canvas>();
        canvas->fill(9);
        palette.fill(7);
    }
    bool decode(const std::vector<uint8_t>& file) {
        return files::decode_pcx(file, *canvas, palette);
    }

    std::unique_ptr<hw::Canvas> canvas;
    hw::Palette palette{};
};

}  // namespace picture_test
