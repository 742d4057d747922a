// files/pcx_writer.h -- writes 256-colour PCX pictures: the 128-byte header, rows run-length
// coded one scan line at a time, then 12 and the 768-byte palette.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace files {

// Largest picture the encoder takes; a PCX header holds 16-bit coordinates.
inline constexpr int kMaxPcxSide = 65535;

// The bytes of an 8-bit, one-plane PCX of `width` x `height` pixels (row-major, one palette
// index a byte) with `palette8`: 256 entries of 8-bit red, green, blue. An odd width is padded
// with one 0 byte a row, as bytes per line must be even. Empty for sizes outside 1..65535 or
// spans of the wrong length.
std::vector<uint8_t> encode_pcx(int width, int height, std::span<const uint8_t> pixels,
                                std::span<const uint8_t> palette8);

}  // namespace files
