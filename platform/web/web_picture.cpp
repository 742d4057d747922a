// platform/web/web_picture.cpp -- the page's picture decoder. The page has no SDL2_image; until
// it decodes through the browser, it refuses every picture but PCX (which never comes here).
#include "hw/platform.h"

namespace hw {

bool platform_decode_picture(std::span<const uint8_t> /*bytes*/, const char* /*kind*/,
                             DecodedPicture& /*picture*/) {
    return false;
}

}  // namespace hw
