// tools/sprite_tool/web/picture_decoder_web.cpp -- the sprite tool built into the page decodes
// no pictures but PCX: the page hands it palette files (the one beside the sprite, or the
// editor's current palette), so a picture of another kind is refused as one it cannot read.
#include "hw/platform.h"

namespace hw {

bool platform_decode_picture(const PictureSource& /*source*/, const char* /*kind*/,
                             DecodedPicture& /*picture*/) {
    return false;
}

}  // namespace hw
