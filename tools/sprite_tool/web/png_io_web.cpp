// tools/sprite_tool/web/png_io_web.cpp -- the sprite tool's indexed PNGs in the web page: the
// page's PNG library (fast-png, given to the tool as Module.codecs) in place of libpng.
#include <emscripten.h>

#include <cstddef>

#include "tools/sprite_tool/png_io.h"

// Encodes `width` x `height` indices with `entries` colours (index 0 see-through when
// `transparent_zero`); the bytes wait in the page for web_codec_take. Their count, 0 on failure.
EM_JS(int, web_png_encode,
      (const uint8_t* pixels, int width, int height, const uint8_t* palette, int entries,
       int transparent_zero),
      {
          const out = Module.codecs.encodePng(HEAPU8.slice(pixels, pixels + width * height), width,
                                              height, HEAPU8.slice(palette, palette + entries * 3),
                                              transparent_zero != 0);
          Module.codecResult = out;
          return out ? out.length : 0;
      });
// Decodes an indexed PNG; 1 when it is one: its fields then through web_png_field (0 width,
// 1 height, 2 colour bytes), its indices and colours through web_codec_take and
// web_png_take_palette.
EM_JS(int, web_png_decode, (const uint8_t* bytes, int size), {
    const image = Module.codecs.decodeIndexedPng(HEAPU8.slice(bytes, bytes + size));
    Module.codecImage = image;
    Module.codecResult = image ? image.pixels : null;
    return image ? 1 : 0;
});
EM_JS(int, web_png_field, (int field), {
    const image = Module.codecImage;
    return field == 0 ? image.width : field == 1 ? image.height : image.palette.length;
});
EM_JS(void, web_png_take_palette, (uint8_t * to), {
    HEAPU8.set(Module.codecImage.palette, to);
    Module.codecImage = null;
});
// Copies the bytes the last call left in the page to `to`, and lets them go.
EM_JS(void, web_codec_take, (uint8_t * to), {
    HEAPU8.set(Module.codecResult, to);
    Module.codecResult = null;
});

namespace sprite_tool {

std::vector<uint8_t> encode_indexed_png(const IndexedImage& image, bool transparent_zero) {
    const size_t entries = image.palette.size() / 3;
    if (image.width < 1 || image.height < 1 || image.width > kMaxImageSide ||
        image.height > kMaxImageSide || entries < 1 || entries > 256 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
        return {};
    }
    const int size =
        web_png_encode(image.pixels.data(), image.width, image.height, image.palette.data(),
                       static_cast<int>(entries), transparent_zero ? 1 : 0);
    std::vector<uint8_t> out(static_cast<size_t>(size));
    if (size > 0) web_codec_take(out.data());
    return out;
}

bool decode_indexed_png(std::span<const uint8_t> bytes, IndexedImage& image, std::string& error) {
    if (bytes.empty() || bytes.size() > INT32_MAX ||
        web_png_decode(bytes.data(), static_cast<int>(bytes.size())) == 0) {
        error = "not an indexed PNG";
        return false;
    }
    image.width = web_png_field(0);
    image.height = web_png_field(1);
    const auto colour_bytes = static_cast<size_t>(web_png_field(2));
    if (image.width < 1 || image.height < 1 || image.width > kMaxImageSide ||
        image.height > kMaxImageSide || int64_t{image.width} * image.height > kMaxImagePixels ||
        colour_bytes > 768) {
        error = "too large";
        return false;
    }
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    image.palette.resize(colour_bytes);
    web_codec_take(image.pixels.data());
    web_png_take_palette(image.palette.data());
    return true;
}

}  // namespace sprite_tool
