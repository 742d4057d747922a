// files/pcx_stream.cpp -- reading a PCX picture's scan-line stream. A byte with both top bits set
// is a run: its low six bits count copies of the byte after it; any other byte is itself. Busy
// pictures mix single bytes and runs at random, so the fast path finds the run bytes of 64 bytes
// of the file at once and copies the single bytes between them as one block.
#include "files/pcx_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace files {
namespace {

constexpr size_t kChunk = 64;
// The fast path reads up to 16 bytes past a chunk's last single byte.
constexpr ptrdiff_t kChunkRead = kChunk + 16;

bool is_run(uint8_t b) {
    return (b & 0xC0) == 0xC0;
}

// Bit i set where p[i] is a run byte, for the 64 bytes at p.
uint64_t run_bytes(const uint8_t* p) {
#if defined(__SSE2__)
    const __m128i top = _mm_set1_epi8(static_cast<char>(0xC0));
    uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const auto bits =
            static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(x, top), top)));
        mask |= static_cast<uint64_t>(bits) << (16 * i);
    }
    return mask;
#else
    uint64_t mask = 0;
    for (int i = 0; i < 8; ++i) {
        uint64_t w;
        std::memcpy(&w, p + 8 * i, 8);
        // Bit 7 of each byte where bits 7 and 6 are set, then those eight bits side by side.
        const uint64_t t = (w & (w << 1) & 0x8080808080808080u) >> 7;
        mask |= ((t * 0x0102040810204080u) >> 56) << (8 * i);
    }
    return mask;
#endif
}

void splat16(uint8_t* out, uint8_t value) {
    const uint64_t word = value * 0x0101010101010101u;
    std::memcpy(out, &word, 8);
    std::memcpy(out + 8, &word, 8);
}

// The run left over from the last call, as much of it as `count` takes.
size_t take_pending(PcxStream& s, uint8_t* out, size_t count) {
    const size_t n = std::min<size_t>(s.run_left, count);
    std::memset(out, s.run_value, n);
    s.run_left -= static_cast<uint32_t>(n);
    return n;
}

}  // namespace

size_t pcx_take_exact(PcxStream& s, uint8_t* out, size_t count) {
    size_t done = take_pending(s, out, count);
    if (!s.coded) {
        const size_t n = std::min<size_t>(count - done, static_cast<size_t>(s.end - s.in));
        std::memcpy(out + done, s.in, n);
        s.in += n;
        return done + n;
    }
    while (done < count && s.in < s.end) {
        const uint8_t b = *s.in++;
        if (!is_run(b)) {
            out[done++] = b;
            continue;
        }
        // A run whose value byte is missing is the end of a short file, not a run.
        if (s.in == s.end) break;
        const uint8_t value = *s.in++;
        const size_t n = b & 0x3F;
        const size_t used = std::min(n, count - done);
        std::memset(out + done, value, used);
        done += used;
        if (used < n) {
            s.run_value = value;
            s.run_left = static_cast<uint32_t>(n - used);
        }
    }
    return done;
}

size_t pcx_take(PcxStream& s, uint8_t* out, size_t count) {
    if (!s.coded) return pcx_take_exact(s, out, count);
    size_t done = take_pending(s, out, count);
    if (done == count) return done;
    const uint8_t* in = s.in;
    while (s.end - in >= kChunkRead) {
        const uint64_t runs = run_bytes(in);
        // `in` starts a token; so does the first run byte at or after each token boundary p.
        size_t p = 0;
        for (;;) {
            const uint64_t ahead = p < kChunk ? runs & (~uint64_t{0} << p) : 0;
            const size_t q = ahead != 0 ? static_cast<size_t>(std::countr_zero(ahead)) : kChunk;
            const size_t singles = q - p;
            std::memcpy(out + done, in + p, 16);
            if (singles > 16) std::memcpy(out + done, in + p, singles);
            if (done + singles >= count) {
                s.in = in + p + (count - done);
                return count;
            }
            done += singles;
            if (q + 1 >= kChunk) {  // no run with its value byte left in this chunk
                in += q;
                break;
            }
            const size_t n = in[q] & 0x3F;
            const uint8_t value = in[q + 1];
            splat16(out + done, value);
            if (n > 16) std::memset(out + done, value, n);
            p = q + 2;
            if (done + n >= count) {
                s.run_value = value;
                s.run_left = static_cast<uint32_t>(done + n - count);
                s.in = in + p;
                return count;
            }
            done += n;
        }
    }
    s.in = in;
    return done + pcx_take_exact(s, out + done, count - done);
}

uint64_t pcx_skip(PcxStream& s, uint64_t count) {
    uint64_t done = std::min<uint64_t>(s.run_left, count);
    s.run_left -= static_cast<uint32_t>(done);
    if (!s.coded) {
        const uint64_t n = std::min<uint64_t>(count - done, static_cast<uint64_t>(s.end - s.in));
        s.in += n;
        return done + n;
    }
    const uint8_t* in = s.in;
    while (done < count && s.end - in >= kChunkRead) {
        const uint64_t runs = run_bytes(in);
        size_t p = 0;
        for (;;) {
            const uint64_t ahead = p < kChunk ? runs & (~uint64_t{0} << p) : 0;
            const size_t q = ahead != 0 ? static_cast<size_t>(std::countr_zero(ahead)) : kChunk;
            const size_t singles = q - p;
            if (done + singles >= count) {
                s.in = in + p + (count - done);
                return count;
            }
            done += singles;
            if (q + 1 >= kChunk) {
                in += q;
                break;
            }
            const size_t n = in[q] & 0x3F;
            p = q + 2;
            if (done + n >= count) {
                s.run_value = in[q + 1];
                s.run_left = static_cast<uint32_t>(done + n - count);
                s.in = in + p;
                return count;
            }
            done += n;
        }
    }
    s.in = in;
    while (done < count && s.in < s.end) {
        const uint8_t b = *s.in++;
        if (!is_run(b)) {
            ++done;
            continue;
        }
        if (s.in == s.end) break;
        const uint8_t value = *s.in++;
        const uint64_t n = b & 0x3F;
        const uint64_t used = std::min(n, count - done);
        done += used;
        if (used < n) {
            s.run_value = value;
            s.run_left = static_cast<uint32_t>(n - used);
        }
    }
    return done;
}

}  // namespace files
