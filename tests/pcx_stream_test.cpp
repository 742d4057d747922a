// tests/pcx_stream_test.cpp -- a PCX picture's scan-line stream read in pieces of every size, by
// taking and by passing over, against the bytes it stands for; rows of every shape taken from it.
#include "files/pcx_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "files/pcx.h"
#include "fuzz/pcx_reference.h"
#include "tests/picture_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What a coded stream stands for, read one byte at a time.
Bytes plain_decode(const Bytes& in) {
    Bytes out;
    for (size_t i = 0; i < in.size(); ++i) {
        if ((in[i] & 0xC0) != 0xC0) {
            out.push_back(in[i]);
        } else if (i + 1 < in.size()) {
            out.insert(out.end(), in[i] & 0x3F, in[i + 1]);
            ++i;
        }
    }
    return out;
}

TEST(PcxStreamTest, PiecesTakenAndPassedOverAddUpToTheWholeStream) {
    std::mt19937 random(7);
    // Streams with few runs, with runs at random among single bytes, and with rows of run
    // bytes, where which byte is a run and which a value only shows from the start of the row.
    for (const int kind : {0, 1, 2}) {
        for (int round = 0; round < 40; ++round) {
            Bytes in(static_cast<size_t>(random() % 3000));
            for (uint8_t& b : in) {
                const uint32_t r = random();
                b = kind == 0   ? static_cast<uint8_t>(r % 0xC0)
                    : kind == 1 ? static_cast<uint8_t>(r)
                                : static_cast<uint8_t>(r % 8 != 0 ? 0xC0 | (r >> 8) : r >> 8);
            }
            const Bytes whole = plain_decode(in);
            files::PcxStream stream{in.data(), in.data() + in.size(), true};
            Bytes got;
            bool at_end = false;
            while (!at_end) {
                const size_t n = random() % 700;
                const size_t start = got.size();
                if (random() % 2 == 0) {
                    // One byte more, which the take must leave as it is.
                    got.resize(start + n + 1, 0xEE);
                    const size_t taken = files::pcx_take(stream, got.data() + start, n);
                    ASSERT_EQ(got[start + n], 0xEE) << kind << "/" << round;
                    got.resize(start + taken);
                    at_end = taken < n;
                } else {
                    const uint64_t passed = files::pcx_skip(stream, n);
                    // What was passed over is known from the whole stream only.
                    got.insert(got.end(), whole.begin() + static_cast<ptrdiff_t>(start),
                               whole.begin() + static_cast<ptrdiff_t>(start + passed));
                    at_end = passed < n;
                }
                ASSERT_LE(got.size(), whole.size()) << kind << "/" << round;
            }
            ASSERT_EQ(got, whole) << "kind " << kind << ", round " << round;
        }
    }
}

// Pictures of 256 colours whose rows are narrower than the canvas, padded, or many times wider,
// coded at random across the rows' ends and cut short anywhere: the reader keeps each row's
// visible part as the plain reference decoding does.
TEST(PcxStreamTest, RowsKeepTheirVisiblePartAsTheReferenceDecodingDoes) {
    std::mt19937 random(11);
    // {width, bytes per line, height}
    const int shapes[][3] = {{317, 317, 12}, {317, 318, 12},  {320, 320, 230},
                             {640, 640, 12}, {4000, 4000, 3}, {3, 5, 40}};
    const Bytes p8 = picture_test::palette8(3);
    for (const auto& [width, line, height] : shapes) {
        for (const int kind : {0, 1, 2}) {
            Bytes file = picture_test::pcx_header({0, 0, width - 1, height - 1, line});
            const auto data = static_cast<size_t>(random() % (line * height * 2));
            for (size_t i = 0; i < data; ++i) {
                const uint32_t r = random();
                file.push_back(kind == 0 ? static_cast<uint8_t>(r % 0xC0)
                               : kind == 1
                                   ? static_cast<uint8_t>(r)
                                   : static_cast<uint8_t>(r % 4 != 0 ? 0xC0 | (r >> 8) : r >> 8));
            }
            file.push_back(12);
            file.insert(file.end(), p8.begin(), p8.end());
            auto got = std::make_unique<hw::Canvas>();
            auto expected = std::make_unique<hw::Canvas>();
            hw::Palette palette{};
            hw::Palette expected_palette{};
            ASSERT_TRUE(files::decode_pcx(file, *got, palette)) << width << "/" << kind;
            ASSERT_TRUE(fuzz::reference_decode_pcx(file, *expected, expected_palette));
            EXPECT_TRUE(*got == *expected) << width << " x " << height << ", kind " << kind;
            EXPECT_EQ(palette, expected_palette) << width << "/" << kind;
        }
    }
}

}  // namespace
