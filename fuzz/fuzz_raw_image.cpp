// fuzz/fuzz_raw_image.cpp -- libFuzzer target: any bytes as a raw image file, through the same
// decoder that load_raw_image uses. A loaded image's block is exactly width x height bytes (the
// file's pixels, then 0); a refused one leaves the slot as it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "files/raw_image.h"
#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    files::RawImage image;
    image.width = 7;
    image.height = 3;
    image.pixels.assign(21, 0x99);
    const files::RawImage before = image;

    const bool loaded = files::decode_raw_image(std::span<const uint8_t>(data, size), image);

    // Header bytes the file does not supply keep the slot's earlier values.
    uint8_t header[4] = {7, 0, 3, 0};
    for (size_t i = 0; i < 4 && i < size; ++i) header[i] = data[i];
    const auto width = static_cast<int16_t>(header[0] | (header[1] << 8));
    const auto height = static_cast<int16_t>(header[2] | (header[3] << 8));
    const long pixels = static_cast<long>(width) * height;
    const bool acceptable = width >= 0 && height >= 0 && pixels <= files::kMaxRawPixels;
    if (!loaded) {
        if (acceptable) fuzz::fuzz_fail("a well-formed raw image was refused");
        if (image.width != before.width || image.height != before.height ||
            image.pixels != before.pixels) {
            fuzz::fuzz_fail("a refused raw image changed the slot");
        }
        return 0;
    }
    if (!acceptable)
        fuzz::fuzz_fail("a raw image of a negative size or over 32767 pixels was loaded");
    if (image.width != width || image.height != height)
        fuzz::fuzz_fail("the size is not the file's");
    if (image.pixels.size() != static_cast<size_t>(pixels)) {
        fuzz::fuzz_fail("block of " + std::to_string(image.pixels.size()) + " bytes for " +
                        std::to_string(pixels) + " pixels");
    }
    const size_t supplied = size > 4 ? size - 4 : 0;
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint8_t want = i < supplied ? data[4 + i] : 0;
        if (image.pixels[i] != want)
            fuzz::fuzz_fail("pixel " + std::to_string(i) + " is not the file's (or 0)");
    }
    return 0;
}
