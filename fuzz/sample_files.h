// fuzz/sample_files.h -- well-formed files of every kind the editor reads, built in memory: the
// seed corpus tool, the editor fuzzer's scratch folder and the bad-input tests start from these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

inline void put_le16(std::vector<uint8_t>& bytes, size_t at, int value) {
    bytes[at] = static_cast<uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}
inline void append_le16(std::vector<uint8_t>& bytes, int value) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}
inline int get_le16(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)));
}

// A picture's pixel at (x, y): every byte value occurs, runs occur on the right half.
inline uint8_t sample_pixel(int x, int y) {
    if (x >= 40) return static_cast<uint8_t>(y * 3);
    return static_cast<uint8_t>(x * 7 + y * 13);
}
// A palette of 8-bit values that cover 0..255.
inline uint8_t sample_palette_byte(int i) {
    return static_cast<uint8_t>(i * 11 + 3);
}

// PCX header fields and the picture's layout.
struct PcxLayout {
    int width = 64;
    int height = 40;
    int xmin = 0;
    int ymin = 0;
    int bytes_per_line = -1;  // -1: the width rounded up to even, as the format asks
    uint8_t version = 5;
    uint8_t bits_per_pixel = 8;
    uint8_t planes = 1;
    bool palette_marker = true;  // the 0x0C before the 768 palette bytes
};

inline constexpr size_t kPcxHeaderBytes = 128;
inline constexpr size_t kPcxPaletteBytes = 768;

inline std::vector<uint8_t> pcx_header(const PcxLayout& layout) {
    std::vector<uint8_t> h(kPcxHeaderBytes, 0);
    const int bpl = layout.bytes_per_line >= 0 ? layout.bytes_per_line : (layout.width + 1) & ~1;
    h[0] = 0x0A;
    h[1] = layout.version;
    h[2] = 1;  // run-length coding
    h[3] = layout.bits_per_pixel;
    put_le16(h, 4, layout.xmin);
    put_le16(h, 6, layout.ymin);
    put_le16(h, 8, layout.xmin + layout.width - 1);
    put_le16(h, 10, layout.ymin + layout.height - 1);
    put_le16(h, 12, 72);
    put_le16(h, 14, 72);
    h[65] = layout.planes;
    put_le16(h, 66, bpl);
    put_le16(h, 68, 1);
    return h;
}

// Run-length codes one stored row; runs never cross the row's end.
inline void pcx_encode_row(const std::vector<uint8_t>& row, std::vector<uint8_t>& out) {
    size_t i = 0;
    while (i < row.size()) {
        size_t run = 1;
        while (i + run < row.size() && run < 63 && row[i + run] == row[i]) ++run;
        if (run > 1 || (row[i] & 0xC0) == 0xC0) {
            out.push_back(static_cast<uint8_t>(0xC0 | run));
        }
        out.push_back(row[i]);
        i += run;
    }
}

// The decoded rows (bytes_per_line each, pad bytes 0) of a picture drawn with sample_pixel.
inline std::vector<std::vector<uint8_t>> pcx_rows(const PcxLayout& layout) {
    const int bpl = layout.bytes_per_line >= 0 ? layout.bytes_per_line : (layout.width + 1) & ~1;
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < layout.height; ++y) {
        std::vector<uint8_t> row(static_cast<size_t>(bpl), 0);
        for (int x = 0; x < bpl && x < layout.width; ++x)
            row[static_cast<size_t>(x)] = sample_pixel(x, y);
        rows.push_back(row);
    }
    return rows;
}

inline std::vector<uint8_t> pcx_palette_block(bool marker) {
    std::vector<uint8_t> out;
    if (marker) out.push_back(0x0C);
    for (int i = 0; i < static_cast<int>(kPcxPaletteBytes); ++i)
        out.push_back(sample_palette_byte(i));
    return out;
}

// A whole, well-formed PCX file.
inline std::vector<uint8_t> make_pcx(const PcxLayout& layout = {}) {
    std::vector<uint8_t> file = pcx_header(layout);
    for (const auto& row : pcx_rows(layout)) pcx_encode_row(row, file);
    const std::vector<uint8_t> palette = pcx_palette_block(layout.palette_marker);
    file.insert(file.end(), palette.begin(), palette.end());
    return file;
}

// One frame of a sprite file.
struct SampleFrame {
    int16_t rx = 0, ry = 0, width = 0, height = 0, hx1 = 0, hy1 = 0, hx2 = 0, hy2 = 0;
    std::vector<uint8_t> pixels;  // written as they are (need not be width * height bytes)
};

inline constexpr char kSampleSpriteMagic[] = "TALVORNsprite";

inline std::vector<uint8_t> make_sprite_file(const std::vector<SampleFrame>& frames, int count) {
    std::vector<uint8_t> file(kSampleSpriteMagic, kSampleSpriteMagic + 13);
    for (uint8_t b : {0, 0, 1, 5, 0}) file.push_back(b);
    append_le16(file, count);
    for (const SampleFrame& f : frames) {
        for (int16_t v : {f.rx, f.ry, f.width, f.height, f.hx1, f.hy1, f.hx2, f.hy2})
            append_le16(file, v);
        file.insert(file.end(), f.pixels.begin(), f.pixels.end());
    }
    return file;
}

inline SampleFrame sample_frame(int16_t width, int16_t height, int seed) {
    SampleFrame f;
    f.rx = static_cast<int16_t>(-seed);
    f.ry = static_cast<int16_t>(seed * 2);
    f.width = width;
    f.height = height;
    f.hx1 = 1;
    f.hy1 = 2;
    f.hx2 = static_cast<int16_t>(width - 2);
    f.hy2 = static_cast<int16_t>(height - 1);
    for (int i = 0; i < width * height; ++i) f.pixels.push_back(static_cast<uint8_t>(i * 5 + seed));
    return f;
}

// Two frames, 5 x 3 and 4 x 6.
inline std::vector<uint8_t> make_two_frame_sprite() {
    return make_sprite_file({sample_frame(5, 3, 1), sample_frame(4, 6, 2)}, 2);
}

inline std::vector<uint8_t> make_palette_file() {
    std::vector<uint8_t> file;
    for (int i = 0; i < 768; ++i) file.push_back(static_cast<uint8_t>((i * 7) % 64));
    return file;
}

inline std::vector<uint8_t> make_raw_image(int16_t width, int16_t height, size_t pixel_bytes) {
    std::vector<uint8_t> file;
    append_le16(file, width);
    append_le16(file, height);
    for (size_t i = 0; i < pixel_bytes; ++i) file.push_back(static_cast<uint8_t>(i * 3 + 1));
    return file;
}

// A 6 x 2 sheet of two frames side by side at scale 1 (3 x 2 and 2 x 2, a column of 0 between)
// and the description the sprite tool reads with it.
inline constexpr int kSampleSheetWidth = 6;
inline constexpr int kSampleSheetHeight = 2;
inline std::vector<uint8_t> sample_sheet_pixels() {
    return {1, 2, 3, 0, 7, 8, 4, 5, 6, 0, 9, 10};
}
inline constexpr char kSampleSheetJson[] = R"({
  "frames": [
    {"frame": {"x": 0, "y": 0, "w": 3, "h": 2}, "rx": -1, "ry": 2, "width": 3, "height": 2,
     "hitboxCorners": {"hx1": 0, "hy1": 0, "hx2": 2, "hy2": 1}, "empty": false,
     "anchor": {"x": 1, "y": -2}, "rotated": false},
    {"frame": {"x": 4, "y": 0, "w": 2, "h": 2}, "rx": 0, "ry": 0, "width": 2, "height": 2,
     "hitboxCorners": {"hx1": 1, "hy1": 1, "hx2": 1, "hy2": 1}, "empty": false,
     "sourceSize": {"w": 2, "h": 2}}
  ],
  "meta": {"scale": 1, "size": {"w": 6, "h": 2}, "frameCount": 2, "note": "\u00e9\n", "f": 1.5e3}
}
)";

}  // namespace fuzz
