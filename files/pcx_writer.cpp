// files/pcx_writer.cpp -- the PCX encoder: version 5, 8 bits in one plane, RLE scan lines that
// never run across a line's end, and the 256-colour palette after the 12 byte.
#include "files/pcx_writer.h"

#include <cstddef>

#include "files/pcx_header.h"

namespace files {
namespace {

constexpr int kMaxRun = 63;  // the count lives in the low six bits of a run byte

void encode_line(std::vector<uint8_t>& out, const uint8_t* line, size_t length) {
    size_t i = 0;
    while (i < length) {
        const uint8_t value = line[i];
        size_t run = 1;
        while (i + run < length && run < kMaxRun && line[i + run] == value) ++run;
        // A lone byte with both top bits set would read as a run count: it goes as a run of 1.
        if (run > 1 || (value & 0xC0) == 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
        out.push_back(value);
        i += run;
    }
}

}  // namespace

std::vector<uint8_t> encode_pcx(int width, int height, std::span<const uint8_t> pixels,
                                std::span<const uint8_t> palette8) {
    if (width < 1 || height < 1 || width > kMaxPcxSide || height > kMaxPcxSide) return {};
    const size_t w = static_cast<size_t>(width);
    const size_t h = static_cast<size_t>(height);
    if (pixels.size() != w * h || palette8.size() != 768) return {};
    const size_t bytes_per_line = w + (w & 1);

    PcxHeader header;
    // The header's 16-bit fields take the coordinates bit for bit.
    header.x_max = static_cast<int16_t>(static_cast<uint16_t>(width - 1));
    header.y_max = static_cast<int16_t>(static_cast<uint16_t>(height - 1));
    header.bytes_per_line = static_cast<uint16_t>(bytes_per_line);
    std::vector<uint8_t> out;
    write_pcx_header(out, header);

    std::vector<uint8_t> line(bytes_per_line, 0);
    for (size_t y = 0; y < h; ++y) {
        for (size_t x = 0; x < w; ++x) line[x] = pixels[y * w + x];
        encode_line(out, line.data(), line.size());
    }
    out.push_back(kPcxPaletteMarker);
    out.insert(out.end(), palette8.begin(), palette8.end());
    return out;
}

}  // namespace files
