// platform/sdl/simple_pictures.h -- BMP, TGA and QOI of the true-colour kinds decoded
// straight into the picture's RGBA rows (and palette BMPs in run lengths into their indices), as
// SDL2_image would give them, so that no surface of the whole picture is held beside them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "hw/picture_decoder.h"

namespace sdl_pictures {

// true when decoded, false when refused, nothing for a kind left to SDL2_image. Each reads its
// file straight through and gives back what it has read past.
std::optional<bool> read_bmp_rgba(const hw::PictureSource& source, hw::DecodedPicture& picture);
std::optional<bool> read_tga_rgba(const hw::PictureSource& source, hw::DecodedPicture& picture);
std::optional<bool> read_qoi_rgba(const hw::PictureSource& source, hw::DecodedPicture& picture);

}  // namespace sdl_pictures
