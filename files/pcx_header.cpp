// files/pcx_header.cpp -- the PCX header's fields in their order in the file.
#include "files/pcx_header.h"

#include <algorithm>

#include "files/byte_writer.h"

namespace files {

namespace {

// The fields take 69 bytes (4 + 8 + 4 + 48 + 1 + 2 + 2); this byte and the filler bring the header
// to 128.
constexpr size_t kReservedBytes = 1;
constexpr size_t kFillerBytes = 58;

}  // namespace

PcxHeader read_pcx_header(ByteReader& reader) {
    PcxHeader h;
    h.manufacturer = reader.u8();
    h.version = reader.u8();
    h.encoding = reader.u8();
    h.bits_per_pixel = reader.u8();
    h.x_min = reader.i16();
    h.y_min = reader.i16();
    h.x_max = reader.i16();
    h.y_max = reader.i16();
    h.h_dpi = reader.u16();
    h.v_dpi = reader.u16();
    // Copies only what the span holds, so a shorter one would leave the remaining entries at their
    // default of zero.
    const std::span<const uint8_t> palette16 = reader.bytes(h.palette16.size());
    std::copy(palette16.begin(), palette16.end(), h.palette16.begin());
    reader.skip(kReservedBytes);
    h.planes = reader.u8();
    h.bytes_per_line = reader.u16();
    h.palette_info = reader.u16();
    reader.skip(kFillerBytes);
    return h;
}

// Must keep the same order and widths as read_pcx_header. Values go out unchecked, and
// bytes_per_line defaults to 0, which decode_pcx rejects, so set it first.
void write_pcx_header(std::vector<uint8_t>& out, const PcxHeader& h) {
    ByteWriter w(out);
    w.u8(h.manufacturer);
    w.u8(h.version);
    w.u8(h.encoding);
    w.u8(h.bits_per_pixel);
    w.i16(h.x_min);
    w.i16(h.y_min);
    w.i16(h.x_max);
    w.i16(h.y_max);
    w.u16(h.h_dpi);
    w.u16(h.v_dpi);
    w.bytes(h.palette16);
    // Holds offset 64, so that planes lands at 65.
    w.zeros(kReservedBytes);
    w.u8(h.planes);
    w.u16(h.bytes_per_line);
    w.u16(h.palette_info);
    w.zeros(kFillerBytes);
}

}  // namespace files
