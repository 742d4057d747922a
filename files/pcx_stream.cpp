// files/pcx_stream.cpp -- reading a PCX picture's scan-line stream. A byte with both top bits set
// is a run: its low six bits count copies of the byte after it; any other byte is itself.
#include "files/pcx_stream.h"

#include <algorithm>
#include <cstring>

namespace files {
namespace {

// The next `count` bytes of the stream, into `out` when `kKeep` (else passed over); returns how
// many there were.
template <bool kKeep>
uint64_t advance(PcxStream& s, uint8_t* out, uint64_t count) {
    // First what is left of a run that went past the last call's end.
    uint64_t done = std::min<uint64_t>(s.run_left, count);
    if (kKeep) std::memset(out, s.run_value, done);
    s.run_left -= static_cast<uint32_t>(done);
    if (!s.coded) {
        const uint64_t n = std::min<uint64_t>(count - done, static_cast<uint64_t>(s.end - s.in));
        if (kKeep) std::memcpy(out + done, s.in, n);
        s.in += n;
        return done + n;
    }
    // The stream's ends in locals: the bytes written could alias them otherwise.
    const uint8_t* in = s.in;
    const uint8_t* const end = s.end;
    while (done < count && in < end) {
        const uint8_t b = *in++;
        if ((b & 0xC0) != 0xC0) {
            if (kKeep) out[done] = b;
            ++done;
            continue;
        }
        // A run whose value byte is missing is the end of a short file, not a run.
        if (in == end) break;
        const uint8_t value = *in++;
        const uint64_t n = b & 0x3F;
        const uint64_t used = std::min(n, count - done);
        if (kKeep) std::memset(out + done, value, used);
        done += used;
        if (used < n) {
            s.run_value = value;
            s.run_left = static_cast<uint32_t>(n - used);
        }
    }
    s.in = in;
    return done;
}

}  // namespace

size_t pcx_take(PcxStream& stream, uint8_t* out, size_t count) {
    return static_cast<size_t>(advance<true>(stream, out, count));
}

uint64_t pcx_skip(PcxStream& stream, uint64_t count) {
    return advance<false>(stream, nullptr, count);
}

}  // namespace files
