// files/pcx_writer.h -- writes PCX pictures: the 128-byte header, then each scan line (every
// plane's row in turn) run-length coded on its own or raw; 256-colour pictures end with 12 and
// the 768-byte palette.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace files {

// Largest picture the encoder takes; a PCX header holds 16-bit coordinates.
inline constexpr int kMaxPcxSide = 65535;

enum class PcxEncoding : uint8_t { kRaw = 0, kRunLength = 1 };

// The bytes of an 8-bit, one-plane PCX of `width` x `height` pixels (row-major, one palette
// index a byte) with `palette8`: 256 entries of 8-bit red, green, blue. An odd width is padded
// with one 0 byte a row, as bytes per line must be even. Empty for sizes outside 1..65535 or
// spans of the wrong length.
std::vector<uint8_t> encode_pcx(int width, int height, std::span<const uint8_t> pixels,
                                std::span<const uint8_t> palette8,
                                PcxEncoding encoding = PcxEncoding::kRunLength);

// A picture of up to 16 colours (one index a byte in `pixels`, below 1 << (bits x planes)) as
// 1 bit in 1 to 4 planes or 2 or 4 bits in one plane, with `palette16`: 16 entries of 8-bit red,
// green, blue for the header. Empty for any other layout, sizes or span lengths.
std::vector<uint8_t> encode_pcx_planar(int width, int height, std::span<const uint8_t> pixels,
                                       int bits, int planes, std::span<const uint8_t> palette16,
                                       PcxEncoding encoding = PcxEncoding::kRunLength);

// A 24-bit picture, `rgb` three bytes a pixel, as red, green and blue planes of 8 bits.
std::vector<uint8_t> encode_pcx_rgb(int width, int height, std::span<const uint8_t> rgb,
                                    PcxEncoding encoding = PcxEncoding::kRunLength);
// A 32-bit picture, `rgba` four bytes a pixel, as red, green, blue and alpha planes of 8 bits.
std::vector<uint8_t> encode_pcx_rgba(int width, int height, std::span<const uint8_t> rgba,
                                     PcxEncoding encoding = PcxEncoding::kRunLength);

}  // namespace files
