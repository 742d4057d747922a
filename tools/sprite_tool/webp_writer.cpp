// tools/sprite_tool/webp_writer.cpp -- indexed images to ARGB pictures for WebPAnimEncoder, each
// added at its exact time in milliseconds.
#include "tools/sprite_tool/webp_writer.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <memory>

namespace sprite_tool {
namespace {

// Turns palette images into an animated WebP held in memory. Two small owner types release the
// libwebp encoder and each frame's picture on every way out, so the encoding function can return
// at any failed step. It checks its input, sets up the encoder, expands each image to ARGB and
// adds it with its start time, then marks the end time and assembles the file. Any failure gives
// an empty vector.
struct EncoderDelete {
    void operator()(WebPAnimEncoder* encoder) const { WebPAnimEncoderDelete(encoder); }
};

// Initialised on construction, so freeing is valid even when the pixel buffer was never allocated.
// Copying is deleted because two copies would free the same buffer.
struct Picture {
    WebPPicture picture{};
    Picture() { WebPPictureInit(&picture); }
    ~Picture() { WebPPictureFree(&picture); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
};

}  // namespace

std::vector<uint8_t> encode_webp_animation(const GifAnimation& animation,
                                           const std::vector<int>& delays_ms) {
    // A full palette of 256 * 3 = 768 bytes keeps every 8-bit index in range: index 255 reads
    // bytes 765 to 767. The loops below also read width * height indices from each image, which
    // the caller must supply.
    if (animation.images.empty() || delays_ms.size() != animation.images.size() ||
        animation.palette.size() < 768) {
        return {};
    }
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) return {};
    options.anim_params.loop_count = 0;  // endlessly
    options.anim_params.bgcolor = 0;     // see-through
    std::unique_ptr<WebPAnimEncoder, EncoderDelete> encoder(
        WebPAnimEncoderNew(animation.width, animation.height, &options));
    if (!encoder) return {};
    WebPConfig config;
    if (!WebPConfigInit(&config)) return {};
    config.lossless = 1;
    config.exact = 1;  // keeps the colours of see-through pixels as they are (all 0)
    if (!WebPValidateConfig(&config)) return {};

    int timestamp = 0;
    for (size_t i = 0; i < animation.images.size(); ++i) {
        Picture frame;
        // Set before WebPPictureAlloc, which uses it to choose an ARGB buffer over a YUV one.
        frame.picture.use_argb = 1;
        frame.picture.width = animation.width;
        frame.picture.height = animation.height;
        if (!WebPPictureAlloc(&frame.picture)) return {};
        const std::vector<uint8_t>& image = animation.images[i];
        for (int y = 0; y < animation.height; ++y) {
            // argb_stride counts pixels, not bytes, and can be larger than the width.
            uint32_t* row = frame.picture.argb + static_cast<size_t>(y) * frame.picture.argb_stride;
            for (int x = 0; x < animation.width; ++x) {
                const uint8_t index = image[static_cast<size_t>(y) * animation.width + x];
                if (animation.transparent && index == *animation.transparent) {
                    row[x] = 0;
                    continue;
                }
                const uint8_t* rgb = animation.palette.data() + index * 3;
                // Alpha goes in the top byte, fully opaque: the colour 255, 128, 0 becomes
                // 0xFFFF8000.
                row[x] = 0xFF000000u | uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
            }
        }
        if (!WebPAnimEncoderAdd(encoder.get(), &frame.picture, timestamp, &config)) return {};
        // Each frame is added at its start time, the sum of the delays before it: delays of 100
        // and 50 put the frames at 0 and 100, and the end at 150.
        timestamp += delays_ms[i];
    }
    // The end time gives the last frame its duration.
    if (!WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr)) return {};
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(encoder.get(), &data)) return {};
    // Copied out first, because WebPDataClear frees the assembled memory.
    std::vector<uint8_t> bytes(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    return bytes;
}

}  // namespace sprite_tool
