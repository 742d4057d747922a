// hw/picture_decoder.cpp -- the editor's way to the platform's picture decoder.
#include "hw/picture_decoder.h"

#include "hw/platform.h"

namespace hw {

// Both overloads refuse a null kind before touching the picture, and otherwise reset it, so no
// field of an earlier picture reaches the platform's decoder.
bool decode_picture(std::span<const uint8_t> bytes, const char* kind, DecodedPicture& picture) {
    if (kind == nullptr) return false;
    picture = DecodedPicture{};
    return platform_decode_picture(PictureSource{bytes}, kind, picture);
}

bool decode_picture(FileBytes& file, const char* kind, DecodedPicture& picture) {
    if (kind == nullptr) return false;
    picture = DecodedPicture{};
    // The file goes along with its bytes so that read_past can release them; the other overload
    // leaves it null.
    return platform_decode_picture(PictureSource{file.bytes(), &file}, kind, picture);
}

}  // namespace hw
