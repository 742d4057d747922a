// tests/pcx_stream_test.cpp -- a PCX picture's scan-line stream read in pieces of every size, by
// taking and by passing over, against the bytes it stands for.
#include "files/pcx_stream.h"

#include <gtest/gtest.h>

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

}  // namespace
