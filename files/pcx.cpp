// files/pcx.cpp -- the PCX reader: 8-bit single-plane pictures, run-length coded rows, the
// 256-colour palette at the end of the file.
#include "files/pcx.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include "files/file_io.h"

namespace files {

namespace {

constexpr size_t kHeaderBytes = 128;
constexpr size_t kPaletteBytes = 768;
constexpr uint8_t kPaletteMarker = 0x0C;  // the byte that precedes a 256-colour palette

int16_t read_i16(std::span<const uint8_t> bytes, size_t offset) {
    return static_cast<int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

uint16_t read_u16(std::span<const uint8_t> bytes, size_t offset) {
    return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// Decodes the run-length coded rows starting at offset 128, up to `data_end`, as one
// continuous stream of rows of `bytes_per_line` bytes. Only the first `width` bytes of a row
// are pixels; only the part on the canvas is kept. Returns the offset just past the last byte
// the picture used.
size_t decode_rows(std::span<const uint8_t> bytes, size_t data_end, int width, int height,
                   int bytes_per_line, hw::Canvas& canvas) {
    const uint64_t total = static_cast<uint64_t>(height) * static_cast<uint64_t>(bytes_per_line);
    const int visible_width = std::min(width, hw::kScreenWidth);
    uint64_t position = 0;  // decoded bytes so far
    size_t offset = kHeaderBytes;
    while (position < total && offset < data_end) {
        uint8_t value = bytes[offset++];
        uint64_t count = 1;
        if ((value & 0xC0) == 0xC0) {
            count = value & 0x3F;
            // A run whose value byte is missing is the end of a short file, not a run of 255.
            if (offset >= data_end) break;
            value = bytes[offset++];
        }
        count = std::min(count, total - position);
        for (uint64_t i = 0; i < count; ++i, ++position) {
            const uint64_t row = position / static_cast<uint64_t>(bytes_per_line);
            if (row >= static_cast<uint64_t>(hw::kScreenHeight)) {
                // Below the canvas: the rest of the run only advances the stream.
                position += count - i;
                break;
            }
            const uint64_t column = position % static_cast<uint64_t>(bytes_per_line);
            if (column < static_cast<uint64_t>(visible_width)) {
                canvas[row * hw::kScreenWidth + column] = value;
            }
        }
    }
    return offset;
}

}  // namespace

bool decode_pcx(std::span<const uint8_t> bytes, hw::Canvas& canvas, hw::Palette& palette) {
    if (bytes.size() < kHeaderBytes + 1 + kPaletteBytes) return false;
    const uint8_t bits_per_pixel = bytes[3];
    const uint8_t planes = bytes[65];
    if (bits_per_pixel != 8 || planes != 1) return false;
    const int16_t x_min = read_i16(bytes, 4);
    const int16_t y_min = read_i16(bytes, 6);
    const int16_t x_max = read_i16(bytes, 8);
    const int16_t y_max = read_i16(bytes, 10);
    if (x_max < x_min || y_max < y_min) return false;
    const int width = x_max - x_min + 1;
    const int height = y_max - y_min + 1;
    const int bytes_per_line = read_u16(bytes, 66);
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

void load_pcx(const char* name, hw::Canvas& canvas) {
    if (name == nullptr) return;
    const auto bytes = read_whole_file(name);
    if (!bytes) return;
    auto picture = std::make_unique<hw::Canvas>();
    hw::Palette palette{};
    if (!decode_pcx(*bytes, *picture, palette)) return;
    // The new colours are on screen before the picture is.
    hw::current_palette = palette;
    hw::put_palette(hw::current_palette);
    canvas = *picture;
}

}  // namespace files
