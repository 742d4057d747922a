// platform/sdl/simple_pictures.cpp -- BMP, TGA and QOI of the true-colour kinds decoded straight
// into the picture's RGBA rows: every BMP of 15 to 32 bits without run lengths (masks taken as
// SDL2's loader takes them, pixels converted as SDL converts its surface), TGA of 15 to 32 bits
// with or without run lengths, every QOI; and palette BMPs in run lengths into their indices.
// Other palette pictures stay with SDL2_image.
#include "platform/sdl/simple_pictures.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace sdl_pictures {

namespace {

constexpr uint32_t kMaxSide = 16384;

uint32_t le16(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8);
}
uint32_t le32(const uint8_t* p) {
    return le16(p) | (le16(p + 2) << 16);
}
uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool start_picture(hw::DecodedPicture& picture, uint32_t width, uint32_t height,
                   bool indexed = false) {
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.indexed = indexed;
    picture.pixels.resize(std::size_t{width} * height * (indexed ? 1 : 4));
    return true;
}

bool refuse(hw::DecodedPicture& picture) {
    picture.pixels = {};
    return false;
}

// A row of pixels of an SDL pixel format as RGBA, as SDL converts a surface of that format: the
// plain byte orders directly, the others by SDL itself.
bool row_to_rgba(uint32_t format, const uint8_t* in, uint32_t width, uint8_t* out) {
    if (format == SDL_PIXELFORMAT_BGR24 || format == SDL_PIXELFORMAT_BGRA32) {
        const std::size_t bytes = SDL_BYTESPERPIXEL(format);
        for (uint32_t x = 0; x < width; ++x, in += bytes, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = bytes == 4 ? in[3] : 255;
        }
        return true;
    }
    const int w = static_cast<int>(width);
    return SDL_ConvertPixels(w, 1, format, in, w * SDL_BYTESPERPIXEL(format),
                             SDL_PIXELFORMAT_RGBA32, out, w * 4) == 0;
}

// The BMP's masks as SDL2's own loader takes them: the defaults for plain rows (with alpha in a
// 32-bit picture, judged afterwards), those after the first 40 bytes of the info header for bit
// fields (an alpha mask only from a header of 56 bytes or more; none from OS/2's 64-byte one),
// and none at all for BI_ALPHABITFIELDS, which SDL does not read. Nothing when the masks lie
// past the end of the file.
struct BmpMasks {
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;
    uint32_t alpha = 0;
    bool alpha_judged = false;  // zero alpha everywhere means opaque
};

std::optional<BmpMasks> bmp_masks(std::span<const uint8_t> bytes, uint32_t header, uint32_t bits,
                                  uint32_t compression) {
    BmpMasks m;
    if (compression == 0) {
        if (bits == 15 || bits == 16) {
            m = {0x7C00, 0x03E0, 0x001F, 0, false};
        } else if (bits == 24) {
            m = {0xFF0000, 0xFF00, 0xFF, 0, false};
        } else {
            m = {0xFF0000, 0xFF00, 0xFF, 0xFF000000, true};
        }
    } else if (compression == 3 && header != 64) {
        const std::size_t masks_end = header >= 56 ? 70 : 66;
        if (bytes.size() < masks_end) return std::nullopt;
        m.red = le32(bytes.data() + 54);
        m.green = le32(bytes.data() + 58);
        m.blue = le32(bytes.data() + 62);
        if (header >= 56) m.alpha = le32(bytes.data() + 66);
    }
    return m;
}

// A palette BMP in run lengths (RLE8, or RLE4 of two indices a byte) as SDL2's loader reads it
// into its 8-bit surface, whatever the bits a pixel: rows from the bottom whatever the height's
// sign, what goes past the end of a row going on into the next one in memory (the row below),
// its padding unseen; what lies outside the picture is dropped. Without the end-of-picture code
// it is refused. The palette has the entries the header says (256 for none or too many), with
// white for those past the end of the file. The rows are cleared only as the runs come to them,
// so that a small file that claims a large picture takes no memory before its refusal.
bool read_bmp_run_lengths(const hw::PictureSource& source, uint32_t width, uint32_t rows, bool rle8,
                          hw::DecodedPicture& picture) {
    const std::span<const uint8_t> bytes = source.bytes;
    const uint8_t* b = bytes.data();
    const uint32_t header = le32(b + 14);
    const uint32_t used = le32(b + 46);
    const uint32_t colours = used == 0 || used > 256 ? 256 : used;
    picture.colours.assign(std::size_t{colours} * 3, 255);
    for (std::size_t i = 0; i < std::size_t{colours} * 3; ++i) {
        // Blue, green, red and a byte unused, an entry.
        const std::size_t at = 14 + std::size_t{header} + i / 3 * 4 + 2 - i % 3;
        if (at < bytes.size()) picture.colours[i] = b[at];
    }
    if (!start_picture(picture, width, rows, true)) return refuse(picture);
    uint8_t* pixels = picture.pixels.data();
    const int64_t pitch = (int64_t{width} + 3) & ~int64_t{3};
    const int64_t end = pitch * rows;
    int64_t row_at = end - pitch;
    int64_t ofs = 0;
    uint32_t cleared_from = rows;
    const auto clear_down_to = [&](int64_t address) {
        const int64_t row = address < 0 ? 0 : address / pitch;
        for (; cleared_from > row; --cleared_from) {
            std::memset(pixels + std::size_t{cleared_from - 1} * width, 0, width);
        }
    };
    const auto put = [&](uint8_t index) {
        const int64_t at = row_at + ofs++;
        if (at >= 0 && at < end && at % pitch < width) {
            pixels[static_cast<std::size_t>(at / pitch) * width + at % pitch] = index;
        }
    };
    std::size_t at = le32(b + 10);
    const auto next = [&](uint8_t& value) {
        if (at >= bytes.size()) return false;
        value = b[at++];
        return true;
    };
    std::size_t given_back = at;
    clear_down_to(row_at);
    for (uint8_t count = 0, code = 0;;) {
        if (!next(count)) return refuse(picture);
        if (at - given_back >= (std::size_t{1} << 16)) {
            source.read_past(at);
            given_back = at;
        }
        uint8_t pair = 0;
        if (count != 0) {
            if (!next(pair)) return refuse(picture);
            if (row_at + ofs >= end || row_at + ofs + count <= 0) {
                ofs += count;  // all of it outside the picture
                continue;
            }
            for (int i = 0; i < count; ++i) {
                put(rle8 ? pair : i % 2 == 0 ? pair >> 4 : pair & 0x0F);
            }
            continue;
        }
        if (!next(code)) return refuse(picture);
        if (code == 0) {  // end of the row
            ofs = 0;
            row_at -= pitch;
            clear_down_to(row_at);
        } else if (code == 1) {  // end of the picture
            break;
        } else if (code == 2) {  // a move right and up
            uint8_t step = 0;
            if (!next(step)) return refuse(picture);
            ofs += step;
            if (!next(step)) return refuse(picture);
            row_at -= step * pitch;
            clear_down_to(row_at);
        } else {  // indices as they are, to an even byte
            for (int i = 0; i < code; ++i) {
                if ((rle8 || i % 2 == 0) && !next(pair)) return refuse(picture);
                put(rle8 ? pair : i % 2 == 0 ? pair >> 4 : pair & 0x0F);
            }
            const bool padded = rle8 ? (code & 1) != 0 : (((code + 1) >> 1) & 1) != 0;
            if (padded && !next(pair)) return refuse(picture);
        }
    }
    clear_down_to(-1);
    source.read_past(at);
    return true;
}

}  // namespace

std::optional<bool> read_bmp_rgba(const hw::PictureSource& source, hw::DecodedPicture& picture) {
    const std::span<const uint8_t> bytes = source.bytes;
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
    const uint8_t* b = bytes.data();
    const uint32_t data_at = le32(b + 10);
    const uint32_t header = le32(b + 14);
    int32_t width = 0;
    int32_t height = 0;
    uint32_t bits = 0;
    uint32_t compression = 0;
    if (header == 12) {  // OS/2's: sizes of 16 bits, rows always bottom up
        width = static_cast<int32_t>(le16(b + 18));
        height = static_cast<int32_t>(le16(b + 20));
        bits = le16(b + 24);
    } else if (header >= 40 && bytes.size() >= 54) {
        width = static_cast<int32_t>(le32(b + 18));
        height = static_cast<int32_t>(le32(b + 22));
        bits = le16(b + 28);
        compression = le32(b + 30);
    }
    if (width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
    const uint32_t rows = static_cast<uint32_t>(height < 0 ? -height : height);
    const bool palette = bits == 1 || bits == 2 || bits == 4 || bits == 8;
    if (palette && (compression == 1 || compression == 2)) {
        return read_bmp_run_lengths(source, static_cast<uint32_t>(width), rows, compression == 1,
                                    picture);
    }
    if (bits != 15 && bits != 16 && bits != 24 && bits != 32) return std::nullopt;
    // Run lengths, JPEG or PNG inside: SDL reads such rows as if they were stored as they are,
    // which gives colours of no meaning, or nothing after it has made room for the whole picture.
    if (compression != 0 && compression != 3 && compression != 6) return false;
    const std::optional<BmpMasks> masks = bmp_masks(bytes, header, bits, compression);
    if (!masks) return std::nullopt;
    // SDL refuses masks that make none of its pixel formats.
    const uint32_t format = SDL_MasksToPixelFormatEnum(static_cast<int>(bits), masks->red,
                                                       masks->green, masks->blue, masks->alpha);
    if (format == SDL_PIXELFORMAT_UNKNOWN) return false;
    if (!start_picture(picture, static_cast<uint32_t>(width), rows)) return false;
    const std::size_t pitch =
        (std::size_t{static_cast<uint32_t>(width)} * SDL_BYTESPERPIXEL(format) + 3) &
        ~std::size_t{3};
    if (data_at > bytes.size() || (bytes.size() - data_at) / pitch < rows) return refuse(picture);
    const std::size_t row_bytes = std::size_t{static_cast<uint32_t>(width)} * 4;
    // The rows in the order the file has them, so that what is read can go.
    for (uint32_t r = 0; r < rows; ++r) {
        uint8_t* out = picture.pixels.data() + row_bytes * (height < 0 ? r : rows - 1 - r);
        if (!row_to_rgba(format, b + data_at + pitch * r, static_cast<uint32_t>(width), out)) {
            return refuse(picture);
        }
        source.read_past(data_at + pitch * (r + 1));
    }
    // A 32-bit picture of plain rows whose alpha is zero everywhere was written without one.
    if (masks->alpha_judged) {
        bool any_alpha = false;
        for (std::size_t i = 3; i < picture.pixels.size() && !any_alpha; i += 4) {
            any_alpha = picture.pixels[i] != 0;
        }
        if (!any_alpha) {
            for (std::size_t i = 3; i < picture.pixels.size(); i += 4) picture.pixels[i] = 255;
        }
    }
    return true;
}

std::optional<bool> read_tga_rgba(const hw::PictureSource& source, hw::DecodedPicture& picture) {
    const std::span<const uint8_t> bytes = source.bytes;
    if (bytes.size() < 18) return std::nullopt;
    const uint8_t* b = bytes.data();
    const uint8_t type = b[2];
    const uint8_t bits = b[16];
    const uint8_t flags = b[17];
    // SDL2_image refuses pictures stored right to left or interleaved.
    if (b[1] != 0 || (type != 2 && type != 10) || (flags & 0xD0) != 0) return std::nullopt;
    // 15 and 16 bits are both 5 bits a channel; SDL2_image ignores the 16th.
    const uint32_t format = bits == 15 || bits == 16 ? SDL_PIXELFORMAT_RGB555
                            : bits == 24             ? SDL_PIXELFORMAT_BGR24
                            : bits == 32             ? SDL_PIXELFORMAT_BGRA32
                                                     : SDL_PIXELFORMAT_UNKNOWN;
    if (format == SDL_PIXELFORMAT_UNKNOWN) return std::nullopt;
    const uint32_t width = le16(b + 12);
    const uint32_t height = le16(b + 14);
    if (!start_picture(picture, width, height)) return false;
    const std::size_t pixel_bytes = SDL_BYTESPERPIXEL(format);
    const bool top_down = (flags & 0x20) != 0;
    std::size_t at = 18 + std::size_t{b[0]};
    const std::size_t row_bytes = std::size_t{width} * 4;
    std::vector<uint8_t> row(std::size_t{width} * pixel_bytes);
    // Runs and literal packets may go on from one row into the next.
    uint32_t literal = 0;
    uint32_t repeat = 0;
    const uint8_t* repeated = nullptr;
    for (uint32_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < row.size(); x += pixel_bytes) {
            if (type == 10 && literal == 0 && repeat == 0) {
                if (at >= bytes.size()) return refuse(picture);
                const uint8_t packet = b[at++];
                if ((packet & 0x80) != 0) {
                    repeat = (packet & 0x7Fu) + 1;
                    repeated = b + at;
                    at += pixel_bytes;
                } else {
                    literal = packet + 1u;
                }
            }
            const uint8_t* in = nullptr;
            if (repeat > 0) {
                --repeat;
                in = repeated;
            } else {
                if (type == 10) --literal;
                in = b + at;
                at += pixel_bytes;
            }
            if (at > bytes.size()) return refuse(picture);
            std::memcpy(row.data() + x, in, pixel_bytes);
        }
        uint8_t* out = picture.pixels.data() + row_bytes * (top_down ? y : height - 1 - y);
        if (!row_to_rgba(format, row.data(), width, out)) return refuse(picture);
        // A run's pixel lies just before `at`.
        source.read_past(at - std::min<std::size_t>(at, 4));
    }
    return true;
}

std::optional<bool> read_qoi_rgba(const hw::PictureSource& source, hw::DecodedPicture& picture) {
    const std::span<const uint8_t> bytes = source.bytes;
    constexpr std::size_t kEndMark = 8;
    if (bytes.size() < 14 + kEndMark) return false;
    const uint8_t* b = bytes.data();
    if (be32(b) != 0x716F6966 || b[12] < 3 || b[12] > 4 || b[13] > 1) return false;
    if (!start_picture(picture, be32(b + 4), be32(b + 8))) return false;
    uint8_t index[64][4] = {};
    uint8_t px[4] = {0, 0, 0, 255};
    uint32_t run = 0;
    std::size_t at = 14;
    const std::size_t chunks_end = bytes.size() - kEndMark;
    // As the format's own decoder, pixels past the end of the data repeat the last one.
    for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
        if (run > 0) {
            --run;
        } else if (at < chunks_end) {
            const uint8_t op = b[at++];
            if (op == 0xFE) {
                px[0] = b[at];
                px[1] = b[at + 1];
                px[2] = b[at + 2];
                at += 3;
            } else if (op == 0xFF) {
                px[0] = b[at];
                px[1] = b[at + 1];
                px[2] = b[at + 2];
                px[3] = b[at + 3];
                at += 4;
            } else if ((op & 0xC0) == 0x00) {
                for (int c = 0; c < 4; ++c) px[c] = index[op][c];
            } else if ((op & 0xC0) == 0x40) {
                px[0] = static_cast<uint8_t>(px[0] + ((op >> 4) & 3) - 2);
                px[1] = static_cast<uint8_t>(px[1] + ((op >> 2) & 3) - 2);
                px[2] = static_cast<uint8_t>(px[2] + (op & 3) - 2);
            } else if ((op & 0xC0) == 0x80) {
                const uint8_t next = b[at++];
                const int green = (op & 0x3F) - 32;
                px[0] = static_cast<uint8_t>(px[0] + green - 8 + ((next >> 4) & 0x0F));
                px[1] = static_cast<uint8_t>(px[1] + green);
                px[2] = static_cast<uint8_t>(px[2] + green - 8 + (next & 0x0F));
            } else {
                run = op & 0x3Fu;
            }
            const int slot = (px[0] * 3 + px[1] * 5 + px[2] * 7 + px[3] * 11) % 64;
            for (int c = 0; c < 4; ++c) index[slot][c] = px[c];
        }
        for (int c = 0; c < 4; ++c) picture.pixels[i + static_cast<std::size_t>(c)] = px[c];
        if ((i & 0xFFFF) == 0) source.read_past(at);
    }
    return true;
}

}  // namespace sdl_pictures
