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
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace files {
namespace {

constexpr size_t kChunk = 64;
// The fast path reads up to a chunk past where its last single byte may start.
constexpr ptrdiff_t kChunkRead = 2 * kChunk;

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

// The bytes that are the values of runs, from the run bytes: in a row of run bytes the first is
// a run and the next its value, and so on; the byte after the row is the value of the row's
// last when that is a run. `first` says whether byte 0 is a value; `next_first` receives
// whether the next chunk's byte 0 is.
uint64_t run_values(uint64_t runs, uint64_t first, uint64_t& next_first) {
    constexpr uint64_t kEven = 0x5555555555555555u;
    runs &= ~first;
    const uint64_t follows_run = runs << 1 | first;
    const uint64_t odd_starts = runs & ~kEven & ~follows_run;
    uint64_t even_rows;
    next_first = __builtin_add_overflow(odd_starts, runs, &even_rows) ? 1 : 0;
    return (kEven ^ (even_rows << 1)) & follows_run;
}

// The sum of the counts (low six bits) of the run bytes marked in `tokens`, of the 64 at p.
uint64_t run_lengths(const uint8_t* p, uint64_t tokens) {
#if defined(__SSE2__)
    const __m128i select = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
    const __m128i low6 = _mm_set1_epi8(0x3F);
    __m128i sum = _mm_setzero_si128();
    for (int i = 0; i < 4; ++i) {
        const uint64_t bits = tokens >> (16 * i);
        // Bit j of the mask to all of byte j: each mask byte spread over eight, then tested.
        const __m128i spread =
            _mm_set_epi64x(static_cast<long long>(((bits >> 8) & 0xFF) * 0x0101010101010101u),
                           static_cast<long long>((bits & 0xFF) * 0x0101010101010101u));
        const __m128i on = _mm_cmpeq_epi8(_mm_and_si128(spread, select), select);
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        sum = _mm_add_epi64(
            sum, _mm_sad_epu8(_mm_and_si128(x, _mm_and_si128(on, low6)), _mm_setzero_si128()));
    }
    return static_cast<uint64_t>(_mm_cvtsi128_si32(sum)) +
           static_cast<uint64_t>(_mm_extract_epi16(sum, 4));
#else
    uint64_t sum = 0;
    for (; tokens != 0; tokens &= tokens - 1) sum += p[std::countr_zero(tokens)] & 0x3F;
    return sum;
#endif
}

uint64_t count_bits(uint64_t x) {
    // Without the processor's population count: a plain call would go to the runtime library.
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return (x * 0x0101010101010101u) >> 56;
}

// Passes over whole chunks from `in` while each ends before `count` bytes are done: a chunk's
// decoded length is its single bytes plus the counts of its runs, found at once. A run byte at a
// chunk's end takes the next chunk's first byte as its value. Returns where token by token
// reading goes on (at a token), with `done` advanced.
const uint8_t* skip_chunks_plain(const uint8_t* in, const uint8_t* end, uint64_t& done,
                                 uint64_t count) {
    uint64_t value_first = 0;
    while (end - in > static_cast<ptrdiff_t>(kChunk)) {
        const uint64_t runs = run_bytes(in);
        uint64_t next_value_first = 0;
        const uint64_t values = run_values(runs, value_first, next_value_first);
        const uint64_t length = count_bits(~runs & ~values) + run_lengths(in, runs & ~values);
        if (done + length >= count) break;
        done += length;
        in += kChunk;
        value_first = next_value_first;
    }
    return in + value_first;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define FERNLEAF_PCX_WIDE 1
#define FERNLEAF_WIDE_TARGET __attribute__((target("avx512f,avx512bw,popcnt,bmi,bmi2")))

// The decoded length of each byte of the 64 at `x`: 1 for a single byte, its count for a run,
// 0 for a run's value; `first` says whether byte 0 is the value of a run before the chunk, and
// receives whether the next chunk's byte 0 is.
// run_values() in general registers: with the vector extensions on, the compiler would do its
// steps in mask registers, moving each value there and back, and this chain of steps from chunk
// to chunk is what the loops below wait on.
FERNLEAF_WIDE_TARGET inline uint64_t run_values_wide(uint64_t runs, uint64_t& first) {
    constexpr uint64_t kEven = 0x5555555555555555u;
    asm("" : "+r"(runs), "+r"(first));
    runs &= ~first;
    uint64_t follows_run = runs << 1 | first;
    asm("" : "+r"(runs), "+r"(follows_run));
    const uint64_t odd_starts = runs & ~kEven & ~follows_run;
    uint64_t even_rows;
    first = __builtin_add_overflow(odd_starts, runs, &even_rows) ? 1 : 0;
    uint64_t values = (kEven ^ (even_rows << 1)) & follows_run;
    asm("" : "+r"(values));
    return values;
}

FERNLEAF_WIDE_TARGET inline __m512i byte_lengths(__m512i x, uint64_t& first) {
    const uint64_t runs = _mm512_cmpge_epu8_mask(x, _mm512_set1_epi8(static_cast<char>(0xC0)));
    const uint64_t values = run_values_wide(runs, first);
    const __m512i counts = _mm512_and_si512(x, _mm512_set1_epi8(0x3F));
    return _mm512_mask_mov_epi8(_mm512_maskz_mov_epi8(runs & ~values, counts), ~runs & ~values,
                                _mm512_set1_epi8(1));
}

// The sum of the eight 64-bit lanes (with no undefined vector, which the compiler warns of).
FERNLEAF_WIDE_TARGET inline uint64_t lane_sum(__m512i v) {
    const __m256i h = _mm256_add_epi64(_mm512_maskz_extracti64x4_epi64(0xFF, v, 0),
                                       _mm512_maskz_extracti64x4_epi64(0xFF, v, 1));
    const __m128i q = _mm_add_epi64(_mm256_castsi256_si128(h), _mm256_extracti128_si256(h, 1));
    return static_cast<uint64_t>(_mm_cvtsi128_si64(q)) +
           static_cast<uint64_t>(_mm_extract_epi64(q, 1));
}

// The same as skip_chunks_plain with 64-byte vectors, on processors that have them: four chunks
// a step, their lengths summed in one vector, while they end before the skip does; then chunk by
// chunk, and in the chunk where the skip ends, 8 bytes at a time to the 8 in which it ends (a
// value byte there belongs to the run before it and is passed).
// The chunk at `in`, whose bytes' lengths summed by eights are `sums`, holds the end of the skip:
// passes its eights that end before it and returns the token where the skip goes on (a value
// byte there belongs to the run before it and is passed too).
FERNLEAF_WIDE_TARGET const uint8_t* end_in_chunk(const uint8_t* in, __m512i sums, uint64_t first,
                                                 uint64_t& done, uint64_t count) {
    alignas(64) uint64_t eights[8];
    _mm512_store_si512(eights, sums);
    size_t k = 0;
    while (done + eights[k] < count) done += eights[k++];
    const uint64_t runs =
        _mm512_cmpge_epu8_mask(_mm512_loadu_si512(in), _mm512_set1_epi8(static_cast<char>(0xC0)));
    const uint64_t values = run_values_wide(runs, first);
    return in + 8 * k + ((values >> (8 * k)) & 1);
}

// One chunk: passes over it whole, or, when the skip ends in it, gives where token by token
// reading goes on in `stop`. false in the second case.
FERNLEAF_WIDE_TARGET inline bool pass_chunk(const uint8_t*& in, uint64_t& value_first,
                                            uint64_t& done, uint64_t count, const uint8_t*& stop) {
    uint64_t first = value_first;
    const __m512i sums =
        _mm512_sad_epu8(byte_lengths(_mm512_loadu_si512(in), first), _mm512_setzero_si512());
    const uint64_t length = lane_sum(sums);
    if (done + length >= count) {
        stop = end_in_chunk(in, sums, value_first, done, count);
        return false;
    }
    done += length;
    in += kChunk;
    value_first = first;
    return true;
}

FERNLEAF_WIDE_TARGET const uint8_t* skip_chunks_wide(const uint8_t* in, const uint8_t* end,
                                                     uint64_t& done, uint64_t count) {
    uint64_t value_first = 0;
    const uint8_t* stop = nullptr;
    // A short skip ends in its first chunk (flat pictures: runs of 63 in a few bytes).
    if (end - in > static_cast<ptrdiff_t>(kChunk) &&
        !pass_chunk(in, value_first, done, count, stop)) {
        return stop;
    }
    // Four chunks a step; the step where the skip ends is then gone through chunk by chunk.
    while (end - in > static_cast<ptrdiff_t>(4 * kChunk)) {
        uint64_t first = value_first;
        uint64_t firsts[4];
        __m512i sums[4];
        __m512i sum = _mm512_setzero_si512();
        for (size_t i = 0; i < 4; ++i) {
            firsts[i] = first;
            sums[i] = _mm512_sad_epu8(byte_lengths(_mm512_loadu_si512(in + i * kChunk), first),
                                      _mm512_setzero_si512());
            sum = _mm512_add_epi64(sum, sums[i]);
        }
        const uint64_t length = lane_sum(sum);
        if (done + length >= count) {
            for (size_t i = 0; i < 3; ++i) {
                const uint64_t part = lane_sum(sums[i]);
                if (done + part >= count) {
                    return end_in_chunk(in + i * kChunk, sums[i], firsts[i], done, count);
                }
                done += part;
            }
            return end_in_chunk(in + 3 * kChunk, sums[3], firsts[3], done, count);
        }
        done += length;
        in += 4 * kChunk;
        value_first = first;
    }
    while (end - in > static_cast<ptrdiff_t>(kChunk)) {
        if (!pass_chunk(in, value_first, done, count, stop)) return stop;
    }
    return in + value_first;
}
#endif

using SkipChunks = const uint8_t* (*)(const uint8_t*, const uint8_t*, uint64_t&, uint64_t);

const uint8_t* skip_chunks(const uint8_t* in, const uint8_t* end, uint64_t& done, uint64_t count) {
#if defined(FERNLEAF_PCX_WIDE)
    static const SkipChunks chosen =
        __builtin_cpu_supports("avx512bw") ? skip_chunks_wide : skip_chunks_plain;
    return chosen(in, end, done, count);
#else
    return skip_chunks_plain(in, end, done, count);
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

// The place of the first run byte at or after p in a chunk whose run bytes are the set bits of
// `runs`; kChunk when there is none.
inline size_t next_run(uint64_t runs, size_t p) {
    const uint64_t ahead = p < kChunk ? runs & (~uint64_t{0} << p) : 0;
    return ahead != 0 ? static_cast<size_t>(std::countr_zero(ahead)) : kChunk;
}

// Takes from a coded stream with no run left over: the run bytes of 64 file bytes are found at
// once and the single bytes between them copied as one block.
[[gnu::always_inline]] inline size_t take_coded(PcxStream& s, uint8_t* out, size_t done,
                                                size_t count) {
    const uint8_t* in = s.in;
    while (s.end - in >= kChunkRead) {
        const uint64_t runs = run_bytes(in);
        // `in` starts a token; so does the first run byte at or after each token boundary p.
        size_t p = 0;
        for (;;) {
            const size_t q = next_run(runs, p);
            const size_t singles = q - p;
            std::memcpy(out + done, in + p, 16);
            // Fixed sizes, inlined: the destination has room and the chunk is followed by more.
            if (singles > 16) std::memcpy(out + done, in + p, kChunk);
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
            if (n > 16) std::memset(out + done, value, kChunk);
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

// Passes over the tokens of the chunk at `in`, which starts a token, until `count` bytes are
// done (true, the stream set where they end) or the chunk is used up (false, `in` at the token
// that starts in the next chunk, `done` advanced).
[[gnu::always_inline]] inline bool skip_chunk_tokens(PcxStream& s, const uint8_t*& in,
                                                     uint64_t& done, uint64_t count) {
    const uint64_t runs = run_bytes(in);
    size_t p = 0;
    for (;;) {
        const size_t q = next_run(runs, p);
        const size_t singles = q - p;
        if (done + singles >= count) {
            s.in = in + p + (count - done);
            return true;
        }
        done += singles;
        if (q + 1 >= kChunk) {
            in += q;
            return false;
        }
        const size_t n = in[q] & 0x3F;
        p = q + 2;
        if (done + n >= count) {
            s.run_value = in[q + 1];
            s.run_left = static_cast<uint32_t>(done + n - count);
            s.in = in + p;
            return true;
        }
        done += n;
    }
}

// Skips of up to this many bytes go byte by byte: they end within a few tokens.
constexpr uint64_t kShortSkip = 16;
// Skips of up to this many bytes try the first chunk token by token before counting chunks.
constexpr uint64_t kShortChunkSkip = 512;

// Passes over a coded stream with no run left over.
[[gnu::always_inline]] inline uint64_t skip_coded(PcxStream& s, uint64_t done, uint64_t count) {
    if (count - done > kShortSkip && s.end - s.in >= kChunkRead) {
        const uint8_t* in = s.in;
        // A skip of a few runs ends in its first chunk, token by token; a longer one goes by
        // whole chunks while they end before the skip does.
        if (count - done <= kShortChunkSkip && skip_chunk_tokens(s, in, done, count)) return count;
        in = skip_chunks(in, s.end, done, count);
        while (done < count && s.end - in >= kChunkRead) {
            if (skip_chunk_tokens(s, in, done, count)) return count;
        }
        s.in = in;
    }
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

#if defined(FERNLEAF_PCX_WIDE)
// take_coded() with 64-byte vectors, on processors that can also pack the bytes a mask selects:
// a single byte and the value of a run of one are a pixel each, so the pixels between two runs
// of another length are packed out of the chunk in one step, however many runs of one lie
// between (common encoders write every index from 0xC0 up as such a run).
__attribute__((target("avx512f,avx512bw,avx512vbmi2,popcnt,bmi,bmi2"))) size_t take_coded_wide(
    PcxStream& s, uint8_t* out, size_t done, size_t count) {
    const uint8_t* in = s.in;
    while (s.end - in >= kChunkRead) {
        const __m512i x = _mm512_loadu_si512(in);
        const uint64_t runs = _mm512_cmpge_epu8_mask(x, _mm512_set1_epi8(static_cast<char>(0xC0)));
        uint64_t first = 0;  // `in` starts a token
        const uint64_t tokens = runs & ~run_values_wide(runs, first);
        const uint64_t ones = _mm512_mask_cmpeq_epi8_mask(
            tokens, _mm512_and_si512(x, _mm512_set1_epi8(0x3F)), _mm512_set1_epi8(1));
        // A run at the chunk's last byte has its value in the next chunk, which starts at it.
        const uint64_t last_run = tokens >> 63;
        const uint64_t pixels = ~tokens;  // the values of other runs are never in a stretch
        uint64_t others = tokens & ~ones & (~uint64_t{0} >> last_run);
        uint64_t from = ~uint64_t{0};  // the bytes after the last run of another length
        for (;;) {
            const uint64_t before = others != 0 ? (others & (0 - others)) - 1 : ~uint64_t{0};
            const uint64_t stretch = pixels & from & before;
            if (stretch != 0) {  // none between runs of pixel art's long runs
                _mm512_storeu_si512(out + done, _mm512_maskz_compress_epi8(stretch, x));
                const auto got = static_cast<size_t>(__builtin_popcountll(stretch));
                if (done + got >= count) {
                    // The last pixel taken ends its token.
                    const uint64_t last = _pdep_u64(uint64_t{1} << (count - done - 1), stretch);
                    s.in = in + std::countr_zero(last) + 1;
                    return count;
                }
                done += got;
            }
            if (others == 0) break;
            const auto q = static_cast<size_t>(std::countr_zero(others));
            const size_t n = in[q] & 0x3F;
            const uint8_t value = in[q + 1];
            splat16(out + done, value);
            if (n > 16) std::memset(out + done, value, kChunk);
            if (done + n >= count) {
                s.run_value = value;
                s.run_left = static_cast<uint32_t>(done + n - count);
                s.in = in + q + 2;
                return count;
            }
            done += n;
            others &= others - 1;
            from = q + 2 < kChunk ? ~uint64_t{0} << (q + 2) : 0;
        }
        in += kChunk - last_run;
    }
    s.in = in;
    return done + pcx_take_exact(s, out + done, count - done);
}
#endif

size_t take_coded_plain(PcxStream& s, uint8_t* out, size_t done, size_t count) {
    return take_coded(s, out, done, count);
}

using TakeCoded = size_t (*)(PcxStream&, uint8_t*, size_t, size_t);

// Takes from a coded stream with no run left over, the best way this processor has.
size_t take_coded_chosen(PcxStream& s, uint8_t* out, size_t done, size_t count) {
#if defined(FERNLEAF_PCX_WIDE)
    static const TakeCoded chosen = __builtin_cpu_supports("avx512bw") &&
                                            __builtin_cpu_supports("avx512vbmi2") &&
                                            __builtin_cpu_supports("bmi2")
                                        ? take_coded_wide
                                        : take_coded_plain;
    return chosen(s, out, done, count);
#else
    return take_coded_plain(s, out, done, count);
#endif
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
    const size_t done = take_pending(s, out, count);
    if (done == count) return done;
    return take_coded_chosen(s, out, done, count);
}

uint64_t pcx_skip(PcxStream& s, uint64_t count) {
    const uint64_t done = std::min<uint64_t>(s.run_left, count);
    s.run_left -= static_cast<uint32_t>(done);
    if (!s.coded) {
        const uint64_t n = std::min<uint64_t>(count - done, static_cast<uint64_t>(s.end - s.in));
        s.in += n;
        return done + n;
    }
    if (done == count) return done;
    return skip_coded(s, done, count);
}

size_t pcx_take_rows(PcxStream& s, uint8_t* out, size_t pitch, size_t keep, uint64_t line,
                     size_t rows) {
    if (!s.coded) {
        for (size_t row = 0; row < rows; ++row) {
            uint8_t* at = out + row * pitch;
            const size_t got = pcx_take_exact(s, at, keep);
            if (got < keep) return row * pitch + got;
            std::memset(at + keep, 0, pitch - keep);
            if (pcx_skip(s, line - keep) < line - keep) return (row + 1) * pitch;
        }
        return rows * pitch;
    }
    // One loop for all rows: no calls between a row's visible part and the rest.
    const uint64_t rest = line - keep;
    for (size_t row = 0; row < rows; ++row) {
        uint8_t* at = out + row * pitch;
        size_t got = take_pending(s, at, keep);
        if (got < keep) got = take_coded_chosen(s, at, got, keep);
        if (got < keep) return row * pitch + got;
        std::memset(at + keep, 0, pitch - keep);
        uint64_t passed = std::min<uint64_t>(s.run_left, rest);
        s.run_left -= static_cast<uint32_t>(passed);
        if (passed < rest) passed = skip_coded(s, passed, rest);
        if (passed < rest) return (row + 1) * pitch;
    }
    return rows * pitch;
}

}  // namespace files
