// files/pcx_stream.h -- the byte stream of a PCX picture's scan lines, raw or run-length coded:
// one continuous stream from offset 128, in which a run may carry on into the next line.
#pragma once

#include <cstddef>
#include <cstdint>

namespace files {

struct PcxStream {
    const uint8_t* in = nullptr;   // next byte of the file to read
    const uint8_t* end = nullptr;  // end of the picture's data in the file
    bool coded = true;             // run-length coded (encoding 1) or raw bytes (encoding 0)
    uint8_t run_value = 0;         // a run that went past the last byte taken or skipped
    uint32_t run_left = 0;
};

// The next `count` bytes of the stream into `out`; returns how many there were (fewer only
// where the data ends). Nothing past out[count) is written.
size_t pcx_take(PcxStream& stream, uint8_t* out, size_t count);

// Passes over the next `count` bytes of the stream; returns how many there were.
uint64_t pcx_skip(PcxStream& stream, uint64_t count);

}  // namespace files
