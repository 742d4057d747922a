// tools/sprite_tool/web/webp_writer_web.cpp -- the page has no WebP animation encoder: the tool
// built into it refuses animated WebP with its usual message.
#include "tools/sprite_tool/webp_writer.h"

namespace sprite_tool {

std::vector<uint8_t> encode_webp_animation(const GifAnimation& /*animation*/,
                                           const std::vector<int>& /*delays_ms*/) {
    return {};
}

}  // namespace sprite_tool
