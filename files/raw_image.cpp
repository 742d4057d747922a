// files/raw_image.cpp -- decoding raw image files.
#include "files/raw_image.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace files {

bool decode_raw_image(std::span<const uint8_t> bytes, RawImage& image) {
    // Header bytes the file does not supply keep the image's earlier values.
    uint8_t header[kRawHeaderBytes] = {
        static_cast<uint8_t>(static_cast<uint16_t>(image.width) & 0xFF),
        static_cast<uint8_t>(static_cast<uint16_t>(image.width) >> 8),
        static_cast<uint8_t>(static_cast<uint16_t>(image.height) & 0xFF),
        static_cast<uint8_t>(static_cast<uint16_t>(image.height) >> 8),
    };
    std::copy_n(bytes.begin(), std::min(bytes.size(), kRawHeaderBytes), header);
    const auto width = static_cast<int16_t>(header[0] | (header[1] << 8));
    const auto height = static_cast<int16_t>(header[2] | (header[3] << 8));
    if (width < 0 || height < 0) return false;
    const long pixel_count = static_cast<long>(width) * height;
    if (pixel_count > kMaxRawPixels) return false;

    // The block always holds width * height bytes; pixels the file lacks stay 0 (transparent).
    std::vector<uint8_t> pixels(static_cast<size_t>(pixel_count), 0);
    if (bytes.size() > kRawHeaderBytes) {
        const size_t available = std::min(bytes.size() - kRawHeaderBytes, pixels.size());
        std::copy_n(bytes.begin() + kRawHeaderBytes, available, pixels.begin());
    }
    image.width = width;
    image.height = height;
    image.pixels = std::move(pixels);
    return true;
}

}  // namespace files
