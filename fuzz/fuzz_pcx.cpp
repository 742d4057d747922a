// fuzz/fuzz_pcx.cpp -- libFuzzer target: any bytes as a PCX picture, through the same decoder that
// the F3 command and the intro use. The canvas and the palette live on the heap at their exact
// sizes, so a write past either is an AddressSanitizer report; a refused picture leaves both as
// they were, a decoded one matches an independent decoding of the same bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "files/pcx.h"
#include "files/true_colour.h"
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

    bool reduced = false;
    const bool decoded = files::decode_pcx(bytes, *canvas, *palette, &reduced);

    // A 24-bit or 32-bit picture: unless its colours were reduced, each pixel shows its own colour
    // at the DAC's levels; a clear one, and one the file does not hold, is entry 0.
    const bool true_colour = size >= 128 && data[3] == 8 && (data[65] == 3 || data[65] == 4);
    if (true_colour) {
        std::vector<uint8_t> rgba;
        const bool expected =
            fuzz::reference_decode_pcx(bytes, *expected_canvas, *expected_palette, &rgba);
        if (decoded != expected) fuzz::fuzz_fail("a true-colour picture decoded where it must not");
        if (!decoded || reduced) return 0;
        for (size_t i = 0; i < canvas->size(); ++i) {
            const std::string where =
                "(" + std::to_string(i % 320) + ", " + std::to_string(i / 320) + ")";
            if (rgba[i * 4 + 3] < files::kOpaqueFrom) {
                if ((*canvas)[i] != 0) fuzz::fuzz_fail("clear pixel " + where + " is not entry 0");
                continue;
            }
            const uint8_t* shown = palette->data() + (*canvas)[i] * 3;
            for (int c = 0; c < 3; ++c) {
                if (shown[c] != files::dac_level(rgba[i * 4 + c])) {
                    fuzz::fuzz_fail("true-colour pixel " + where + " shows another colour");
                }
            }
        }
        return 0;
    }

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
