// files/pcx_stream.h -- the byte stream of a PCX picture's scan lines, raw or run-length coded:
// one continuous stream from offset 128, in which a run may carry on into the next line.
#pragma once

#include <cstddef>
#include <cstdint>

namespace files {

// Where a destination may be written past the bytes asked for (see pcx_take).
inline constexpr size_t kPcxTakeSlack = 64;

struct PcxStream {
    const uint8_t* in = nullptr;   // next byte of the file to read
    const uint8_t* end = nullptr;  // end of the picture's data in the file
    bool coded = true;             // run-length coded (encoding 1) or raw bytes (encoding 0)
    uint8_t run_value = 0;         // a run that went past the last byte taken or skipped
    uint32_t run_left = 0;
};

// The next `count` bytes of the stream into `out`; returns how many there were (fewer only
// where the data ends). Bytes out[returned .. count + kPcxTakeSlack) may be overwritten: the
// destination must have that room.
size_t pcx_take(PcxStream& stream, uint8_t* out, size_t count);

// The same bytes as pcx_take gives, written exactly: nothing past out[count).
size_t pcx_take_exact(PcxStream& stream, uint8_t* out, size_t count);

// Passes over the next `count` bytes of the stream; returns how many there were.
uint64_t pcx_skip(PcxStream& stream, uint64_t count);

// Rows of a picture, each `line` bytes of the stream: of each of the next `rows`, the first
// `keep` bytes go to out + row * pitch (keep <= pitch), the rest of it is passed over, and the
// row's bytes [keep, pitch) are cleared. Returns how many bytes from `out` hold their rows:
// rows * pitch, or fewer where the data ends (a row cut short keeps what it got). Bytes past
// those may be overwritten up to the last row's `keep` plus kPcxTakeSlack: a row may write ahead
// into the one below it, which is written after it.
size_t pcx_take_rows(PcxStream& stream, uint8_t* out, size_t pitch, size_t keep, uint64_t line,
                     size_t rows);

}  // namespace files
