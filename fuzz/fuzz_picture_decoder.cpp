// fuzz/fuzz_picture_decoder.cpp -- libFuzzer target: any bytes as a picture file opened by F3
// (every reader: PCX, and the platform's PNG, GIF, BMP, TGA, QOI, JPEG and WebP decoders), from
// memory of the file's own as F3 reads it, which the decoders give back as they go. A refused
// picture leaves picture and palette as they were; an accepted one fits the size limit, has a
// pixel for every place and DAC values of 6 bits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "files/picture_kind.h"
#include "files/picture_read.h"
#include "fuzz/fuzz_checks.h"
#include "hw/file_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    hw::FileBytes file(size);
    if (!file.ok()) return 0;
    std::copy(bytes.begin(), bytes.end(), file.writable().begin());
    hw::Picture picture{3, 1, {1, 2, 3}};
    hw::Palette palette{};
    // A DAC value, since a picture of a few colours sets only its own entries.
    palette.fill(42);
    const files::PictureLoad load = files::decode_any_picture(file, picture, palette);
    if (load == files::PictureLoad::kRefused) {
        if (picture.width != 3 || picture.pixels.size() != 3) {
            fuzz::fuzz_fail("a refused picture changed the picture");
        }
        if (std::any_of(palette.begin(), palette.end(), [](uint8_t v) { return v != 42; })) {
            fuzz::fuzz_fail("a refused picture changed the palette");
        }
    } else {
        if (!files::picture_fits(picture.width, picture.height) ||
            picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height) {
            fuzz::fuzz_fail("an accepted picture of a size that cannot be");
        }
        if (std::any_of(palette.begin(), palette.end(), [](uint8_t v) { return v > 63; })) {
            fuzz::fuzz_fail("a DAC value above 63");
        }
    }
    return 0;
}
