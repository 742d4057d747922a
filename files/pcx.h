// files/pcx.h -- 256-colour PCX pictures: 128-byte header, run-length coded rows, the palette in
// the last 768 bytes of the file.
#pragma once

#include <cstdint>
#include <span>

#include "hw/pixels.h"

namespace files {

// Decodes a PCX picture into `canvas` (its top-left 320 x 200 part; the rest 0) and its palette,
// shifted to 6 bits, into `palette`. Returns false, touching neither, when the bytes cannot be
// such a picture (too short, not 8 bits in one plane, bytes per line 0 or below the width,
// Xmax below Xmin or Ymax below Ymin).
bool decode_pcx(std::span<const uint8_t> bytes, hw::Canvas& canvas, hw::Palette& palette);

// Reads the picture file into `canvas` and its palette (6 bits) into `palette`. false, touching
// neither, when the file cannot be opened or decoded.
bool load_pcx(const char* name, hw::Canvas& canvas, hw::Palette& palette);

}  // namespace files
