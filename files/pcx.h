// files/pcx.h -- PCX pictures: 128-byte header, raw or run-length coded rows; 256 colours with
// the palette in the last 768 bytes of the file, up to 16 colours from the header's palette, or
// 24-bit colour in three planes (32-bit with alpha in four).
#pragma once

#include <cstdint>
#include <span>

#include "hw/file_bytes.h"
#include "hw/pixels.h"

namespace files {

// Decodes a PCX picture into `canvas` (its top-left 320 x 200 part; the rest 0) and its colours
// into `palette`:
// - 8 bits in one plane: the 256-colour palette at the end of the file, shifted to 6 bits;
// - 1 bit in 1 to 4 planes, or 2 or 4 bits in one: the header's 16-entry palette shifted to 6
//   bits (black and white for 1 bit in one plane), for the entries its pixels can use only;
// - 8 bits in 3 planes (24-bit): through the true-colour path, exact up to 255 colours and
//   reduced to 255 beyond, entry 0 black and unused; `reduced`, when given, tells which;
// - 8 bits in 4 planes (red, green, blue, alpha, as ImageMagick writes any picture with an alpha
//   channel): the same, with the pixels under half opacity 0, as a PNG with alpha is read.
// Returns false, touching neither, when the bytes cannot be such a picture (too short, an
// encoding other than 0 raw or 1 run-length coded, another layout of bits and planes, bytes per
// line 0 or too few for the width, Xmax below Xmin or Ymax below Ymin).
bool decode_pcx(std::span<const uint8_t> bytes, hw::Canvas& canvas, hw::Palette& palette,
                bool* reduced = nullptr);

// The whole picture into `picture`, as decode_pcx above gives its top-left part; false, touching
// neither, also for a picture that picture_fits() refuses (files/picture_kind.h).
bool decode_pcx(std::span<const uint8_t> bytes, hw::Picture& picture, hw::Palette& palette,
                bool* reduced = nullptr);
// The same from a file read into memory of its own, which a true-colour picture gives back as its
// rows are read (hw/file_bytes.h).
bool decode_pcx(hw::FileBytes& file, hw::Picture& picture, hw::Palette& palette,
                bool* reduced = nullptr);

// Whether the size in the bytes' PCX header is one the editor opens whole (picture_fits()).
bool pcx_fits(std::span<const uint8_t> bytes);

// Reads the picture file into `canvas` and its palette (6 bits) into `palette`. false, touching
// neither, when the file cannot be opened or decoded.
bool load_pcx(const char* name, hw::Canvas& canvas, hw::Palette& palette);

}  // namespace files
