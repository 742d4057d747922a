// editor/picture_load.h -- opening a picture of any kind the editor knows, told from the file's
// content: PCX through our own reader, PNG, GIF, BMP, TGA, QOI, JPEG and WebP through the
// platform's decoder. F3 opens pictures through here, and so does any other way of opening one.
#pragma once

#include <cstdint>
#include <span>

#include "hw/pixels.h"

namespace editor {

enum class PictureLoad {
    kLoaded,   // pixels and colours exactly as the file has them (colours at the DAC's levels)
    kReduced,  // a true-colour picture of more than 255 colours, reduced to 255
    kRefused,  // cannot be opened, no reader takes it, or larger than 16384 on a side or 64 Mpx
};

// Reads the whole picture file `name` into `picture` and its colours (6 bits) into `palette`;
// kRefused leaves both as they were.
PictureLoad read_picture_file(const char* name, hw::Picture& picture, hw::Palette& palette);
// The same for the bytes of a whole file.
PictureLoad read_picture(std::span<const uint8_t> bytes, hw::Picture& picture,
                         hw::Palette& palette);
// Whether the bytes are a picture by their header (a PCX the reader decodes; another kind by its
// signature and a size that may be opened). Cheap: nothing but PCX is decoded.
bool takes_picture(std::span<const uint8_t> bytes);

}  // namespace editor
