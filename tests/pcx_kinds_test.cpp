// tests/pcx_kinds_test.cpp -- the kinds of PCX picture beside run-length coded 256 colours: raw
// rows, bit planes and packed pixels of up to 16 colours with the header's palette, black and
// white, and 24-bit colour, each as our writer lays them out and as common writers do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "files/pcx.h"
#include "files/pcx_writer.h"
#include "files/true_colour.h"
#include "hw/video.h"
#include "tests/editor_test_support.h"
#include "tests/picture_test_support.h"

namespace {

using picture_test::at;
using picture_test::Bytes;

class PcxKindsTest : public picture_test::PcxFixture {
  protected:
    // Every pixel of the canvas: the picture's in its top-left part, 0 elsewhere.
    void expect_picture(int width, int height, const Bytes& pixels, const std::string& what) {
        for (int y = 0; y < hw::kScreenHeight; ++y) {
            for (int x = 0; x < hw::kScreenWidth; ++x) {
                const uint8_t want =
                    x < width && y < height ? pixels[static_cast<size_t>(y * width + x)] : 0;
                ASSERT_EQ(at(*canvas, x, y), want) << what << " at " << x << "," << y;
            }
        }
    }
};

Bytes pixels_below(int width, int height, int colours) {
    Bytes p(static_cast<size_t>(width * height));
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>((i * 7 + i / 13) % colours);
    return p;
}

// 16 entries of 8-bit colour, each told apart.
Bytes palette16() {
    Bytes p(48);
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(12 + i * 5);
    return p;
}

TEST_F(PcxKindsTest, RawRowsLoadExactlyEvenWhereBytesLookLikeRuns) {
    // Given pictures with every index, 0xC0 to 0xFF among them, stored raw (encoding 0)
    for (const int width : {320, 101, 400}) {
        const int height = 37;
        Bytes pixels(static_cast<size_t>(width * height));
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 13 + 0xC0);
        const Bytes p8 = picture_test::palette8(4);
        const Bytes raw = files::encode_pcx(width, height, pixels, p8, files::PcxEncoding::kRaw);
        ASSERT_EQ(raw[2], 0);
        // When it is decoded, then each pixel is the byte the file holds and the palette is read
        ASSERT_TRUE(decode(raw)) << width;
        expect_picture(width, height, pixels, "raw, " + std::to_string(width) + " wide");
        EXPECT_EQ(palette, picture_test::shifted(p8));
    }
}

TEST_F(PcxKindsTest, RawFileCutShortKeepsZeroForWhatIsMissing) {
    // Given a raw 10 x 10 picture of colour 0xE0 whose data stops after 25 bytes (no palette
    // marker: the last 768 bytes are the palette, as in a 256-colour picture)
    Bytes file = picture_test::pcx_header({0, 0, 9, 9});
    file[2] = 0;
    file.insert(file.end(), 25, 0xE0);
    file.insert(file.end(), 768, 0x11);
    ASSERT_TRUE(decode(file));
    // Then rows 0 and 1 and half of row 2 hold it, and the rest of the canvas is 0
    Bytes expected(100, 0);
    std::fill_n(expected.begin(), 25, 0xE0);
    expect_picture(10, 10, expected, "cut raw");
}

TEST_F(PcxKindsTest, FewColourPicturesTakeTheirIndicesFromThePlanesAndColoursFromTheHeader) {
    struct Case {
        int bits, planes, width, height;
        files::PcxEncoding encoding;
    };
    const Case cases[] = {
        {1, 4, 70, 20, files::PcxEncoding::kRunLength},  // 16 colours, as netpbm writes them
        {1, 3, 70, 20, files::PcxEncoding::kRunLength},  // 8 colours
        {1, 2, 33, 9, files::PcxEncoding::kRunLength},   // 4 colours, odd width
        {1, 4, 333, 205, files::PcxEncoding::kRaw},      // larger than the screen, raw
        {2, 1, 37, 11, files::PcxEncoding::kRunLength},  // packed pixels
        {4, 1, 325, 3, files::PcxEncoding::kRunLength},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.bits) + " bit(s) in " + std::to_string(c.planes) +
                                 " plane(s), " + std::to_string(c.width) + " x " +
                                 std::to_string(c.height);
        const int colours = 1 << (c.bits * c.planes);
        const Bytes pixels = pixels_below(c.width, c.height, colours);
        const Bytes p16 = palette16();
        canvas->fill(9);
        palette.fill(7);
        // Given such a picture from our writer
        const Bytes file =
            files::encode_pcx_planar(c.width, c.height, pixels, c.bits, c.planes, p16, c.encoding);
        ASSERT_FALSE(file.empty()) << what;
        // When it is decoded
        ASSERT_TRUE(decode(file)) << what;
        // Then each pixel holds its index, the picture's colours are the header's divided by
        // four, and the entries it cannot use keep what they held
        expect_picture(
            std::min(c.width, 320), std::min(c.height, 200),
            [&] {
                Bytes top_left;
                for (int y = 0; y < std::min(c.height, 200); ++y) {
                    for (int x = 0; x < std::min(c.width, 320); ++x)
                        top_left.push_back(pixels[static_cast<size_t>(y * c.width + x)]);
                }
                return top_left;
            }(),
            what);
        for (size_t i = 0; i < 768; ++i) {
            const uint8_t want = i < static_cast<size_t>(colours) * 3 ? p16[i] >> 2 : 7;
            ASSERT_EQ(palette[i], want) << what << ", palette byte " << i;
        }
    }
}

TEST_F(PcxKindsTest, OneBitInOnePlaneIsBlackAndWhite) {
    // Given a 1-bit picture whose header palette holds other colours
    const Bytes pixels = pixels_below(21, 5, 2);
    ASSERT_TRUE(decode(files::encode_pcx_planar(21, 5, pixels, 1, 1, palette16())));
    // Then index 0 is black, 1 is white, and entry 2 on is left alone
    expect_picture(21, 5, pixels, "1 bit");
    const Bytes bw = {0, 0, 0, 63, 63, 63};
    EXPECT_TRUE(std::equal(bw.begin(), bw.end(), palette.begin()));
    EXPECT_EQ(std::count(palette.begin() + 6, palette.end(), 7), 762);
}

TEST_F(PcxKindsTest, PlanarRowsAreOneStreamInWhichARunMayCrossPlanesAndRows) {
    // Given 8 x 3 pixels in 4 planes of 1 byte a row: one run of 0xFF fills all four planes of
    // row 0 and plane 0 of row 1; the rest of row 1 is 0x0F; row 2 is missing
    Bytes file = picture_test::pcx_header({0, 0, 7, 2, 1, 1, 4});
    for (const uint8_t b : {0xC5, 0xFF, 0xC3, 0x0F}) file.push_back(b);
    ASSERT_TRUE(decode(file));
    // Then row 0 is index 15, row 1 is 15 on the right and 1 on the left, row 2 is 0
    const Bytes expected = {15, 15, 15, 15, 15, 15, 15, 15, 1, 1, 1, 1,
                            15, 15, 15, 15, 0,  0,  0,  0,  0, 0, 0, 0};
    expect_picture(8, 3, expected, "runs across planes");
}

TEST_F(PcxKindsTest, LoadingAFewColourPictureKeepsTheOtherEntriesOfThePalette) {
    // Given a palette and a 3-plane picture file
    headless_test::TempDir dir;
    const Bytes pixels = pixels_below(40, 10, 8);
    picture_test::write_bytes(dir.file("eight.pcx"),
                              files::encode_pcx_planar(40, 10, pixels, 1, 3, palette16()));
    palette.fill(21);
    // When it is loaded
    ASSERT_TRUE(files::load_pcx(dir.file("eight.pcx").c_str(), *canvas, palette));
    // Then entries 0 to 7 are the header's and the rest are as they were
    const Bytes p16 = palette16();
    for (size_t i = 0; i < 768; ++i) ASSERT_EQ(palette[i], i < 24 ? p16[i] >> 2 : 21) << i;
    expect_picture(40, 10, pixels, "loaded");
}

// Red, green and blue of a pixel; `colours` different ones, spread over the cube.
Bytes rgb_pixels(int width, int height, int colours) {
    Bytes rgb;
    for (int i = 0; i < width * height; ++i) {
        const int c = (i * 7 + i / width) % colours;
        for (const int v : {c * 37 % 256, c * 91 % 256, c * 13 % 256})
            rgb.push_back(static_cast<uint8_t>(v));
    }
    return rgb;
}

TEST_F(PcxKindsTest, TwentyFourBitPicturesOfFewColoursKeepEveryPixelsColour) {
    struct Case {
        int width, height;
        files::PcxEncoding encoding;
    };
    // 100 colours, run-length coded and raw, and one larger than the screen
    const Case cases[] = {{60, 30, files::PcxEncoding::kRunLength},
                          {61, 7, files::PcxEncoding::kRaw},
                          {330, 210, files::PcxEncoding::kRunLength}};
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.width) + " x " + std::to_string(c.height);
        const Bytes rgb = rgb_pixels(c.width, c.height, 100);
        canvas->fill(9);
        bool reduced = true;
        ASSERT_TRUE(files::decode_pcx(files::encode_pcx_rgb(c.width, c.height, rgb, c.encoding),
                                      *canvas, palette, &reduced))
            << what;
        EXPECT_FALSE(reduced) << what;
        // Then each pixel on the canvas shows its colour at the DAC's levels, none uses entry 0,
        // which is black, and the canvas past the picture is 0
        EXPECT_EQ(palette[0] | palette[1] | palette[2], 0) << what;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                const uint8_t index = at(*canvas, x, y);
                if (x >= c.width || y >= c.height) {
                    ASSERT_EQ(index, 0) << what << " at " << x << "," << y;
                    continue;
                }
                ASSERT_NE(index, 0) << what << " at " << x << "," << y;
                for (size_t k = 0; k < 3; ++k) {
                    ASSERT_EQ(palette[index * 3u + k],
                              files::dac_level(rgb[static_cast<size_t>(y * c.width + x) * 3 + k]))
                        << what << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(PcxKindsTest, ThirtyTwoBitPicturesReadAsTrueColourWithAlpha) {
    // Given 12 x 5 pixels in four planes (red, green, blue, alpha), run-length coded and raw:
    // alpha falls by column from 255 to 0, so the left columns show and the right ones are clear
    constexpr int kW = 12, kH = 5;
    Bytes rgba;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const int alpha = 255 - x * 255 / (kW - 1);
            for (const int v : {40 + x * 17, 200 - y * 30, (x * y * 23) % 256, alpha})
                rgba.push_back(static_cast<uint8_t>(v));
        }
    }
    for (const auto encoding : {files::PcxEncoding::kRunLength, files::PcxEncoding::kRaw}) {
        const Bytes file = files::encode_pcx_rgba(kW, kH, rgba, encoding);
        ASSERT_EQ(file[65], 4) << "four planes";
        canvas->fill(9);
        bool reduced = true;
        ASSERT_TRUE(files::decode_pcx(file, *canvas, palette, &reduced));
        EXPECT_FALSE(reduced);
        // Then pixels of at least half opacity show their colour at the DAC's levels, the clearer
        // ones are 0, and the rest of the canvas is 0
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                const uint8_t index = at(*canvas, x, y);
                const size_t i = static_cast<size_t>(y * kW + x) * 4;
                if (x >= kW || y >= kH || rgba[i + 3] < files::kOpaqueFrom) {
                    ASSERT_EQ(index, 0) << x << "," << y;
                    continue;
                }
                ASSERT_NE(index, 0) << x << "," << y;
                for (size_t k = 0; k < 3; ++k) {
                    ASSERT_EQ(palette[index * 3u + k], files::dac_level(rgba[i + k]))
                        << x << "," << y;
                }
            }
        }
    }
}

TEST_F(PcxKindsTest, TwentyFourBitPictureOfThousandsOfColoursIsReducedCloseToIt) {
    // Given a 160 x 100 photograph-like picture: smooth ramps with thousands of colours
    constexpr int kW = 160, kH = 100;
    Bytes rgb;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            for (const int v : {x * 255 / (kW - 1), y * 255 / (kH - 1), (x + y) * 255 / (kW + kH)})
                rgb.push_back(static_cast<uint8_t>(v));
        }
    }
    bool reduced = false;
    ASSERT_TRUE(files::decode_pcx(files::encode_pcx_rgb(kW, kH, rgb), *canvas, palette, &reduced));
    // Then it is reduced, every pixel has an entry of its own colours, and each is near its own
    EXPECT_TRUE(reduced);
    double error = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const uint8_t index = at(*canvas, x, y);
            ASSERT_NE(index, 0) << x << "," << y;
            for (size_t k = 0; k < 3; ++k) {
                error += std::abs(palette[index * 3u + k] -
                                  files::dac_level(rgb[static_cast<size_t>(y * kW + x) * 3 + k]));
            }
        }
    }
    EXPECT_LT(error / (kW * kH * 3), 1.5);  // on average within 1.5 of the DAC's 64 levels
}

}  // namespace
