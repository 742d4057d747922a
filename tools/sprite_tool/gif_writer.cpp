// tools/sprite_tool/gif_writer.cpp -- animated GIF through giflib: GIF89a, a global 256-entry
// colour table, the NETSCAPE2.0 loop block, and a graphic control block per image.
#include "tools/sprite_tool/gif_writer.h"

#include <gif_lib.h>

#include <cstring>
#include <memory>

namespace sprite_tool {
namespace {

// giflib's output callback: appends to the vector passed to EGifOpen as user data. Returning
// `length` tells giflib that everything was written.
int append_bytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// Closes the file on the early returns of encode_gif_animation, where the output is thrown away
// and the error no longer matters.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

struct MapFreer {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

bool put_loop_block(GifFileType* gif) {
    // The block is 11 bytes long, without the string's closing zero.
    static const GifByteType kApplication[] = "NETSCAPE2.0";
    // Sub-block number 1, then the loop count as two bytes, low byte first; a count of 0 repeats
    // without end.
    const GifByteType loop_forever[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, kApplication) == GIF_OK &&
           EGifPutExtensionBlock(gif, 3, loop_forever) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

// Relies on gif_animation_fits having passed: each image has width * height bytes and there is a
// delay for every index.
bool put_image(GifFileType* gif, const GifAnimation& a, size_t index) {
    GraphicsControlBlock gcb{};
    // Each image covers the whole canvas; restoring to the background before the next one keeps
    // a frame's see-through pixels from showing the frame before it.
    gcb.DisposalMode = DISPOSE_BACKGROUND;
    gcb.UserInputFlag = false;
    // GIF counts delays in hundredths of a second.
    gcb.DelayTime = a.delays_cs[index];
    gcb.TransparentColor = a.transparent ? int{*a.transparent} : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&gcb, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) !=
        GIF_OK) {
        return false;
    }
    if (EGifPutImageDesc(gif, 0, 0, a.width, a.height, false, nullptr) != GIF_OK) return false;
    std::vector<GifPixelType> row(static_cast<size_t>(a.width));
    const std::vector<uint8_t>& image = a.images[index];
    for (int y = 0; y < a.height; ++y) {
        // Copied because EGifPutLine takes a writable row, while the animation is const.
        std::memcpy(row.data(), image.data() + static_cast<size_t>(y) * row.size(), row.size());
        if (EGifPutLine(gif, row.data(), a.width) != GIF_OK) return false;
    }
    return true;
}

}  // namespace

// Returns an empty vector on any failure, never a partial file.
std::vector<uint8_t> encode_gif_animation(const GifAnimation& a) {
    if (!gif_animation_fits(a)) return {};
    // Declared before `gif` so that it is destroyed after it: closing the file on an early return
    // can still append bytes here.
    std::vector<uint8_t> out;
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&out, append_bytes, &error));
    if (!gif) return {};
    // The loop and graphic control extensions belong to GIF89a, so the version is set before the
    // screen descriptor writes the header.
    EGifSetGifVersion(gif.get(), true);
    std::unique_ptr<ColorMapObject, MapFreer> map(GifMakeMapObject(256, nullptr));
    if (!map) return {};
    for (int i = 0; i < 256; ++i) {
        map->Colors[i].Red = a.palette[static_cast<size_t>(i) * 3];
        map->Colors[i].Green = a.palette[static_cast<size_t>(i) * 3 + 1];
        map->Colors[i].Blue = a.palette[static_cast<size_t>(i) * 3 + 2];
    }
    const int background = a.transparent ? int{*a.transparent} : 0;
    if (EGifPutScreenDesc(gif.get(), a.width, a.height, 8, background, map.get()) != GIF_OK) {
        return {};
    }
    if (!put_loop_block(gif.get())) return {};
    for (size_t i = 0; i < a.images.size(); ++i) {
        if (!put_image(gif.get(), a, i)) return {};
    }
    // Released so that the deleter does not close it again. The close is done by hand because it
    // writes the trailer, and `out` is complete only if that succeeds.
    GifFileType* raw = gif.release();
    if (EGifCloseFile(raw, &error) != GIF_OK) return {};
    return out;
}

}  // namespace sprite_tool
