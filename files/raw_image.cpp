// files/raw_image.cpp -- decoding raw image files.
#include "files/raw_image.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "files/byte_reader.h"
#include "files/byte_writer.h"

namespace files {

bool decode_raw_image(std::span<const uint8_t> bytes, RawImage& image) {
    // Header bytes the file does not supply keep the image's earlier values: the file's bytes go
    // over the old header, and the fields are read from that.
    std::vector<uint8_t> header;
    ByteWriter old(header);
    old.i16(image.width);
    old.i16(image.height);
    std::copy_n(bytes.begin(), std::min(bytes.size(), kRawHeaderBytes), header.begin());
    ByteReader fields(header);
    const int16_t width = fields.i16();
    const int16_t height = fields.i16();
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
