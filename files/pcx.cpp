// files/pcx.cpp -- the PCX reader: the header's kinds of picture (256 colours in one 8-bit plane,
// up to 16 colours in bit planes or packed pixels, 24-bit in three planes, 32-bit with alpha in
// four), raw or run-length coded rows, and where each kind keeps its colours.
#include "files/pcx.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "files/byte_reader.h"
#include "files/file_io.h"
#include "files/pcx_header.h"
#include "files/pcx_stream.h"
#include "files/picture_kind.h"
#include "files/true_colour.h"
#include "hw/picture_decoder.h"

namespace files {

namespace {

constexpr size_t kHeaderBytes = kPcxHeaderBytes;
constexpr size_t kPaletteBytes = kPcxPaletteBytes;
constexpr uint8_t kPaletteMarker = kPcxPaletteMarker;
constexpr int kWidth = hw::kScreenWidth;
constexpr int kHeight = hw::kScreenHeight;

// Where decoded rows go: `rows` rows of `pitch` bytes, each row's first min(width, pitch) pixels.
struct PixelTarget {
    uint8_t* data;
    size_t pitch;
    size_t rows;
    size_t size() const { return pitch * rows; }
};

PixelTarget canvas_target(hw::Canvas& canvas) {
    return {canvas.data(), static_cast<size_t>(kWidth), static_cast<size_t>(kHeight)};
}

enum class Kind {
    kIndexed8,    // 8 bits in one plane, the 256-colour palette at the end of the file
    kFewColours,  // 1 bit in 1 to 4 planes, or 2 or 4 bits in one: the header's palette
    kRgb,         // 8 bits in 3 planes (red, green, blue rows) or 4 (and alpha)
};

struct Layout {
    Kind kind;
    bool coded;  // run-length coded rows (encoding 1) or raw ones (0)
    int bits;    // per pixel and plane
    int planes;
    int width;
    int height;
    int bytes_per_line;  // of each plane's row
    std::array<uint8_t, 48> palette16;
};

// The picture's layout from its header; `file_bytes` is the size of the whole file.
std::optional<Layout> read_layout(std::span<const uint8_t> bytes, uint64_t file_bytes) {
    ByteReader reader(bytes);
    const PcxHeader h = read_pcx_header(reader);
    if (!reader.ok() || h.encoding > 1) return std::nullopt;
    const int bits = h.bits_per_pixel;
    const int planes = h.planes;
    Kind kind;
    if (bits == 8 && planes == 1) {
        kind = Kind::kIndexed8;
    } else if (bits == 8 && (planes == 3 || planes == 4)) {
        kind = Kind::kRgb;
    } else if ((bits == 1 && planes >= 1 && planes <= 4) ||
               ((bits == 2 || bits == 4) && planes == 1)) {
        kind = Kind::kFewColours;
    } else {
        return std::nullopt;
    }
    if (kind == Kind::kIndexed8 && file_bytes < kHeaderBytes + 1 + kPaletteBytes) {
        return std::nullopt;
    }
    if (h.x_max < h.x_min || h.y_max < h.y_min) return std::nullopt;
    const int width = h.x_max - h.x_min + 1;
    const int height = h.y_max - h.y_min + 1;
    const int bytes_per_line = h.bytes_per_line;
    if (bytes_per_line == 0 || bytes_per_line < (width * bits + 7) / 8) return std::nullopt;
    return Layout{kind, h.encoding == 1, bits, planes, width, height, bytes_per_line, h.palette16};
}

// Each plane's first `keep` bytes of each of the first `rows` rows go to `sink(row, planes)`;
// the rest of each row is passed over. Bytes the file does not hold are 0, and the rows after
// the one where the data ends are not given.
template <typename Sink>
void take_plane_rows(PcxStream& stream, const Layout& layout, int rows, size_t keep, Sink sink) {
    std::vector<uint8_t> buffer(keep * static_cast<size_t>(layout.planes));
    std::array<const uint8_t*, 4> plane{};
    for (int p = 0; p < layout.planes; ++p) plane[static_cast<size_t>(p)] = &buffer[keep * p];
    const uint64_t rest = static_cast<uint64_t>(layout.bytes_per_line) - keep;
    for (int row = 0; row < rows; ++row) {
        bool ended = false;
        for (int p = 0; p < layout.planes; ++p) {
            uint8_t* out = &buffer[keep * static_cast<size_t>(p)];
            const size_t got = ended ? 0 : pcx_take(stream, out, keep);
            std::memset(out + got, 0, keep - got);
            ended = ended || got < keep || pcx_skip(stream, rest) < rest;
        }
        sink(row, plane);
        if (ended) return;
    }
}

// A 256-colour picture's pixels: the first min(width, pitch) bytes of each row, the rest 0.
void decode_indexed8(PcxStream& stream, const Layout& layout, PixelTarget canvas) {
    const size_t rows = std::min(static_cast<size_t>(layout.height), canvas.rows);
    const size_t visible = std::min(static_cast<size_t>(layout.width), canvas.pitch);
    const uint64_t rest = static_cast<uint64_t>(layout.bytes_per_line) - visible;
    size_t filled = 0;  // bytes from the start that hold their rows
    for (size_t row = 0; row < rows; ++row) {
        uint8_t* out = canvas.data + row * canvas.pitch;
        const size_t got = pcx_take(stream, out, visible);
        std::memset(out + got, 0, canvas.pitch - got);
        filled += canvas.pitch;
        if (got < visible || pcx_skip(stream, rest) < rest) break;
    }
    std::memset(canvas.data + filled, 0, canvas.size() - filled);
}

// Up to 16 colours: a pixel's index has one bit from each plane (plane 0 the lowest), or all
// its bits side by side in one plane; the leftmost pixel in a byte's top bits.
void decode_few_colours(PcxStream& stream, const Layout& layout, PixelTarget canvas) {
    std::memset(canvas.data, 0, canvas.size());
    const int rows = static_cast<int>(std::min(static_cast<size_t>(layout.height), canvas.rows));
    const int visible = static_cast<int>(std::min(static_cast<size_t>(layout.width), canvas.pitch));
    const size_t keep = static_cast<size_t>((visible * layout.bits + 7) / 8);
    const int bits = layout.bits;
    const int planes = layout.planes;
    const unsigned mask = (1u << bits) - 1;
    take_plane_rows(
        stream, layout, rows, keep, [&](int row, const std::array<const uint8_t*, 4>& plane) {
            uint8_t* out = canvas.data + static_cast<size_t>(row) * canvas.pitch;
            for (int x = 0; x < visible; ++x) {
                const int bit = x * bits;
                const int shift = 8 - bits - bit % 8;
                unsigned index = 0;
                for (int p = 0; p < planes; ++p) {
                    index |= ((plane[static_cast<size_t>(p)][bit / 8] >> shift) & mask) << p;
                }
                out[x] = static_cast<uint8_t>(index);
            }
        });
}

// The colours of a picture of up to 16: the header's palette, or black and white for 1 bit in
// one plane. Entries past the picture's colours keep what they hold.
void few_colours_palette(const Layout& layout, hw::Palette& palette) {
    const int colours = 1 << (layout.bits * layout.planes);
    if (colours == 2) {
        std::fill_n(palette.begin(), 3, uint8_t{0});
        std::fill_n(palette.begin() + 3, 3, uint8_t{63});
        return;
    }
    for (size_t i = 0; i < static_cast<size_t>(colours) * 3; ++i) {
        palette[i] = static_cast<uint8_t>(layout.palette16[i] >> 2);
    }
}

// A 24-bit or 32-bit picture: its visible part as red, green, blue and alpha pixels (opaque
// without a fourth plane), to palette entries through the true-colour path (exact up to 255
// colours, reduced beyond; clear pixels 0, as in a PNG). Rows the file does not hold stay 0;
// `reduced` tells whether the colours were reduced. `file`, when given, holds the stream's bytes
// and gets back what has been read: a large picture's file is not held beside its pixels.
bool decode_rgb(PcxStream& stream, const Layout& layout, PixelTarget canvas, hw::Palette& palette,
                bool& reduced, hw::FileBytes* file) {
    const size_t keep = std::min(static_cast<size_t>(layout.width), canvas.pitch);
    const int visible = static_cast<int>(keep);
    const int shown_rows =
        static_cast<int>(std::min(static_cast<size_t>(layout.height), canvas.rows));
    const auto channels = static_cast<size_t>(layout.planes);
    hw::PictureBytes rgba(keep * 4 * static_cast<size_t>(shown_rows));
    int rows = 0;
    take_plane_rows(
        stream, layout, shown_rows, keep, [&](int row, const std::array<const uint8_t*, 4>& plane) {
            uint8_t* out = rgba.data() + static_cast<size_t>(row) * keep * 4;
            for (size_t x = 0; x < keep; ++x) {
                for (size_t c = 0; c < channels; ++c) out[x * 4 + c] = plane[c][x];
                if (channels == 3) out[x * 4 + 3] = 255;
            }
            rows = row + 1;
            if (file != nullptr) {
                file->release_before(static_cast<size_t>(stream.in - file->bytes().data()));
            }
        });
    if (file != nullptr) file->release_before(file->bytes().size());
    if (rows == 0) {
        // Nothing but the header: an empty picture, every entry black.
        std::memset(canvas.data, 0, canvas.size());
        palette.fill(0);
        reduced = false;
        return true;
    }
    hw::Picture indexed;
    const TrueColourResult result = index_true_colour_in_place(
        visible, rows, std::span(rgba.data(), keep * 4 * static_cast<size_t>(rows)), indexed,
        palette);
    if (!result.ok) return false;
    std::memset(canvas.data, 0, canvas.size());
    for (int y = 0; y < rows; ++y) {
        std::memcpy(canvas.data + static_cast<size_t>(y) * canvas.pitch,
                    indexed.pixels.data() + static_cast<size_t>(y) * keep, keep);
    }
    reduced = result.reduced;
    return true;
}

bool decode_indexed8_file(std::span<const uint8_t> bytes, const Layout& layout, PixelTarget canvas,
                          hw::Palette& palette) {
    // The standard layout: image data, the marker, the palette as the file's last 768 bytes.
    size_t palette_offset = bytes.size() - kPaletteBytes;
    const bool marker_before_last = bytes[palette_offset - 1] == kPaletteMarker;
    const size_t data_end = marker_before_last ? palette_offset - 1 : palette_offset;

    PcxStream stream{bytes.data() + kHeaderBytes, bytes.data() + data_end, layout.coded};
    decode_indexed8(stream, layout, canvas);

    // Some writers leave bytes after the palette; then the marker follows the image data, found
    // by passing over the rows below the canvas.
    if (!marker_before_last) {
        const uint64_t line = static_cast<uint64_t>(layout.bytes_per_line);
        const uint64_t total = line * static_cast<uint64_t>(layout.height);
        const uint64_t used = std::min<uint64_t>(layout.height, canvas.rows) * line;
        pcx_skip(stream, total - used);
        const auto image_end = static_cast<size_t>(stream.in - bytes.data());
        if (image_end < bytes.size() && bytes[image_end] == kPaletteMarker &&
            bytes.size() - image_end - 1 >= kPaletteBytes) {
            palette_offset = image_end + 1;
        }
    }

    // The file holds 8-bit values; the DAC takes 6 bits.
    for (size_t i = 0; i < kPaletteBytes; ++i) {
        palette[i] = static_cast<uint8_t>(bytes[palette_offset + i] >> 2);
    }
    return true;
}

// No picture the canvas can show comes near 64 MB; a device such as /dev/zero, or a huge file,
// must not take all memory (that ends the program and loses the unsaved sprite).
constexpr size_t kReadLimit = size_t{64} << 20;

bool decode_layout(std::span<const uint8_t> bytes, const std::optional<Layout>& layout,
                   PixelTarget canvas, hw::Palette& palette, bool* reduced,
                   hw::FileBytes* file = nullptr) {
    if (reduced != nullptr) *reduced = false;
    if (!layout) return false;
    switch (layout->kind) {
        case Kind::kIndexed8:
            return decode_indexed8_file(bytes, *layout, canvas, palette);
        case Kind::kFewColours: {
            PcxStream stream{bytes.data() + kHeaderBytes, bytes.data() + bytes.size(),
                             layout->coded};
            decode_few_colours(stream, *layout, canvas);
            few_colours_palette(*layout, palette);
            return true;
        }
        case Kind::kRgb: {
            PcxStream stream{bytes.data() + kHeaderBytes, bytes.data() + bytes.size(),
                             layout->coded};
            bool was_reduced = false;
            if (!decode_rgb(stream, *layout, canvas, palette, was_reduced, file)) return false;
            if (reduced != nullptr) *reduced = was_reduced;
            return true;
        }
    }
    return false;
}

// The whole picture; `file`, when given, holds `bytes` (see decode_rgb).
bool decode_pcx(std::span<const uint8_t> bytes, hw::FileBytes* file, hw::Picture& picture,
                hw::Palette& palette, bool* reduced) {
    const std::optional<Layout> layout = read_layout(bytes, bytes.size());
    if (!layout || !picture_fits(layout->width, layout->height)) return false;
    hw::Picture decoded;
    decoded.width = layout->width;
    decoded.height = layout->height;
    decoded.pixels.resize(static_cast<size_t>(decoded.width) * static_cast<size_t>(decoded.height));
    const PixelTarget target{decoded.pixels.data(), static_cast<size_t>(decoded.width),
                             static_cast<size_t>(decoded.height)};
    if (!decode_layout(bytes, layout, target, palette, reduced, file)) return false;
    picture = std::move(decoded);
    return true;
}

}  // namespace

bool decode_pcx(std::span<const uint8_t> bytes, hw::Canvas& canvas, hw::Palette& palette,
                bool* reduced) {
    return decode_layout(bytes, read_layout(bytes, bytes.size()), canvas_target(canvas), palette,
                         reduced);
}

bool decode_pcx(std::span<const uint8_t> bytes, hw::Picture& picture, hw::Palette& palette,
                bool* reduced) {
    return decode_pcx(bytes, nullptr, picture, palette, reduced);
}

bool decode_pcx(hw::FileBytes& file, hw::Picture& picture, hw::Palette& palette, bool* reduced) {
    return decode_pcx(file.bytes(), &file, picture, palette, reduced);
}

bool pcx_fits(std::span<const uint8_t> bytes) {
    const std::optional<Layout> layout = read_layout(bytes, bytes.size());
    return layout && picture_fits(layout->width, layout->height);
}

bool load_pcx(const char* name, hw::Canvas& canvas, hw::Palette& palette) {
    if (name == nullptr) return false;
    const auto bytes = read_whole_file(name, kReadLimit);
    if (!bytes) return false;
    auto picture = std::make_unique<hw::Canvas>();
    // A picture of a few colours sets only those entries; the others stay as they are.
    hw::Palette colours = palette;
    if (!decode_pcx(*bytes, *picture, colours)) return false;
    palette = colours;
    canvas = *picture;
    return true;
}

}  // namespace files
