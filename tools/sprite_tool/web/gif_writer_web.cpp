// tools/sprite_tool/web/gif_writer_web.cpp -- the sprite tool's animated GIF in the web page: the
// page's GIF library (omggif, given to the tool as Module.codecs) in place of giflib.
#include <emscripten.h>

#include <cstddef>

#include "tools/sprite_tool/gif_writer.h"

EM_JS(void, web_gif_start, (int width, int height, const uint8_t* palette, int transparent), {
    Module.codecGif = {
        width,
        height,
        palette : HEAPU8.slice(palette, palette + 768),
        transparent : transparent < 0 ? null : transparent,
        frames : []
    };
});
EM_JS(void, web_gif_frame, (const uint8_t* pixels, int delay_cs), {
    const gif = Module.codecGif;
    gif.frames.push(
        {pixels : HEAPU8.slice(pixels, pixels + gif.width * gif.height), delay : delay_cs});
});
// The animation's bytes wait in the page for web_gif_take; their count, 0 on failure.
EM_JS(int, web_gif_finish, (), {
    const out = Module.codecs.encodeGif(Module.codecGif);
    Module.codecGif = null;
    Module.codecResult = out;
    return out ? out.length : 0;
});
EM_JS(void, web_gif_take, (uint8_t * to), {
    HEAPU8.set(Module.codecResult, to);
    Module.codecResult = null;
});

namespace sprite_tool {

std::vector<uint8_t> encode_gif_animation(const GifAnimation& a) {
    if (!gif_animation_fits(a)) return {};
    web_gif_start(a.width, a.height, a.palette.data(), a.transparent ? *a.transparent : -1);
    for (size_t i = 0; i < a.images.size(); ++i) web_gif_frame(a.images[i].data(), a.delays_cs[i]);
    const int size = web_gif_finish();
    std::vector<uint8_t> out(static_cast<size_t>(size));
    if (size > 0) web_gif_take(out.data());
    return out;
}

}  // namespace sprite_tool
