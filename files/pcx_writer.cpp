// files/pcx_writer.cpp -- the PCX encoder: version 5, RLE scan lines that never run across a
// line's end (or raw ones), 8 bits in one plane with the 256-colour palette after the 12 byte,
// bit planes and packed pixels with the header's 16 colours, and 24-bit in three planes.
#include "files/pcx_writer.h"

#include <algorithm>
#include <cstddef>

#include "files/pcx_header.h"

namespace files {
namespace {

constexpr int kMaxRun = 63;  // the count lives in the low six bits of a run byte

bool valid_size(int width, int height) {
    return width >= 1 && height >= 1 && width <= kMaxPcxSide && height <= kMaxPcxSide;
}

// Bytes per line of one plane: whole bytes for the row's bits, rounded up to even.
size_t line_bytes(int width, int bits) {
    const size_t n = (static_cast<size_t>(width) * static_cast<size_t>(bits) + 7) / 8;
    return n + (n & 1);
}

std::vector<uint8_t> header(int width, int height, int bits, int planes, size_t bytes_per_line,
                            PcxEncoding encoding, std::span<const uint8_t> palette16 = {}) {
    PcxHeader header;
    header.encoding = static_cast<uint8_t>(encoding);
    header.bits_per_pixel = static_cast<uint8_t>(bits);
    // The header's 16-bit fields take the coordinates bit for bit.
    header.x_max = static_cast<int16_t>(static_cast<uint16_t>(width - 1));
    header.y_max = static_cast<int16_t>(static_cast<uint16_t>(height - 1));
    header.planes = static_cast<uint8_t>(planes);
    header.bytes_per_line = static_cast<uint16_t>(bytes_per_line);
    std::copy(palette16.begin(), palette16.end(), header.palette16.begin());
    std::vector<uint8_t> out;
    write_pcx_header(out, header);
    return out;
}

void encode_line(std::vector<uint8_t>& out, const std::vector<uint8_t>& line,
                 PcxEncoding encoding) {
    if (encoding == PcxEncoding::kRaw) {
        out.insert(out.end(), line.begin(), line.end());
        return;
    }
    size_t i = 0;
    while (i < line.size()) {
        const uint8_t value = line[i];
        size_t run = 1;
        while (i + run < line.size() && run < kMaxRun && line[i + run] == value) ++run;
        // A lone byte with both top bits set would read as a run count: it goes as a run of 1.
        if (run > 1 || (value & 0xC0) == 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
        out.push_back(value);
        i += run;
    }
}

}  // namespace

std::vector<uint8_t> encode_pcx(int width, int height, std::span<const uint8_t> pixels,
                                std::span<const uint8_t> palette8, PcxEncoding encoding) {
    if (!valid_size(width, height)) return {};
    const size_t w = static_cast<size_t>(width);
    const size_t h = static_cast<size_t>(height);
    if (pixels.size() != w * h || palette8.size() != 768) return {};
    const size_t bytes_per_line = line_bytes(width, 8);

    std::vector<uint8_t> out = header(width, height, 8, 1, bytes_per_line, encoding);
    std::vector<uint8_t> line(bytes_per_line, 0);
    for (size_t y = 0; y < h; ++y) {
        for (size_t x = 0; x < w; ++x) line[x] = pixels[y * w + x];
        encode_line(out, line, encoding);
    }
    out.push_back(kPcxPaletteMarker);
    out.insert(out.end(), palette8.begin(), palette8.end());
    return out;
}

std::vector<uint8_t> encode_pcx_planar(int width, int height, std::span<const uint8_t> pixels,
                                       int bits, int planes, std::span<const uint8_t> palette16,
                                       PcxEncoding encoding) {
    const bool layout =
        (bits == 1 && planes >= 1 && planes <= 4) || ((bits == 2 || bits == 4) && planes == 1);
    if (!layout || !valid_size(width, height)) return {};
    const size_t w = static_cast<size_t>(width);
    const size_t h = static_cast<size_t>(height);
    if (pixels.size() != w * h || palette16.size() != 48) return {};
    const size_t bytes_per_line = line_bytes(width, bits);

    std::vector<uint8_t> out =
        header(width, height, bits, planes, bytes_per_line, encoding, palette16);
    const auto b = static_cast<size_t>(bits);
    const unsigned mask = (1u << bits) - 1;
    // One scan line: plane 0's row (the lowest bit of each index), then plane 1's, and so on;
    // in each byte the leftmost pixel takes the top bits.
    std::vector<uint8_t> line(bytes_per_line * static_cast<size_t>(planes));
    for (size_t y = 0; y < h; ++y) {
        std::fill(line.begin(), line.end(), uint8_t{0});
        for (size_t p = 0; p < static_cast<size_t>(planes); ++p) {
            for (size_t x = 0; x < w; ++x) {
                const unsigned value = (pixels[y * w + x] >> p) & mask;
                const size_t bit = x * b;
                line[p * bytes_per_line + bit / 8] |=
                    static_cast<uint8_t>(value << (8 - b - bit % 8));
            }
        }
        encode_line(out, line, encoding);
    }
    return out;
}

namespace {

// One plane of 8 bits for each of the pixels' `channels` bytes, in their order.
std::vector<uint8_t> encode_pcx_channels(int width, int height, std::span<const uint8_t> pixels,
                                         size_t channels, PcxEncoding encoding) {
    if (!valid_size(width, height)) return {};
    const size_t w = static_cast<size_t>(width);
    const size_t h = static_cast<size_t>(height);
    if (pixels.size() != w * h * channels) return {};
    const size_t bytes_per_line = line_bytes(width, 8);

    std::vector<uint8_t> out =
        header(width, height, 8, static_cast<int>(channels), bytes_per_line, encoding);
    std::vector<uint8_t> line(bytes_per_line * channels, 0);
    for (size_t y = 0; y < h; ++y) {
        for (size_t c = 0; c < channels; ++c) {
            for (size_t x = 0; x < w; ++x) {
                line[c * bytes_per_line + x] = pixels[(y * w + x) * channels + c];
            }
        }
        encode_line(out, line, encoding);
    }
    return out;
}

}  // namespace

std::vector<uint8_t> encode_pcx_rgb(int width, int height, std::span<const uint8_t> rgb,
                                    PcxEncoding encoding) {
    return encode_pcx_channels(width, height, rgb, 3, encoding);
}

std::vector<uint8_t> encode_pcx_rgba(int width, int height, std::span<const uint8_t> rgba,
                                     PcxEncoding encoding) {
    return encode_pcx_channels(width, height, rgba, 4, encoding);
}

}  // namespace files
