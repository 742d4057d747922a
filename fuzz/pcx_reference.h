// fuzz/pcx_reference.h -- a second, deliberately plain decoding of PCX pictures, written from the
// reader's rules rather than from its code, for the fuzz target to compare against: refuse what
// cannot be such a picture; otherwise rows of planes x bytes_per_line bytes from one continuous
// stream (raw, or run-length coded), pad bytes dropped, the top-left 320 x 200 kept, a picture
// cut short completed with 0. A 256-colour picture's palette comes from the end of the file (or
// right after the image data when only there the 0x0C marker stands); a picture of up to 16
// colours takes the header's palette (black and white for 1 bit in one plane) and leaves the
// other entries alone. A 24-bit picture comes out as its red, green and blue pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "hw/video.h"

namespace fuzz {

// `rgb`, when given, takes a 24-bit or 32-bit picture (8 bits in 3 or 4 planes) as 320 x 200 red,
// green, blue and alpha pixels (alpha 255 with 3 planes, all 0 outside the picture) in place of the
// canvas and the palette.
inline bool reference_decode_pcx(std::span<const uint8_t> b, hw::Canvas& canvas,
                                 hw::Palette& palette, std::vector<uint8_t>* rgb = nullptr) {
    constexpr size_t kHeader = 128;
    constexpr size_t kPalette = 768;
    if (b.size() < kHeader) return false;
    auto s16 = [&](size_t at) {
        return static_cast<int16_t>(static_cast<uint16_t>(b[at] | (b[at + 1] << 8)));
    };
    auto u16 = [&](size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); };
    const int encoding = b[2], bits = b[3], planes = b[65];
    if (encoding != 0 && encoding != 1) return false;
    const bool indexed8 = bits == 8 && planes == 1;
    const bool few =
        (bits == 1 && planes >= 1 && planes <= 4) || ((bits == 2 || bits == 4) && planes == 1);
    const bool true_colour = bits == 8 && (planes == 3 || planes == 4);
    if (true_colour && rgb == nullptr) return false;
    if (!indexed8 && !few && !true_colour) return false;
    if (indexed8 && b.size() < kHeader + 1 + kPalette) return false;
    const int xmin = s16(4), ymin = s16(6), xmax = s16(8), ymax = s16(10);
    if (xmax < xmin || ymax < ymin) return false;
    const long width = static_cast<long>(xmax) - xmin + 1;
    const long height = static_cast<long>(ymax) - ymin + 1;
    const long bpl = u16(66);
    if (bpl == 0 || bpl < (width * bits + 7) / 8) return false;

    // A 256-colour picture's data ends where its palette block begins: at the 0x0C marker when
    // one stands before the last 768 bytes, else at those bytes.
    const bool marker = indexed8 && b[b.size() - kPalette - 1] == 0x0C;
    const size_t data_end = indexed8 ? b.size() - kPalette - (marker ? 1 : 0) : b.size();

    // Each stream byte, by its row and its place in the row, into rows x planes x bytes_per_line.
    const long line = bpl * planes;
    const long total = line * height;
    const long kept_rows = height < hw::kScreenHeight ? height : hw::kScreenHeight;
    const long kept_bytes = bpl < 320 ? bpl : 320;
    std::vector<uint8_t> rows(static_cast<size_t>(kept_rows * planes * kept_bytes), 0);
    long done = 0;
    auto put = [&](uint8_t v) {
        const long row = done / line, plane = done % line / bpl, col = done % bpl;
        if (row < kept_rows && col < kept_bytes) {
            rows[static_cast<size_t>((row * planes + plane) * kept_bytes + col)] = v;
        }
        ++done;
    };
    size_t at = kHeader;
    while (done < total && at < data_end) {
        const uint8_t c = b[at++];
        if (encoding == 1 && (c & 0xC0) == 0xC0) {
            if (at >= data_end) break;
            const uint8_t v = b[at++];
            for (int n = c & 0x3F; n > 0 && done < total; --n) put(v);
        } else {
            put(c);
        }
    }

    if (true_colour) {
        rgb->assign(static_cast<size_t>(hw::kCanvasBytes) * 4, 0);
        for (long y = 0; y < kept_rows; ++y) {
            for (long x = 0; x < width && x < hw::kScreenWidth; ++x) {
                for (int c = 0; c < 4; ++c) {
                    (*rgb)[static_cast<size_t>((y * hw::kScreenWidth + x) * 4 + c)] =
                        c < planes ? rows[static_cast<size_t>((y * planes + c) * kept_bytes + x)]
                                   : uint8_t{255};
                }
            }
        }
        return true;
    }
    canvas.fill(0);
    for (long y = 0; y < kept_rows; ++y) {
        for (long x = 0; x < width && x < hw::kScreenWidth; ++x) {
            int index = 0;
            for (int p = 0; p < planes; ++p) {
                const long bit = x * bits;  // from the top bit of the plane's first byte
                const uint8_t byte =
                    rows[static_cast<size_t>((y * planes + p) * kept_bytes + bit / 8)];
                index |= ((byte >> (8 - bits - bit % 8)) & ((1 << bits) - 1)) << p;
            }
            canvas[static_cast<size_t>(y * hw::kScreenWidth + x)] = static_cast<uint8_t>(index);
        }
    }

    if (few) {
        const int colours = 1 << (bits * planes);
        for (int i = 0; i < colours * 3; ++i) {
            palette[static_cast<size_t>(i)] =
                colours == 2 ? static_cast<uint8_t>(i < 3 ? 0 : 63)
                             : static_cast<uint8_t>(b[16 + static_cast<size_t>(i)] >> 2);
        }
        return true;
    }
    size_t palette_at = b.size() - kPalette;
    if (!marker && at < b.size() && b[at] == 0x0C && b.size() - at - 1 >= kPalette) {
        palette_at = at + 1;
    }
    for (size_t i = 0; i < kPalette; ++i) palette[i] = static_cast<uint8_t>(b[palette_at + i] >> 2);
    return true;
}

}  // namespace fuzz
