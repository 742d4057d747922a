// editor/picture_load.h -- opening a picture file of any kind the editor knows
// (files/picture_read.h). F3 opens pictures through here, and so does any other way of opening
// one.
#pragma once

#include <cstdint>
#include <span>

#include "files/picture_read.h"
#include "hw/pixels.h"

namespace editor {

using PictureLoad = files::PictureLoad;
using files::takes_picture;

// Reads the whole picture file `name` into `picture` and its colours (6 bits) into `palette`;
// kRefused leaves both as they were.
PictureLoad read_picture_file(const char* name, hw::Picture& picture, hw::Palette& palette);
// The same for the bytes of a whole file.
PictureLoad read_picture(std::span<const uint8_t> bytes, hw::Picture& picture,
                         hw::Palette& palette);

}  // namespace editor
