// tools/sprite_tool/webp_writer.h -- an endlessly looping animated WebP, lossless, through
// libwebp's animation encoder.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/sprite_tool/gif_writer.h"

namespace sprite_tool {

// The WebP's bytes for the images of `animation` (its palette and see-through index), each shown
// for its entry of `delays_ms`; empty when libwebp cannot encode it.
std::vector<uint8_t> encode_webp_animation(const GifAnimation& animation,
                                           const std::vector<int>& delays_ms);

}  // namespace sprite_tool
