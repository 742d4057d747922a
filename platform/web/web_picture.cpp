// platform/web/web_picture.cpp -- the page's picture decoder (web_pictures.mjs: the browser's
// libraries in place of the window's SDL2_image). Decoding may wait for the browser, so the call
// hands the processor back as a waiting loop does; PCX never comes here.
#include <emscripten.h>

#include <cstddef>

#include "hw/platform.h"

// Decodes `size` bytes as a picture of `kind`; 1 when the page holds a decoded picture, whose
// fields web_picture_field gives: 0 width, 1 height, 2 indexed, 3 transparent index, 4 bytes of
// pixels, 5 bytes of colours, 6 whether true colour was reduced to 255 colours.
EM_ASYNC_JS(int, web_decode_picture, (const uint8_t* bytes, int size, const char* kind), {
    return await Module.fernleafPage.decodePicture(HEAPU8.slice(bytes, bytes + size),
                                                   UTF8ToString(kind));
});
EM_JS(int, web_picture_field, (int field), { return Module.fernleafPage.pictureField(field); });
// Copies at most `length` bytes of the decoded picture's pixels (0) or colours (1) to `out`;
// after the colours, the page lets the picture go.
EM_JS(void, web_picture_copy, (int which, uint8_t* out, int length),
      { Module.fernleafPage.pictureCopy(which, out, length); });

namespace hw {

bool platform_decode_picture(const PictureSource& source, const char* kind,
                             DecodedPicture& picture) {
    const std::span<const uint8_t> bytes = source.bytes;
    if (bytes.empty() || bytes.size() > INT32_MAX || kind == nullptr) return false;
    if (web_decode_picture(bytes.data(), static_cast<int>(bytes.size()), kind) == 0) return false;
    picture.width = web_picture_field(0);
    picture.height = web_picture_field(1);
    picture.indexed = web_picture_field(2) != 0;
    picture.transparent = web_picture_field(3);
    picture.reduced = web_picture_field(6) != 0;
    const std::size_t per_pixel = picture.indexed ? 1 : 4;
    const auto pixel_bytes = static_cast<std::size_t>(web_picture_field(4));
    const auto colour_bytes = static_cast<std::size_t>(web_picture_field(5));
    const bool sizes_agree =
        picture.width > 0 && picture.height > 0 &&
        pixel_bytes == static_cast<std::size_t>(picture.width) * picture.height * per_pixel &&
        colour_bytes <= 768;
    picture.pixels.resize(sizes_agree ? pixel_bytes : 0);
    picture.colours.resize(sizes_agree ? colour_bytes : 0);
    web_picture_copy(0, picture.pixels.data(), static_cast<int>(picture.pixels.size()));
    web_picture_copy(1, picture.colours.data(), static_cast<int>(picture.colours.size()));
    return sizes_agree;
}

}  // namespace hw
