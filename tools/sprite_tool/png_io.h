// tools/sprite_tool/png_io.h -- indexed PNG images in memory: encoding with an optional
// transparent colour 0, decoding with every bit depth widened to a byte a pixel.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "hw/png_writer.h"

namespace sprite_tool {

// Largest side of an image the tool reads or writes (libpng's own default limit).
inline constexpr int64_t kMaxImageSide = hw::kMaxPngSide;
// Largest image in pixels, so a sheet or a hostile file cannot ask for gigabytes.
inline constexpr int64_t kMaxImagePixels = int64_t{1} << 28;

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;   // width * height palette indices, row-major
    std::vector<uint8_t> palette;  // 3 bytes (red, green, blue, 8 bits each) per entry, 1..256
    std::string stamp;             // the export that wrote it (a text chunk), or empty
};

// The keyword of the text chunk that carries a sheet's export stamp.
inline constexpr char kStampKey[] = "Fernleaf export";

// An 8-bit palette PNG; `transparent_zero` adds a tRNS chunk that makes index 0 transparent,
// and the image's stamp, when it has one, goes into a text chunk.
// Empty on failure (sizes outside 1..kMaxImageSide, wrong spans, libpng errors).
std::vector<uint8_t> encode_indexed_png(const IndexedImage& image, bool transparent_zero);

// Decodes a PNG that is indexed (palette colour type, bit depth 1, 2, 4 or 8). false with a
// one-line reason in `error` for anything else: not a PNG, damaged, truecolour or greyscale,
// too large. The stamp is read from its text chunk.
bool decode_indexed_png(std::span<const uint8_t> bytes, IndexedImage& image, std::string& error);

}  // namespace sprite_tool
