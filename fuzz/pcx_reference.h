// fuzz/pcx_reference.h -- a second, deliberately plain decoding of PCX pictures, written from the
// reader's rules rather than from its code, for the fuzz target to compare against: refuse what
// cannot be such a picture; otherwise rows of bytes_per_line bytes from one continuous run-length
// stream, pad bytes dropped, the top-left 320 x 200 kept, a picture cut short completed with 0,
// and the palette from the end of the file (or right after the image data when only there the
// 0x0C marker stands).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "hw/video.h"

namespace fuzz {

inline bool reference_decode_pcx(std::span<const uint8_t> b, hw::Canvas& canvas,
                                 hw::Palette& palette) {
    constexpr size_t kHeader = 128;
    constexpr size_t kPalette = 768;
    if (b.size() < kHeader + 1 + kPalette) return false;
    auto s16 = [&](size_t at) {
        return static_cast<int16_t>(static_cast<uint16_t>(b[at] | (b[at + 1] << 8)));
    };
    auto u16 = [&](size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); };
    if (b[3] != 8 || b[65] != 1) return false;
    const int xmin = s16(4), ymin = s16(6), xmax = s16(8), ymax = s16(10);
    if (xmax < xmin || ymax < ymin) return false;
    const long width = static_cast<long>(xmax) - xmin + 1;
    const long height = static_cast<long>(ymax) - ymin + 1;
    const long bpl = u16(66);
    if (bpl == 0 || bpl < width) return false;

    // The image data ends where the palette block begins: at its 0x0C marker when one stands
    // before the last 768 bytes, else at those bytes.
    const bool marker = b[b.size() - kPalette - 1] == 0x0C;
    const size_t data_end = b.size() - kPalette - (marker ? 1 : 0);
    canvas.fill(0);
    const long total = bpl * height;
    long done = 0;
    size_t at = kHeader;
    auto put = [&](uint8_t v) {
        const long row = done / bpl, col = done % bpl;
        if (col < width && col < hw::kScreenWidth && row < hw::kScreenHeight) {
            canvas[static_cast<size_t>(row * hw::kScreenWidth + col)] = v;
        }
        ++done;
    };
    while (done < total && at < data_end) {
        const uint8_t c = b[at++];
        if ((c & 0xC0) == 0xC0) {
            if (at >= data_end) break;
            const uint8_t v = b[at++];
            for (int n = c & 0x3F; n > 0 && done < total; --n) put(v);
        } else {
            put(c);
        }
    }

    size_t palette_at = b.size() - kPalette;
    if (!marker && at < b.size() && b[at] == 0x0C && b.size() - at - 1 >= kPalette) {
        palette_at = at + 1;
    }
    for (size_t i = 0; i < kPalette; ++i) palette[i] = static_cast<uint8_t>(b[palette_at + i] >> 2);
    return true;
}

}  // namespace fuzz
