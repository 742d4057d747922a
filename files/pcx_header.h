// files/pcx_header.h -- the 128-byte head of a PCX picture, field by field, as the reader and the
// writer both see it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "files/byte_reader.h"

namespace files {

inline constexpr size_t kPcxHeaderBytes = 128;
inline constexpr size_t kPcxPaletteBytes = 768;
inline constexpr uint8_t kPcxPaletteMarker = 0x0C;  // the byte before a 256-colour palette

struct PcxHeader {
    uint8_t manufacturer = 10;
    uint8_t version = 5;         // 3.0 and later: 256-colour palette at the end
    uint8_t encoding = 1;        // run-length coded
    uint8_t bits_per_pixel = 8;  // per plane
    int16_t x_min = 0;
    int16_t y_min = 0;
    int16_t x_max = 0;
    int16_t y_max = 0;
    uint16_t h_dpi = 72;
    uint16_t v_dpi = 72;
    // 16 entries of 8-bit red, green, blue: the colours of pictures of up to 16 colours
    std::array<uint8_t, 48> palette16{};
    // a reserved byte
    uint8_t planes = 1;
    uint16_t bytes_per_line = 0;
    uint16_t palette_info = 1;  // colour
    // 58 bytes of filler to 128
};

// Takes the header's fields from `reader`, which then stands at the first byte of image data;
// the reader fails when the bytes are shorter than a header.
PcxHeader read_pcx_header(ByteReader& reader);
// Appends the 128 bytes of `header`.
void write_pcx_header(std::vector<uint8_t>& out, const PcxHeader& header);

}  // namespace files
