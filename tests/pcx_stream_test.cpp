// tests/pcx_stream_test.cpp -- a PCX picture's scan-line stream read in pieces of every size, by
// taking and by passing over, against the bytes it stands for.
#include "files/pcx_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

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
                    got.resize(start + n + files::kPcxTakeSlack);
                    const size_t taken = random() % 2 == 0
                                             ? files::pcx_take(stream, got.data() + start, n)
                                             : files::pcx_take_exact(stream, got.data() + start, n);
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

TEST(PcxStreamTest, RowsTakeTheirVisiblePartAndPassTheRest) {
    std::mt19937 random(11);
    // {bytes per line, visible bytes}: rows narrower than the canvas, one byte of padding, rows
    // twice and twelve times as wide as what is shown, rows narrower than a run.
    const size_t shapes[][2] = {{317, 317}, {318, 317}, {640, 320}, {4000, 320}, {5, 3}};
    for (const auto& [line, keep] : shapes) {
        for (const int kind : {0, 1, 2}) {
            const size_t pitch = keep + 3;
            const size_t rows = 12;
            Bytes in(static_cast<size_t>(random() % (line * rows * 2)));
            for (uint8_t& b : in) {
                const uint32_t r = random();
                b = kind == 0   ? static_cast<uint8_t>(r % 0xC0)
                    : kind == 1 ? static_cast<uint8_t>(r)
                                : static_cast<uint8_t>(r % 4 != 0 ? 0xC0 | (r >> 8) : r >> 8);
            }
            const Bytes whole = plain_decode(in);
            Bytes expected(rows * pitch, 0);
            size_t filled = 0;
            for (size_t row = 0; row < rows; ++row) {
                const size_t from = row * line;
                const size_t got = whole.size() > from ? std::min(keep, whole.size() - from) : 0;
                std::copy_n(whole.begin() + static_cast<ptrdiff_t>(std::min(from, whole.size())),
                            got, expected.begin() + static_cast<ptrdiff_t>(row * pitch));
                filled = row * pitch + got;
                if (got < keep) break;
                filled = (row + 1) * pitch;
                if (whole.size() < from + line) break;
            }
            files::PcxStream stream{in.data(), in.data() + in.size(), true};
            Bytes got(rows * pitch + files::kPcxTakeSlack, 0xEE);
            const size_t held = files::pcx_take_rows(stream, got.data(), pitch, keep, line, rows);
            ASSERT_EQ(held, filled) << line << "/" << kind;
            got.resize(held);
            expected.resize(held);
            EXPECT_EQ(got, expected) << line << "/" << kind;
            // The stream goes on after the rows.
            if (whole.size() > rows * line) {
                Bytes after(whole.size() - rows * line);
                ASSERT_EQ(files::pcx_take_exact(stream, after.data(), after.size()), after.size());
                EXPECT_TRUE(std::equal(after.begin(), after.end(),
                                       whole.begin() + static_cast<ptrdiff_t>(rows * line)));
            }
        }
    }
}

}  // namespace
