// tools/sprite_tool/palette_input.h -- the colours a sheet is written with: any picture's
// palette or a palette file, as the editor would put either on screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sprite_tool {

// 768 bytes of 8-bit red, green, blue. A .pal name is read as a palette file; any other name by
// its content: a picture the editor's F3 opens (PCX, PNG, GIF, BMP, ...) gives the colours F3
// would put on display, and 768 bytes that are no picture are a palette file. The 6-bit values
// are widened back for the PNG.
std::vector<uint8_t> read_palette_for_sheet(const std::string& path);

// The colours for a sprite's frames: `palette` when given, else the palette file the editor's S
// saved beside the sprite (a one-line error when there is none).
std::vector<uint8_t> read_sprite_palette(const std::string& sprite_path,
                                         const std::optional<std::string>& palette);

// The same widening of any 6-bit palette.
std::vector<uint8_t> widen_palette(const uint8_t* palette6);

}  // namespace sprite_tool
