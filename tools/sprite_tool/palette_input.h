// tools/sprite_tool/palette_input.h -- the colours a sheet is written with: a PCX picture's
// palette or a palette file, as the editor would put either on screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sprite_tool {

// 768 bytes of 8-bit red, green, blue. A .pcx name is read as a picture (its 8-bit palette cut
// to the DAC's 6 bits, as the editor loads it), a .pal name as a palette file; any other name
// by its content (768 bytes: a palette file). The 6-bit values are widened back for the PNG.
std::vector<uint8_t> read_palette_for_sheet(const std::string& path);

// The same widening of any 6-bit palette.
std::vector<uint8_t> widen_palette(const uint8_t* palette6);

}  // namespace sprite_tool
