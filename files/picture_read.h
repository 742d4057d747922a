// files/picture_read.h -- a picture of any kind the editor knows, from the bytes of a whole file,
// told from its content: PCX through our own reader, PNG, GIF, BMP, TGA, QOI, JPEG and WebP
// through the platform's decoder (hw/picture_decoder.h). The editor's F3 and the sprite tool
// both read pictures here, so both take the same files and the same colours from them.
#pragma once

#include <cstdint>
#include <span>

#include "hw/file_bytes.h"
#include "hw/pixels.h"

namespace files {

enum class PictureLoad {
    kLoaded,   // pixels and colours exactly as the file has them (colours at the DAC's levels)
    kReduced,  // a true-colour picture of more than 255 colours, reduced to 255
    kRefused,  // cannot be opened, no reader takes it, or larger than 16384 on a side or 64 Mpx
};

// The whole picture into `picture` and its colours (6 bits) into `palette`; kRefused leaves
// both as they were.
PictureLoad decode_any_picture(std::span<const uint8_t> bytes, hw::Picture& picture,
                               hw::Palette& palette);
// The same for a file read whole into memory of its own (files/file_io.h): the decoders give
// its bytes back as they go, and the rest goes before the picture is indexed, so a large file is
// never held beside the whole picture. The bytes are used up.
PictureLoad decode_any_picture(hw::FileBytes& file, hw::Picture& picture, hw::Palette& palette);
// Whether the bytes are a picture by their header (a PCX the reader decodes; another kind by its
// signature and a size that may be opened). Cheap: nothing but PCX is decoded.
bool takes_picture(std::span<const uint8_t> bytes);

}  // namespace files
