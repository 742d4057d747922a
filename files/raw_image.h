// files/raw_image.h -- raw images: 16-bit width and height, then width * height pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace files {

inline constexpr size_t kRawHeaderBytes = 4;
inline constexpr int kMaxRawPixels = 32767;

struct RawImage {
    int16_t width = 0;
    int16_t height = 0;
    std::vector<uint8_t> pixels;  // width * height bytes, or empty: draws nothing
};

// Decodes a raw image file. Missing pixel bytes are 0. false (slot left as it was) for a
// negative width or height or more than 32767 pixels.
bool decode_raw_image(std::span<const uint8_t> bytes, RawImage& image);

}  // namespace files
