// platform/sdl/simple_pictures.cpp -- BMP, TGA and QOI of the plain true-colour kinds decoded
// straight into the picture's RGBA rows. Only the kinds whose pixels are beyond doubt are taken
// here (uncompressed BMP of 24 or 32 bits, TGA of 24 or 32 bits with or without run lengths,
// every QOI); palettes, bit fields and the rarer headers stay with SDL2_image.
#include "platform/sdl/simple_pictures.h"

#include <algorithm>
#include <cstddef>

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

bool start_picture(hw::DecodedPicture& picture, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.indexed = false;
    picture.pixels.resize(std::size_t{width} * height * 4);
    return true;
}

bool refuse(hw::DecodedPicture& picture) {
    picture.pixels = {};
    return false;
}

// A blue, green, red (and alpha) pixel as RGBA.
void put_bgr(uint8_t* out, const uint8_t* in, int bytes) {
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
    out[3] = bytes == 4 ? in[3] : 255;
}

}  // namespace

std::optional<bool> read_bmp_rgba(const hw::PictureSource& source, hw::DecodedPicture& picture) {
    const std::span<const uint8_t> bytes = source.bytes;
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
    const uint8_t* b = bytes.data();
    const uint32_t data_at = le32(b + 10);
    const uint32_t header = le32(b + 14);
    const auto width = static_cast<int32_t>(le32(b + 18));
    const auto height = static_cast<int32_t>(le32(b + 22));
    const uint32_t bits = le16(b + 28);
    const uint32_t compression = le32(b + 30);
    // With a 32-bit picture only the plain header leaves no doubt about its alpha.
    const bool plain = header == 40 || (bits == 24 && (header == 108 || header == 124));
    if (!plain || compression != 0 || (bits != 24 && bits != 32) || width <= 0 || height == 0 ||
        height == INT32_MIN || data_at < 14 + header || le16(b + 26) != 1) {
        return std::nullopt;
    }
    const uint32_t rows = static_cast<uint32_t>(height < 0 ? -height : height);
    if (!start_picture(picture, static_cast<uint32_t>(width), rows)) return false;
    const int pixel_bytes = static_cast<int>(bits / 8);
    const std::size_t pitch =
        (std::size_t{static_cast<uint32_t>(width)} * pixel_bytes + 3) & ~std::size_t{3};
    if (data_at > bytes.size() || (bytes.size() - data_at) / pitch < rows) return refuse(picture);
    const std::size_t row_bytes = std::size_t{static_cast<uint32_t>(width)} * 4;
    bool any_alpha = false;
    // The rows in the order the file has them, so that what is read can go.
    for (uint32_t r = 0; r < rows; ++r) {
        const uint8_t* in = b + data_at + pitch * r;
        uint8_t* out = picture.pixels.data() + row_bytes * (height < 0 ? r : rows - 1 - r);
        for (int32_t x = 0; x < width; ++x, in += pixel_bytes, out += 4) {
            put_bgr(out, in, pixel_bytes);
            any_alpha = any_alpha || out[3] != 0;
        }
        source.read_past(data_at + pitch * (r + 1));
    }
    // A 32-bit picture whose alpha is zero everywhere was written without one: opaque.
    if (!any_alpha) {
        for (std::size_t i = 3; i < picture.pixels.size(); i += 4) picture.pixels[i] = 255;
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
    const bool right_to_left = (flags & 0x10) != 0;
    if (b[1] != 0 || (type != 2 && type != 10) || (bits != 24 && bits != 32) || right_to_left) {
        return std::nullopt;
    }
    const uint32_t width = le16(b + 12);
    const uint32_t height = le16(b + 14);
    if (!start_picture(picture, width, height)) return false;
    const int pixel_bytes = bits / 8;
    const bool top_down = (flags & 0x20) != 0;
    std::size_t at = 18 + std::size_t{b[0]};
    const std::size_t row_bytes = std::size_t{width} * 4;
    // Runs and literal packets may go on from one row into the next.
    uint32_t literal = 0;
    uint32_t repeat = 0;
    const uint8_t* repeated = nullptr;
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* out = picture.pixels.data() + row_bytes * (top_down ? y : height - 1 - y);
        for (uint32_t x = 0; x < width; ++x, out += 4) {
            if (type == 10 && literal == 0 && repeat == 0) {
                if (at >= bytes.size()) return refuse(picture);
                const uint8_t packet = b[at++];
                if ((packet & 0x80) != 0) {
                    repeat = (packet & 0x7Fu) + 1;
                    repeated = b + at;
                    at += static_cast<std::size_t>(pixel_bytes);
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
                at += static_cast<std::size_t>(pixel_bytes);
            }
            if (at > bytes.size()) return refuse(picture);
            put_bgr(out, in, pixel_bytes);
        }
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
