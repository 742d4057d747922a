// fuzz/fuzz_picture_colours.cpp -- libFuzzer target: any bytes as the start of a picture file
// (the headers F3 tells the kinds by) and, read as a size and pixels, as a true-colour or a
// palette picture put on the canvas and the DAC. A refused picture leaves canvas and palette as
// they were; an accepted one has DAC values of 6 bits, 0 beyond the picture, and the colours and
// indices the file gives.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "files/indexed_picture.h"
#include "files/picture_kind.h"
#include "files/true_colour.h"
#include "fuzz/fuzz_checks.h"

namespace {

std::unique_ptr<hw::Canvas> canvas = std::make_unique<hw::Canvas>();
std::unique_ptr<hw::Palette> palette = std::make_unique<hw::Palette>();

void check_unchanged() {
    for (uint8_t v : *canvas) {
        if (v != 0xA5) fuzz::fuzz_fail("a refused picture changed the canvas");
    }
    for (uint8_t v : *palette) {
        if (v != 0x77) fuzz::fuzz_fail("a refused picture changed the palette");
    }
}

void check_palette() {
    for (uint8_t v : *palette) {
        if (v > 63) fuzz::fuzz_fail("a DAC value above 63");
    }
}

void check_outside(int width, int height) {
    for (int y = 0; y < hw::kScreenHeight; ++y) {
        for (int x = 0; x < hw::kScreenWidth; ++x) {
            if ((x >= width || y >= height) && (*canvas)[static_cast<size_t>(y * 320 + x)] != 0) {
                fuzz::fuzz_fail("a pixel beyond the picture is not 0");
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const files::PictureHeader header = files::read_picture_header(bytes);
    const files::PictureHeader tga = files::read_tga_header(bytes);
    if ((header.width < 0 || header.height < 0) || (tga.width < 0 || tga.height < 0)) {
        fuzz::fuzz_fail("a negative size from a header");
    }
    if (size < 6) return 0;

    // Byte 0: the kind of picture; bytes 1-4: width and height; byte 5: the transparent index.
    const int kind = data[0] % 3;  // 0 palette, 1 RGB, 2 RGBA
    const int width = data[1] | (data[2] << 8);
    const int height = data[3] | (data[4] << 8);
    const int transparent = data[5] == 255 ? -1 : data[5];
    const std::span<const uint8_t> rest = bytes.subspan(6);
    canvas->fill(0xA5);
    palette->fill(0x77);

    if (kind == 0) {
        // The first byte of the rest: how many colours (0 to 255), then 3 bytes each, then pixels.
        if (rest.empty()) return 0;
        const size_t colour_bytes = std::min<size_t>(rest[0] * 3u, rest.size() - 1);
        const auto colours = rest.subspan(1, colour_bytes - colour_bytes % 3);
        const auto pixels = rest.subspan(1 + colour_bytes);
        const bool ok =
            files::index_paletted(width, height, pixels, colours, transparent, *canvas, *palette);
        if (!ok) {
            check_unchanged();
            return 0;
        }
        check_palette();
        check_outside(width, height);
        const int k = transparent > 0 ? transparent : 0;
        for (int y = 0; y < std::min(height, 200); ++y) {
            for (int x = 0; x < std::min(width, 320); ++x) {
                const uint8_t i = pixels[static_cast<size_t>(y) * width + x];
                const uint8_t want = i == k ? 0 : (i == 0 ? k : i);
                if ((*canvas)[static_cast<size_t>(y * 320 + x)] != want) {
                    fuzz::fuzz_fail("a palette picture's index moved");
                }
            }
        }
        return 0;
    }

    const int channels = kind == 1 ? 3 : 4;
    const files::TrueColourResult result =
        files::index_true_colour(width, height, channels, rest, *canvas, *palette);
    if (!result.ok) {
        check_unchanged();
        return 0;
    }
    check_palette();
    check_outside(width, height);
    for (int y = 0; y < std::min(height, 200); ++y) {
        for (int x = 0; x < std::min(width, 320); ++x) {
            const uint8_t* p = rest.data() + (static_cast<size_t>(y) * width + x) * channels;
            const uint8_t index = (*canvas)[static_cast<size_t>(y * 320 + x)];
            const bool clear = channels == 4 && p[3] < files::kOpaqueFrom;
            if (clear != (index == 0)) fuzz::fuzz_fail("transparency and index 0 disagree");
            if (clear || result.reduced) continue;
            const uint8_t* c = palette->data() + index * 3u;
            if (c[0] != files::dac_level(p[0]) || c[1] != files::dac_level(p[1]) ||
                c[2] != files::dac_level(p[2])) {
                fuzz::fuzz_fail("a pixel of an exact palette changed colour");
            }
        }
    }
    return 0;
}
