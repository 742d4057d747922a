// files/palette_file.h -- a palette file is the current palette byte for byte: 768 bytes of
// 6-bit red, green, blue.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "hw/pixels.h"

namespace files {

inline constexpr int kPaletteFileBytes = 768;

// Writes `palette` (safe replace). true when written.
bool save_palette_file(const char* name, const hw::Palette& palette);
// Reads up to 768 bytes over `palette` (a short file replaces only the colours it supplies).
// false when the file cannot be opened; the palette then is unchanged.
bool load_palette_file(const char* name, hw::Palette& palette);
// The palette file that goes with a sprite file: the name with its extension replaced by .pal
// (walk.spr: walk.pal), or with .pal added when it has none.
std::string palette_name_beside(const std::string& sprite_name);
// The same replacement from bytes already read.
void apply_palette_bytes(std::span<const uint8_t> bytes, hw::Palette& palette);

}  // namespace files
