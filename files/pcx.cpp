// files/pcx.cpp -- the PCX reader: 8-bit single-plane pictures, run-length coded rows, the
// 256-colour palette at the end of the file.
#include "files/pcx.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>

#include "files/byte_reader.h"
#include "files/file_io.h"
#include "files/pcx_header.h"

namespace files {

namespace {

constexpr size_t kHeaderBytes = kPcxHeaderBytes;
constexpr size_t kPaletteBytes = kPcxPaletteBytes;
constexpr uint8_t kPaletteMarker = kPcxPaletteMarker;

// Decodes the run-length coded rows starting at offset 128, up to `data_end`, as one
// continuous stream of rows of `bytes_per_line` bytes (a run may carry on into the next row).
// Only the first `width` bytes of a row are pixels; only the part on the canvas is kept.
// Returns the offset just past the last byte the picture used.
size_t decode_rows(std::span<const uint8_t> bytes, size_t data_end, int width, int height,
                   int bytes_per_line, hw::Canvas& canvas) {
    const auto line = static_cast<uint64_t>(bytes_per_line);
    const uint64_t total = static_cast<uint64_t>(height) * line;
    const auto visible_width = static_cast<uint64_t>(std::min(width, hw::kScreenWidth));
    const auto visible_rows = static_cast<uint64_t>(hw::kScreenHeight);
    const uint8_t* in = bytes.data();
    uint64_t position = 0;  // decoded bytes so far: row * line + column while row is on the canvas
    uint64_t row = 0;
    uint64_t column = 0;
    size_t offset = kHeaderBytes;
    while (position < total && offset < data_end) {
        if (row >= visible_rows) {
            // Below the canvas: the rest of the stream only advances the position.
            uint8_t value = in[offset++];
            uint64_t count = 1;
            if ((value & 0xC0) == 0xC0) {
                count = value & 0x3F;
                if (offset >= data_end) break;
                ++offset;
            }
            position += std::min(count, total - position);
            continue;
        }
        uint8_t* out = canvas.data() + row * hw::kScreenWidth;
        // Single bytes, the common case in busy parts of a picture, up to the next run or the
        // row's end: first the pixels on the canvas, then any beyond it and the pad bytes.
        {
            const uint8_t* from = in + offset;
            const auto limit =
                static_cast<size_t>(std::min<uint64_t>(line - column, data_end - offset));
            const size_t on_canvas =
                column < visible_width
                    ? static_cast<size_t>(std::min<uint64_t>(limit, visible_width - column))
                    : 0;
            uint8_t* to = out + std::min(column, visible_width);
            size_t i = 0;
            // Eight bytes at a time while none of them starts a run (top two bits set).
            constexpr uint64_t kTopBits = 0x8080808080808080u;
            while (i + 8 <= on_canvas) {
                uint64_t word;
                std::memcpy(&word, from + i, 8);
                if ((word & (word << 1) & kTopBits) != 0) break;
                std::memcpy(to + i, &word, 8);
                i += 8;
            }
            for (; i < on_canvas && (from[i] & 0xC0) != 0xC0; ++i) to[i] = from[i];
            if (i == on_canvas) {
                while (i < limit && (from[i] & 0xC0) != 0xC0) ++i;
            }
            offset += i;
            column += i;
            position += i;
        }
        if (column < line && offset < data_end) {
            uint64_t count = in[offset++] & 0x3F;
            // A run whose value byte is missing is the end of a short file, not a run of 255.
            if (offset >= data_end) break;
            const uint8_t value = in[offset++];
            count = std::min(count, total - position);
            position += count;
            // The run as spans within rows, from this row on, until it ends or leaves the canvas.
            while (count > 0 && row < visible_rows) {
                const uint64_t span = std::min(count, line - column);
                if (column < visible_width) {
                    std::memset(canvas.data() + row * hw::kScreenWidth + column, value,
                                static_cast<size_t>(std::min(span, visible_width - column)));
                }
                column += span;
                count -= span;
                if (column == line) {
                    column = 0;
                    ++row;
                }
            }
        }
        if (column == line) {
            column = 0;
            ++row;
        }
    }
    return offset;
}

}  // namespace

bool decode_pcx(std::span<const uint8_t> bytes, hw::Canvas& canvas, hw::Palette& palette) {
    if (bytes.size() < kHeaderBytes + 1 + kPaletteBytes) return false;
    ByteReader reader(bytes);
    const PcxHeader h = read_pcx_header(reader);
    if (!reader.ok()) return false;
    if (h.bits_per_pixel != 8 || h.planes != 1) return false;
    if (h.x_max < h.x_min || h.y_max < h.y_min) return false;
    const int width = h.x_max - h.x_min + 1;
    const int height = h.y_max - h.y_min + 1;
    const int bytes_per_line = h.bytes_per_line;
    if (bytes_per_line == 0 || bytes_per_line < width) return false;

    // The standard layout: image data, the marker, the palette as the file's last 768 bytes.
    size_t palette_offset = bytes.size() - kPaletteBytes;
    const bool marker_before_last = bytes[palette_offset - 1] == kPaletteMarker;
    const size_t data_end = marker_before_last ? palette_offset - 1 : palette_offset;

    canvas.fill(0);
    const size_t image_end = decode_rows(bytes, data_end, width, height, bytes_per_line, canvas);

    // Some writers leave bytes after the palette; then the marker follows the image data.
    if (!marker_before_last && image_end < bytes.size() && bytes[image_end] == kPaletteMarker &&
        bytes.size() - image_end - 1 >= kPaletteBytes) {
        palette_offset = image_end + 1;
    }

    // The file holds 8-bit values; the DAC takes 6 bits.
    for (size_t i = 0; i < kPaletteBytes; ++i) {
        palette[i] = static_cast<uint8_t>(bytes[palette_offset + i] >> 2);
    }
    return true;
}

bool load_pcx(const char* name, hw::Canvas& canvas, hw::Palette& palette) {
    if (name == nullptr) return false;
    // No picture the canvas can show comes near 64 MB; a device such as /dev/zero, or a huge
    // file, must not take all memory (that ends the program and loses the unsaved sprite).
    const auto bytes = read_whole_file(name, size_t{64} << 20);
    if (!bytes) return false;
    auto picture = std::make_unique<hw::Canvas>();
    hw::Palette colours{};
    if (!decode_pcx(*bytes, *picture, colours)) return false;
    palette = colours;
    canvas = *picture;
    return true;
}

}  // namespace files
