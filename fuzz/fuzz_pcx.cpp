// fuzz/fuzz_pcx.cpp -- libFuzzer target: any bytes as a PCX picture, through the same decoder that
// the F3 command and the intro use. The canvas and the palette live on the heap at their exact
// sizes, so a write past either is an AddressSanitizer report; a refused picture leaves both as
// they were, a decoded one matches an independent decoding of the same bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "files/pcx.h"
#include "fuzz/fuzz_checks.h"
#include "fuzz/pcx_reference.h"
#include "hw/video.h"

namespace {

// Allocated once, each exactly its size, so that a write past either is an AddressSanitizer report.
std::unique_ptr<hw::Canvas> canvas = std::make_unique<hw::Canvas>();
std::unique_ptr<hw::Palette> palette = std::make_unique<hw::Palette>();
std::unique_ptr<hw::Canvas> expected_canvas = std::make_unique<hw::Canvas>();
std::unique_ptr<hw::Palette> expected_palette = std::make_unique<hw::Palette>();

bool all_bytes_are(const uint8_t* p, size_t n, uint8_t v) {
    for (size_t i = 0; i < n; ++i) {
        if (p[i] != v) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    canvas->fill(0xA5);
    palette->fill(0x77);  // above 63: no decoded palette byte can be this

    const bool decoded = files::decode_pcx(bytes, *canvas, *palette);

    // A picture of a few colours sets only its entries: both start from the same palette.
    expected_palette->fill(0x77);
    const bool expected = fuzz::reference_decode_pcx(bytes, *expected_canvas, *expected_palette);
    if (!decoded) {
        if (!all_bytes_are(canvas->data(), canvas->size(), 0xA5))
            fuzz::fuzz_fail("a refused picture changed the canvas");
        if (!all_bytes_are(palette->data(), palette->size(), 0x77))
            fuzz::fuzz_fail("a refused picture changed the palette");
        if (expected) fuzz::fuzz_fail("a picture the reader can take was refused");
        return 0;
    }
    if (!expected) fuzz::fuzz_fail("a picture that must be refused was decoded");
    if (*palette != *expected_palette)
        fuzz::fuzz_fail("the palette differs from the reference decoding");
    if (*canvas != *expected_canvas) {
        for (size_t i = 0; i < canvas->size(); ++i) {
            if ((*canvas)[i] != (*expected_canvas)[i]) {
                fuzz::fuzz_fail("canvas pixel (" + std::to_string(i % 320) + ", " +
                                std::to_string(i / 320) + ") differs from the reference decoding");
            }
        }
    }
    return 0;
}
