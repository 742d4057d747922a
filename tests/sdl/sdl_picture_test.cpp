// tests/sdl/sdl_picture_test.cpp -- the desktop's picture decoder against SDL2_image itself:
// what it decodes on its own (JPEG and still WebP rows straight into the picture) gives
// SDL2_image's pixels, as do BMP, TGA and QOI, which it decodes on its own too.
#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <png.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hw/picture_decoder.h"
#include "platform/sdl/simple_pictures.h"
#include "tests/jpeg_fixture.h"

namespace {

// SDL2_image's own loader, to compare with; null when it cannot be had.
decltype(&IMG_LoadTyped_RW) sdl_image_load() {
    // decltype only takes the loader's type, so nothing here calls the linked function. The
    // address comes from the handle, which is never closed, so the returned pointer stays good for
    // the rest of the run.
    void* library = dlopen("libSDL2_image-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    // Null comes back both when the library does not open and when it lacks the symbol, so each
    // caller asserts on the pointer before using it.
    return library != nullptr
               ? reinterpret_cast<decltype(&IMG_LoadTyped_RW)>(dlsym(library, "IMG_LoadTyped_RW"))
               : nullptr;
}

// JPEG decodes a row at a time straight into the picture: the pixels are what SDL2_image gives
// for the same file (a gradient it wrote itself, at two qualities).
TEST(PictureDecoder, JpegRowsAreWhatSdlImageGives) {
    // Opened here rather than through sdl_image_load() because this test needs the saver as well
    // as the loader from the same library.
    void* library = dlopen("libSDL2_image-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    const auto save = reinterpret_cast<decltype(&IMG_SaveJPG_RW)>(dlsym(library, "IMG_SaveJPG_RW"));
    const auto load =
        reinterpret_cast<decltype(&IMG_LoadTyped_RW)>(dlsym(library, "IMG_LoadTyped_RW"));
    ASSERT_NE(save, nullptr);
    ASSERT_NE(load, nullptr);
    // Neither 67 nor 45 is a multiple of 8, so the JPEG's last column and last row of blocks are
    // only partly covered by the picture. A row holds 67 * 3 = 201 bytes, which the surface may
    // pad, so rows are found by pitch.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, 67, 45, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(source, nullptr);
    for (int y = 0; y < source->h; ++y) {
        auto* row = static_cast<uint8_t*>(source->pixels) + y * source->pitch;
        for (int x = 0; x < source->w; ++x) {
            // Red reaches 66 * 3 = 198 and green 44 * 5 = 220 without wrapping. Blue goes up to 66
            // * 44 = 2904 and wraps at 256, which gives the sharper changes that the two qualities
            // treat differently.
            row[x * 3] = static_cast<uint8_t>(x * 3);
            row[x * 3 + 1] = static_cast<uint8_t>(y * 5);
            row[x * 3 + 2] = static_cast<uint8_t>((x * y) % 256);
        }
    }
    for (int quality : {40, 95}) {
        // A memory stream cannot grow its buffer, so it starts at 1 MiB, far above the 67 * 45 * 3
        // = 9045 bytes of raw colour, and is cut to the file's length afterwards.
        std::vector<uint8_t> file(1 << 20);
        SDL_RWops* out = SDL_RWFromMem(file.data(), static_cast<int>(file.size()));
        // The third argument of 0 leaves the stream open after saving. Its position is still
        // needed, as that is the length of the file.
        ASSERT_EQ(save(source, out, 0, quality), 0);
        file.resize(static_cast<size_t>(SDL_RWtell(out)));
        SDL_RWclose(out);
        // The 1 hands the stream to the loader, which closes it. The bytes in `file` must outlive
        // this call but not the surface, which holds decoded pixels of its own.
        SDL_Surface* loaded =
            load(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, "JPG");
        ASSERT_NE(loaded, nullptr);
        // RGBA32 means the bytes lie in memory as red, green, blue, alpha on either byte order,
        // which is the layout the decoded picture is compared in.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        ASSERT_NE(rgba, nullptr);
        hw::DecodedPicture picture;
        ASSERT_TRUE(hw::decode_picture(file, "JPG", picture));
        ASSERT_EQ(picture.width, rgba->w);
        ASSERT_EQ(picture.height, rgba->h);
        // Compared row by row, since the surface steps by its pitch while the picture's rows are
        // packed at w * 4 bytes. One memcmp over everything would take in padding where the two
        // differ.
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            ASSERT_EQ(std::memcmp(row, picture.pixels.data() + y * rgba->w * 4, rgba->w * 4), 0)
                << "quality " << quality << ", row " << y;
        }
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(loaded);
    }
    SDL_FreeSurface(source);
}

// A gradient, and a fourth component of both.
void gradient_pixel(int x, int y, uint8_t* p, int components) {
    // Values wrap at 256. At (52, 28), the last pixel of a 53 x 29 picture, red is 260 - 256 = 4,
    // green 84, blue (52 ^ 28) * 7 = 280, stored as 24, and a fourth component 1456, stored as
    // 176.
    p[0] = static_cast<uint8_t>(x * 5);
    p[1] = static_cast<uint8_t>(y * 3);
    p[2] = static_cast<uint8_t>((x ^ y) * 7);
    // Written only for pixels of four components; with three, p[3] is not this pixel's byte.
    if (components == 4) p[3] = static_cast<uint8_t>(x * y);
}

// Binds the shared JPEG writer to gradient_pixel, so the tests below differ only in size and form.
std::vector<uint8_t> libjpeg_file(int w, int h, const jpeg_fixture::JpegForm& form) {
    return jpeg_fixture::libjpeg_file(w, h, form, gradient_pixel);
}

// A progressive JPEG's rows come packed as RGB and are widened afterwards: the pixels are still
// what SDL2_image gives.
TEST(PictureDecoder, ProgressiveJpegPixelsAreWhatSdlImageGives) {
    const auto load = sdl_image_load();
    ASSERT_NE(load, nullptr);
    // 53 x 29 fills neither whole 8-pixel nor whole 16-pixel blocks, so the right and bottom edges
    // are cut from partial blocks. With halved colour there are 27 x 15 colour samples, and the
    // last column and row each rest on half a pair.
    const int w = 53;
    const int h = 29;
    // False stores colour at full size (4:4:4), true halves it both ways (4:2:0). In the second
    // case the way the colour is enlarged again has to agree with SDL2_image to the byte too.
    for (bool subsampled : {false, true}) {
        const std::vector<uint8_t> file = libjpeg_file(w, h, {.subsampled = subsampled});
        SDL_Surface* loaded =
            load(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, "JPG");
        ASSERT_NE(loaded, nullptr);
        SDL_Surface* expected = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        ASSERT_NE(expected, nullptr);
        hw::DecodedPicture picture;
        ASSERT_TRUE(hw::decode_picture(file, "JPG", picture));
        ASSERT_EQ(picture.width, w);
        ASSERT_EQ(picture.height, h);
        for (int y = 0; y < h; ++y) {
            const auto* row = static_cast<const uint8_t*>(expected->pixels) + y * expected->pitch;
            ASSERT_EQ(std::memcmp(row, picture.pixels.data() + y * w * 4, w * 4), 0)
                << (subsampled ? "4:2:0" : "4:4:4") << ", row " << y;
        }
        SDL_FreeSurface(expected);
        SDL_FreeSurface(loaded);
    }
}

// A JPEG of four components is what SDL2_image makes of it: libjpeg's CMYK bytes as blue,
// green, red and alpha.
TEST(PictureDecoder, CmykJpegPixelsAreWhatSdlImageGives) {
    const auto load = sdl_image_load();
    ASSERT_NE(load, nullptr);
    const int w = 37;
    const int h = 21;
    // CMYK stores the four inks as they are, while YCCK stores the first three as brightness and
    // colour difference and needs a conversion when read. The last case adds halved colour to
    // that.
    const std::pair<std::string, jpeg_fixture::JpegForm> cases[] = {
        {"CMYK", {.progressive = false, .four = JCS_CMYK}},
        {"YCCK", {.progressive = false, .four = JCS_YCCK}},
        {"progressive YCCK, halved", {.subsampled = true, .four = JCS_YCCK}},
    };
    for (const auto& [what, form] : cases) {
        const std::vector<uint8_t> file = libjpeg_file(w, h, form);
        SDL_Surface* loaded =
            load(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, "JPG");
        ASSERT_NE(loaded, nullptr) << what;
        // The conversion reorders whatever channel layout the loader chose into red, green, blue,
        // alpha bytes. A decoder that put the four components in another order would fail on the
        // first row.
        SDL_Surface* expected = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        ASSERT_NE(expected, nullptr) << what;
        hw::DecodedPicture picture;
        ASSERT_TRUE(hw::decode_picture(file, "JPG", picture)) << what;
        ASSERT_EQ(picture.width, w) << what;
        ASSERT_EQ(picture.height, h) << what;
        for (int y = 0; y < h; ++y) {
            const auto* row = static_cast<const uint8_t*>(expected->pixels) + y * expected->pitch;
            ASSERT_EQ(std::memcmp(row, picture.pixels.data() + y * w * 4, w * 4), 0)
                << what << ", row " << y;
        }
        SDL_FreeSurface(expected);
        SDL_FreeSurface(loaded);
    }
}

// Encodes one RGBA picture with libwebp both ways and compares the two decoders on the same file.
// The original pixels are never compared, so it does not matter what lossy coding, or the
// encoder's handling of colour under clear pixels, does to them.
TEST(PictureDecoder, StillWebpRowsAreWhatSdlImageGives) {
    const auto load = sdl_image_load();
    ASSERT_NE(load, nullptr);
    const int w = 37;
    const int h = 23;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int i = 0; i < w * h; ++i) {
        // The index runs to 37 * 23 - 1 = 850 and each channel keeps the low 8 bits. The last
        // pixel is red 5950, stored as 62, green 283, stored as 27, and blue 255 - 850 = -595,
        // stored as 173.
        rgba[i * 4] = static_cast<uint8_t>(i * 7);
        rgba[i * 4 + 1] = static_cast<uint8_t>(i / 3);
        rgba[i * 4 + 2] = static_cast<uint8_t>(255 - i);
        // Every fifth pixel is fully clear and the rest opaque. As 37 is not a multiple of 5, the
        // clear ones shift from row to row, so the alpha plane varies both ways.
        rgba[i * 4 + 3] = static_cast<uint8_t>(i % 5 == 0 ? 0 : 255);
    }
    for (bool lossless : {false, true}) {
        uint8_t* encoded = nullptr;
        // Both encoders allocate the output themselves and return its size, or 0 on failure. The
        // lossy one takes a quality, here 80, before the output pointer.
        const size_t size = lossless ? WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &encoded)
                                     : WebPEncodeRGBA(rgba.data(), w, h, w * 4, 80, &encoded);
        ASSERT_GT(size, 0u);
        // Copied into a vector so that libwebp's buffer can go back at once through WebPFree, the
        // release that belongs to its encoders.
        const std::vector<uint8_t> file(encoded, encoded + size);
        WebPFree(encoded);
        SDL_Surface* loaded =
            load(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, "WEBP");
        ASSERT_NE(loaded, nullptr);
        SDL_Surface* expected = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        ASSERT_NE(expected, nullptr);
        hw::DecodedPicture picture;
        ASSERT_TRUE(hw::decode_picture(file, "WEBP", picture));
        ASSERT_EQ(picture.width, w);
        ASSERT_EQ(picture.height, h);
        for (int y = 0; y < h; ++y) {
            const auto* row = static_cast<const uint8_t*>(expected->pixels) + y * expected->pitch;
            ASSERT_EQ(std::memcmp(row, picture.pixels.data() + y * w * 4, w * 4), 0)
                << (lossless ? "lossless" : "lossy") << ", row " << y;
        }
        SDL_FreeSurface(expected);
        SDL_FreeSurface(loaded);
    }
}

using Bytes = std::vector<uint8_t>;

// Masks for red, green, blue and alpha, in the order bmp() writes them. Read as a little-endian
// 32-bit pixel, the bytes in the file are then blue, green, red, alpha.
const std::vector<uint32_t> kArgb = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};

// Appends the low 16 bits, low byte first, and drops anything above them: 0x1234 becomes 34 12.
void le16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// Two little-endian halves, low half first, so 0x11223344 becomes 44 33 22 11.
void le32(Bytes& b, uint32_t v) {
    le16(b, v & 0xFFFF);
    le16(b, v >> 16);
}
// QOI stores its sizes high byte first, unlike BMP and TGA. The shift is signed so that the loop
// can end by going below 0.
void be32(Bytes& b, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
}

// Channel bytes that change along rows and columns, never all alike.
uint8_t sample(uint32_t i) {
    // The product wraps at 32 bits and its top byte is kept: 0, 1, 2 and 3 give 0, 158, 60 and
    // 218. The result depends on the index alone, so a test can work out again which byte a file
    // writer stored at a place.
    return static_cast<uint8_t>((i * 2654435761u) >> 24);
}

// A BMP without run lengths. `masks` go in the header's own mask fields when it has them (52
// bytes or more), else after it; `gap` bytes lie between those and the rows.
struct BmpForm {
    // Size in bytes of the header after the 14-byte file header. It decides the layout: 12 has
    // 16-bit sizes and no coding field, and 52 or more has room for masks.
    uint32_t header = 40;
    int bits = 24;
    // The BMP compression field: 0 for plain rows, 1 and 2 for run lengths, 3 for bit fields, 4
    // and 5 for embedded JPEG and PNG, 6 for bit fields with alpha. bmp() writes plain rows
    // whatever is given here. A 12-byte header does not store it.
    uint32_t coding = 0;
    // Red, green, blue and, where given, alpha. They are written whenever they are present, even
    // with a coding of 0, which lets a case carry masks that its coding does not call for.
    std::vector<uint32_t> masks = {};
    // Stored as a negative height, so it has no effect with the 12-byte header.
    bool top_down = false;
    bool zero_alpha = false;  // the top byte of every 32-bit pixel zero
    uint32_t gap = 0;
};

// Builds the file in order: file header, header, masks, gap, rows. The offset of the rows is
// worked out first because it stands in the file header, and the later resizes pad the vector up
// to the positions it assumes.
Bytes bmp(uint32_t w, uint32_t h, const BmpForm& f) {
    // Rounded up to whole bytes, so 15 bits take 2 bytes a pixel like 16 bits do.
    const uint32_t pixel = (static_cast<uint32_t>(f.bits) + 7) / 8;
    // Rows are padded to a multiple of 4 bytes: 37 pixels of 24 bits are 111 bytes, and (111 + 3)
    // & ~3 = 112.
    const uint32_t pitch = (w * pixel + 3) & ~3u;
    // Masks add to the offset only when they follow the header. With a 40-byte header and four
    // masks the rows start at 14 + 40 + 16 = 70; with 124 bytes they lie inside the header and the
    // rows start at 138.
    const uint32_t after = f.header < 52 ? 4 * static_cast<uint32_t>(f.masks.size()) : 0;
    const uint32_t data_at = 14 + f.header + after + f.gap;
    Bytes b{'B', 'M'};
    le32(b, data_at + pitch * h);
    le32(b, 0);
    le32(b, data_at);
    le32(b, f.header);
    if (f.header == 12) {
        le16(b, w);
        le16(b, h);
    } else {
        le32(b, w);
        // A height of 5 stored top down is -5, written as 0xFFFFFFFB. The signed cast before the
        // negation and the unsigned one after it keep that bit pattern.
        le32(b, f.top_down ? static_cast<uint32_t>(-static_cast<int32_t>(h)) : h);
    }
    le16(b, 1);
    le16(b, static_cast<uint32_t>(f.bits));
    if (f.header >= 40) {
        le32(b, f.coding);
        le32(b, pitch * h);
        // At this point 38 bytes are written. The zeros up to 54 cover the resolution and colour
        // count fields, and put the masks at offset 54 both when they belong to the header and
        // when they follow it.
        b.resize(54, 0);
        if (f.header >= 52) {
            for (uint32_t m : f.masks) le32(b, m);
        }
        // Fills a longer header with zeros, but can also shorten: with 52 bytes and four masks the
        // vector is 54 + 16 = 70 long and is cut to 66, so the alpha mask drops out, as that
        // header has no field for it.
        b.resize(14 + f.header, 0);
        if (f.header < 52) {
            for (uint32_t m : f.masks) le32(b, m);
        }
    }
    // The gap holds 0xEE rather than zeros, so a reader that ignores the stored offset and starts
    // right after the header gets visibly wrong pixels.
    b.resize(data_at, 0xEE);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w * pixel; ++x) {
            // The fourth byte of a little-endian 32-bit pixel is its top byte, which is alpha
            // under kArgb. With red-first masks the same byte would be red.
            const bool alpha_byte = f.bits == 32 && x % 4 == 3;
            // Rows take their samples 1000 apart, and a row here is far shorter than that, so no
            // two rows share an index.
            b.push_back(alpha_byte && f.zero_alpha ? 0 : sample(y * 1000 + x));
        }
        // Adds the zero bytes that bring the row to its pitch, one byte for the 111-byte row. The
        // sum starts from b.size(), so the unsigned subtraction cannot go below zero.
        b.resize(b.size() + pitch - w * pixel, 0);
    }
    return b;
}

// A TGA of 15 to 32 bits; with run lengths its packets go on over the ends of rows.
Bytes tga(uint32_t w, uint32_t h, int bits, bool rle, uint8_t flags) {
    // The first byte is the length of the identification text, 3. Type 2 is plain true colour and
    // 10 the same in run lengths. The zeros stand for no colour map and an origin of 0, 0.
    Bytes b{3, 0, static_cast<uint8_t>(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    le16(b, w);
    le16(b, h);
    b.push_back(static_cast<uint8_t>(bits));
    // The descriptor byte: the low four bits count the alpha bits, 0x10 means right to left, 0x20
    // top row first and 0x40 interleaved. So 0x28 is a top-down picture with 8 bits of alpha.
    b.push_back(flags);
    // Must stay as long as the first header byte says. A reader that does not skip it takes these
    // three bytes for pixel data.
    b.insert(b.end(), {'i', 'd', '!'});
    const uint32_t pixel = (static_cast<uint32_t>(bits) + 7) / 8;
    uint32_t left = w * h;
    for (uint32_t n = 0; left > 0; ++n) {
        // Packets of 1, 38, 75, 112, 21 and so on pixels, within the format's 1 to 128. At 31
        // pixels a row the second one already crosses a row's end. The min stops the last packet
        // at the picture's end, and without run lengths one pass writes everything.
        const uint32_t count = rle ? 1 + std::min<uint32_t>(left - 1, (n * 37) % 128) : left;
        const bool run = rle && n % 2 == 0;
        // The top bit marks a run and the low seven bits hold the count less one. Packet 0 is the
        // byte 0x80 and one pixel; packet 1 is the byte 37 followed by 38 pixels as they are.
        if (rle) b.push_back(static_cast<uint8_t>((run ? 0x80 : 0) | (count - 1)));
        for (uint32_t i = 0; i < (run ? 1 : count) * pixel; ++i) b.push_back(sample(left + i));
        left -= count;
    }
    return b;
}

// A QOI of any chunk bytes, which decode to something whatever they are; `chunks` short of
// the picture leaves the rest to repeat the last pixel.
Bytes qoi(uint32_t w, uint32_t h, uint8_t channels, uint32_t chunks) {
    Bytes b{'q', 'o', 'i', 'f'};
    be32(b, w);
    be32(b, h);
    // The channel count and a colour space of 0 finish the 14-byte header. The count describes the
    // picture and does not change how the chunks are written here.
    b.insert(b.end(), {channels, 0});
    // A fixed start gives the same bytes in every run, so a failing picture can be had again. It
    // must not be 0, since shifts and exclusive ors would then leave it at 0 for good.
    uint32_t state = 2463534242u;
    // `chunks` counts bytes, not whole chunks: one byte may be a chunk by itself or a part of a
    // longer one. With 300 bytes the 41 x 19 picture, 779 pixels, runs out of data.
    for (uint32_t i = 0; i < chunks; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b.push_back(static_cast<uint8_t>(state >> 24));
    }
    // The format's end mark, seven zero bytes and a one.
    b.insert(b.end(), {0, 0, 0, 0, 0, 0, 0, 1});
    return b;
}

// Picks the reader to be called without decode_picture() around it. The return type is deduced, so
// all three readers must share one signature. Any kind other than BMP and TGA gets the QOI reader.
auto direct_reader(const std::string& kind) {
    return kind == "BMP"   ? sdl_pictures::read_bmp_rgba
           : kind == "TGA" ? sdl_pictures::read_tga_rgba
                           : sdl_pictures::read_qoi_rgba;
}

// Each file is read three ways: by SDL2_image, by decode_picture() and by the format's own reader.
// The first two must agree in their pixels, and so must the last two, which shows that the reader
// handles the file itself.
TEST(PictureDecoder, BmpTgaAndQoiPixelsAreWhatSdlImageGives) {
    const auto load = sdl_image_load();
    ASSERT_NE(load, nullptr);
    struct Case {
        std::string what;
        const char* kind;
        Bytes file;
    };
    // Members left out of a form keep their defaults, so {} is a 24-bit, bottom-up BMP with a
    // 40-byte header. Odd widths at 16 and 24 bits make the row padding matter.
    const Case cases[] = {
        {"BMP 24 bits, odd width, bottom up", "BMP", bmp(37, 11, {})},
        {"BMP 24 bits, top down", "BMP", bmp(6, 5, {.top_down = true})},
        {"BMP 24 bits, version 5 header", "BMP", bmp(9, 4, {.header = 124})},
        {"BMP 32 bits with alpha", "BMP", bmp(13, 7, {.bits = 32})},
        {"BMP 32 bits, alpha zero everywhere", "BMP",
         bmp(13, 7, {.bits = 32, .top_down = true, .zero_alpha = true})},
        {"BMP 32 bits, version 5 header, alpha zero everywhere", "BMP",
         bmp(5, 3, {.header = 124, .bits = 32, .masks = kArgb, .zero_alpha = true})},
        {"BMP 32 bits, OS/2 header", "BMP", bmp(7, 3, {.header = 12, .bits = 32})},
        {"BMP 24 bits, OS/2 header, odd width", "BMP", bmp(7, 3, {.header = 12})},
        {"BMP 16 bits, 5-5-5, odd width", "BMP", bmp(7, 5, {.bits = 16})},
        {"BMP 15 bits, top down", "BMP", bmp(6, 4, {.bits = 15, .top_down = true})},
        {"BMP 16 bits, a gap before the rows", "BMP", bmp(6, 4, {.bits = 16, .gap = 12})},
        {"BMP 16 bits, OS/2 header", "BMP", bmp(5, 2, {.header = 12, .bits = 16})},
        {"BMP 16 bit fields 5-6-5 after the header", "BMP",
         bmp(9, 5, {.bits = 16, .coding = 3, .masks = {0xF800, 0x07E0, 0x001F}})},
        {"BMP 16 bit fields 1-5-5-5, 56-byte header", "BMP",
         bmp(9, 5,
             {.header = 56, .bits = 16, .coding = 3, .masks = {0x7C00, 0x3E0, 0x1F, 0x8000}})},
        {"BMP 16 bit fields 4-4-4-4, version 5 header, top down", "BMP",
         bmp(9, 5,
             {.header = 124,
              .bits = 16,
              .coding = 3,
              .masks = {0xF00, 0xF0, 0xF, 0xF000},
              .top_down = true})},
        {"BMP 32 bit fields after the header, its alpha mask unread", "BMP",
         bmp(11, 3, {.bits = 32, .coding = 3, .masks = kArgb})},
        {"BMP 32 bit fields, 52-byte header", "BMP",
         bmp(11, 3, {.header = 52, .bits = 32, .coding = 3, .masks = kArgb})},
        {"BMP 32 bit fields, version 4 header", "BMP",
         bmp(11, 3, {.header = 108, .bits = 32, .coding = 3, .masks = kArgb})},
        {"BMP 32 bit fields, version 5 header, alpha zero everywhere", "BMP",
         bmp(11, 3, {.header = 124, .bits = 32, .coding = 3, .masks = kArgb, .zero_alpha = true})},
        {"BMP 32 bit fields, red first", "BMP",
         bmp(11, 3,
             {.header = 124,
              .bits = 32,
              .coding = 3,
              .masks = {0xFF000000, 0xFF0000, 0xFF00, 0xFF}})},
        {"BMP 32 bit fields of 10 bits a channel", "BMP",
         bmp(11, 3,
             {.header = 124,
              .bits = 32,
              .coding = 3,
              .masks = {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}})},
        {"BMP 32 bits, BI_ALPHABITFIELDS", "BMP",
         bmp(11, 3, {.header = 124, .bits = 32, .coding = 6, .masks = kArgb})},
        {"BMP 32 bit fields, OS/2 version 2 header", "BMP",
         bmp(11, 3, {.header = 64, .bits = 32, .coding = 3, .masks = kArgb})},
        {"BMP 24 bit fields, version 5 header", "BMP",
         bmp(11, 3, {.header = 124, .bits = 24, .coding = 3, .masks = kArgb})},
        {"TGA 24 bits, bottom up", "TGA", tga(29, 9, 24, false, 0)},
        {"TGA 32 bits, top down", "TGA", tga(29, 9, 32, false, 0x28)},
        {"TGA 32 bits, no alpha bits given", "TGA", tga(8, 3, 32, false, 0x20)},
        {"TGA 24 bits, run lengths", "TGA", tga(31, 17, 24, true, 0)},
        {"TGA 32 bits, run lengths, top down", "TGA", tga(31, 17, 32, true, 0x28)},
        {"TGA 16 bits, bottom up", "TGA", tga(29, 9, 16, false, 0)},
        {"TGA 15 bits, top down", "TGA", tga(29, 9, 15, false, 0x20)},
        {"TGA 16 bits, attribute bit, top down", "TGA", tga(13, 5, 16, false, 0x21)},
        {"TGA 16 bits, run lengths", "TGA", tga(31, 17, 16, true, 0)},
        {"TGA 15 bits, run lengths, top down", "TGA", tga(31, 17, 15, true, 0x20)},
        {"QOI RGBA", "QOI", qoi(41, 19, 4, 2000)},
        {"QOI RGB, data short of the picture", "QOI", qoi(41, 19, 3, 300)},
    };
    for (const Case& c : cases) {
        SDL_Surface* loaded =
            load(SDL_RWFromConstMem(c.file.data(), static_cast<int>(c.file.size())), 1, c.kind);
        ASSERT_NE(loaded, nullptr) << c.what << ": " << SDL_GetError();
        SDL_Surface* expected = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        ASSERT_NE(expected, nullptr) << c.what;
        hw::DecodedPicture picture;
        ASSERT_TRUE(hw::decode_picture(c.file, c.kind, picture)) << c.what;
        // The comparison below takes four bytes a pixel, which holds only for a picture that is
        // not made of palette indices.
        ASSERT_FALSE(picture.indexed) << c.what;
        // Decoded on its own, not by SDL2_image's surface.
        hw::DecodedPicture direct;
        // The expected value is an optional holding true, so both an empty result and a false one
        // fail here.
        ASSERT_EQ(direct_reader(c.kind)(hw::PictureSource{c.file}, direct),
                  std::optional<bool>(true))
            << c.what;
        EXPECT_EQ(direct.pixels, picture.pixels) << c.what;
        ASSERT_EQ(picture.width, expected->w) << c.what;
        ASSERT_EQ(picture.height, expected->h) << c.what;
        const int w = expected->w;
        for (int y = 0; y < expected->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(expected->pixels) + y * expected->pitch;
            // EXPECT rather than ASSERT, so every differing row is named, which tells a wrong row
            // order from a fault in a single row.
            EXPECT_EQ(std::memcmp(row, picture.pixels.data() + y * w * 4, w * 4), 0)
                << c.what << ", row " << y;
        }
        SDL_FreeSurface(expected);
        SDL_FreeSurface(loaded);
    }
}

// A palette BMP in run lengths: `entries` palette entries in the file, `used` in the header.
Bytes rle_bmp(int32_t w, int32_t h, int bits, uint32_t coding, uint32_t used, uint32_t entries,
              const Bytes& data, uint32_t header = 40) {
    Bytes b{'B', 'M'};
    // The file size stays 0, as does the size of the row data further down. The cases are expected
    // to load all the same.
    le32(b, 0);
    le32(b, 0);
    // The run data starts after the entries really written, whatever `used` says: 14 + 40 + 4 * 4
    // = 70 for four entries, or 154 with a 124-byte header.
    le32(b, 14 + header + entries * 4);
    le32(b, header);
    le32(b, static_cast<uint32_t>(w));
    le32(b, static_cast<uint32_t>(h));
    le16(b, 1);
    le16(b, static_cast<uint32_t>(bits));
    le32(b, coding);
    le32(b, 0);
    le32(b, 0);
    le32(b, 0);
    // May disagree with the entries in the file, as in the cases with 0 and 300 colours over four
    // entries.
    le32(b, used);
    // 50 bytes are written so far. This adds the last field of a 40-byte header, or everything a
    // longer header holds beyond it, as zeros.
    b.resize(14 + header, 0);
    for (uint32_t i = 0; i < entries; ++i) {
        // Entries are stored blue, green, red and a fourth byte that is no part of the colour.
        // That byte is set to 0x55 so that the cases do not depend on its being zero.
        b.insert(b.end(), {sample(i * 3), sample(i * 3 + 1), sample(i * 3 + 2), 0x55});
    }
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Runs of 8 and 4 bits as SDL2's loader reads them: indices and palette alike, runs that go past
// a row's end or out of the picture, moves, stretches of indices as they are, odd palettes.
TEST(PictureDecoder, RunLengthBmpIsWhatSdlImageGives) {
    const auto load = sdl_image_load();
    ASSERT_NE(load, nullptr);
    // A run, a stretch of two indices, the end of a row, a move, a run, the end.
    const Bytes runs8 = {3, 2, 0, 3, 4, 5, 6, 0, 0, 0, 0, 2, 1, 1, 2, 7, 0, 1};
    // The run of 5 gives 1, 2, 1, 2, 1 and fills a row of 5, so the stretch of three indices, 3, 4
    // and 5, lies wholly past its end. Then come the end of the row, a run of A, B, A and the end
    // of the picture.
    const Bytes runs4 = {5, 0x12, 0, 3, 0x34, 0x50, 0, 0, 3, 0xAB, 0, 1};
    // After a zero byte, 0 ends the row, 1 ends the picture, 2 moves by the next two bytes and 3
    // or more is a stretch of that many indices, padded to an even number of bytes. So five
    // indices take 5 bytes and a zero at 8 bits, or 3 bytes and a zero at 4 bits.
    const std::pair<std::string, Bytes> cases[] = {
        {"RLE8", rle_bmp(5, 3, 8, 1, 4, 4, runs8)},
        {"RLE8, no count of colours", rle_bmp(5, 3, 8, 1, 0, 4, runs8)},
        {"RLE8, 300 colours", rle_bmp(5, 3, 8, 1, 300, 4, runs8)},
        {"RLE8, version 5 header, negative height", rle_bmp(5, -3, 8, 1, 4, 4, runs8, 124)},
        {"RLE8 of 4 bits a pixel", rle_bmp(5, 3, 4, 1, 0, 16, runs8)},
        {"RLE8 of 1 bit a pixel", rle_bmp(5, 3, 1, 1, 2, 2, runs8)},
        {"RLE4", rle_bmp(5, 3, 4, 2, 16, 16, runs4)},
        {"RLE4, no count of colours", rle_bmp(5, 3, 4, 2, 0, 16, runs4)},
        {"RLE4 of 8 bits a pixel", rle_bmp(5, 3, 8, 2, 4, 4, runs4)},
        {"RLE8, a run past the row's end", rle_bmp(5, 3, 8, 1, 4, 4, {9, 1, 0, 0, 12, 3, 0, 1})},
        {"RLE8, rows past the top",
         rle_bmp(5, 3, 8, 1, 4, 4, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 1})},
        {"RLE8, a move out of the picture",
         rle_bmp(5, 3, 8, 1, 4, 4, {0, 2, 200, 200, 1, 1, 0, 1})},
        {"RLE8, an odd stretch", rle_bmp(6, 3, 8, 1, 4, 4, {0, 5, 1, 2, 3, 1, 2, 0, 0, 1})},
        {"RLE4, an odd stretch", rle_bmp(6, 3, 4, 2, 4, 4, {0, 5, 0x12, 0x31, 0x20, 0, 0, 1})},
        {"RLE8, end of picture at once", rle_bmp(37, 19, 8, 1, 4, 4, {0, 1})},
    };
    for (const auto& [what, file] : cases) {
        SDL_Surface* loaded =
            load(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, "BMP");
        ASSERT_NE(loaded, nullptr) << what << ": " << SDL_GetError();
        // Only a surface that kept its palette holds one index a byte, which the row comparison
        // below needs. No conversion to RGBA is made here.
        ASSERT_NE(loaded->format->palette, nullptr) << what;
        hw::DecodedPicture picture;
        ASSERT_TRUE(hw::decode_picture(file, "BMP", picture)) << what;
        hw::DecodedPicture direct;
        ASSERT_EQ(sdl_pictures::read_bmp_rgba(hw::PictureSource{file}, direct),
                  std::optional<bool>(true))
            << what;
        EXPECT_EQ(direct.pixels, picture.pixels) << what;
        ASSERT_TRUE(picture.indexed) << what;
        ASSERT_EQ(picture.width, loaded->w) << what;
        ASSERT_EQ(picture.height, loaded->h) << what;
        for (int y = 0; y < loaded->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(loaded->pixels) + y * loaded->pitch;
            // An indexed picture has one byte a pixel, so a row is w bytes and not w * 4.
            EXPECT_EQ(std::memcmp(row, picture.pixels.data() + y * loaded->w, loaded->w), 0)
                << what << ", row " << y;
        }
        const SDL_Palette* palette = loaded->format->palette;
        // Colours are packed as red, green, blue, three bytes an entry, and their number must be
        // the one SDL2's loader settles on, even where the header's count is 0 or 300.
        ASSERT_EQ(picture.colours.size(), static_cast<size_t>(palette->ncolors) * 3) << what;
        for (int i = 0; i < palette->ncolors; ++i) {
            const SDL_Color c = palette->colors[i];
            EXPECT_EQ(picture.colours[i * 3], c.r) << what << ", colour " << i;
            EXPECT_EQ(picture.colours[i * 3 + 1], c.g) << what << ", colour " << i;
            EXPECT_EQ(picture.colours[i * 3 + 2], c.b) << what << ", colour " << i;
        }
        // -1 stands for no transparent index.
        EXPECT_EQ(picture.transparent, -1) << what;
        SDL_FreeSurface(loaded);
    }
}

// What SDL2_image refuses stays refused: masks that make none of SDL's formats, rows cut short,
// TGAs stored right to left or interleaved; and true colour in codings it cannot read.
TEST(PictureDecoder, BmpAndTgaThatSdlImageCannotReadAreRefused) {
    const auto load = sdl_image_load();
    ASSERT_NE(load, nullptr);
    // Nine pixels of 16 bits are 18 bytes, padded to 20. Dropping 3 bytes takes the two of padding
    // and one of the last pixel, so real pixel data is missing and not just padding.
    Bytes short_rows = bmp(9, 5, {.bits = 16, .coding = 3, .masks = {0xF800, 0x07E0, 0x001F}});
    short_rows.resize(short_rows.size() - 3);
    // The last two files stop early: one has an end of row but no end of picture, the other lacks
    // both the byte that pads its three indices to an even count and the end mark.
    const std::pair<std::string, Bytes> files[] = {
        {"BMP 32 bit fields of no format",
         bmp(4, 2, {.bits = 32, .coding = 3, .masks = {0xF0, 0xF00, 0xF000}})},
        {"BMP 32 bit fields all 0xFFFFFF",
         bmp(4, 2,
             {.header = 124,
              .bits = 32,
              .coding = 3,
              .masks = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}})},
        {"BMP 16 bit fields 4-4-4 without alpha",
         bmp(4, 2, {.header = 124, .bits = 16, .coding = 3, .masks = {0xF00, 0xF0, 0xF, 0}})},
        {"BMP 16 bit fields, rows cut short", short_rows},
        {"BMP in run lengths without the end", rle_bmp(5, 3, 8, 1, 4, 4, {3, 2, 0, 0})},
        {"BMP in run lengths, a stretch cut short", rle_bmp(5, 3, 8, 1, 4, 4, {0, 3, 1, 2, 3})},
    };
    for (const auto& [what, file] : files) {
        EXPECT_EQ(load(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, "BMP"),
                  nullptr)
            << what;
        hw::DecodedPicture picture;
        EXPECT_FALSE(hw::decode_picture(file, "BMP", picture)) << what;
        // A refused file must also leave no pixels behind in the picture.
        EXPECT_TRUE(picture.pixels.empty()) << what;
    }
    // Rows of true colour in run lengths or JPEG, which SDL2_image reads as if they were stored as
    // they are, giving colours of no meaning.
    for (const uint32_t coding : {1u, 2u, 4u, 5u}) {
        hw::DecodedPicture picture;
        EXPECT_FALSE(hw::decode_picture(bmp(4, 2, {.coding = coding}), "BMP", picture)) << coding;
    }
    // Right to left, right to left with the top row first, and interleaved.
    for (const uint8_t flags : {uint8_t{0x10}, uint8_t{0x30}, uint8_t{0x40}}) {
        const Bytes file = tga(6, 3, 16, false, flags);
        EXPECT_EQ(load(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, "TGA"),
                  nullptr)
            << "TGA flags " << int{flags};
        hw::DecodedPicture picture;
        EXPECT_FALSE(hw::decode_picture(file, "TGA", picture)) << "TGA flags " << int{flags};
    }
}

// libpng calls this for each piece of the file as it is made. The vector given to png_set_write_fn
// comes back through the io pointer, and each piece is added at its end.
void png_to_memory(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// A PNG of any colour type and depth, its samples made of sample(); a palette of `colours`
// entries with `alpha` as its tRNS, or for a grey `clear_grey` (when not negative) as its tRNS.
struct PngForm {
    int colour_type = PNG_COLOR_TYPE_GRAY_ALPHA;
    int depth = 8;
    // 0 writes no palette chunk. Below 8 bits a case has to give all 2^depth colours, because the
    // samples are then not reduced to the palette's range.
    int colours = 0;
    // One alpha for each palette entry from the first on. It may be shorter than the palette, and
    // the entries past its end are opaque.
    std::vector<uint8_t> alpha = {};
    // Looked at only while `alpha` is empty.
    int clear_grey = -1;
    bool interlaced = false;
};

Bytes png(uint32_t w, uint32_t h, const PngForm& f) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where setjmp then returns nonzero.
    // The structures are freed and an empty file is returned as the sign of failure.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, png_to_memory, nullptr);
    png_set_IHDR(png, info, w, h, f.depth, f.colour_type,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette(static_cast<size_t>(f.colours));
    for (int i = 0; i < f.colours; ++i) {
        palette[i] = {sample(i * 3), sample(i * 3 + 1), sample(i * 3 + 2)};
    }
    if (f.colours > 0) png_set_PLTE(png, info, palette.data(), f.colours);
    png_color_16 grey{};
    // With the default of -1 the cast gives 65535, which goes nowhere, since the chunk is set only
    // for values from 0 up.
    grey.gray = static_cast<png_uint_16>(f.clear_grey);
    if (!f.alpha.empty()) {
        png_set_tRNS(png, info, f.alpha.data(), static_cast<int>(f.alpha.size()), nullptr);
    } else if (f.clear_grey >= 0) {
        png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    // Writes the chunks that come before the image data, so the header, palette and tRNS all have
    // to be set by now.
    png_write_info(png, info);
    // Follows from the width, depth and colour type in the header: at 13 pixels, 52 bytes for
    // 16-bit grey and alpha, but 2 bytes for a palette of 1 bit.
    const size_t row_bytes = png_get_rowbytes(png, info);
    // Created at full size before any pointer is taken, so the row addresses collected below stay
    // good until the image is written.
    std::vector<Bytes> rows(h, Bytes(row_bytes));
    std::vector<png_bytep> pointers;
    const uint32_t top = f.colours > 0 ? static_cast<uint32_t>(f.colours) : 256;
    for (uint32_t y = 0; y < h; ++y) {
        for (size_t i = 0; i < row_bytes; ++i) {
            // An 8-bit index is brought into the palette with the remainder, as 200 would lie
            // outside 40 colours. Packed indices of 1 and 4 bits need no such step, because their
            // palettes have 2 and 16 entries.
            rows[y][i] =
                f.depth == 8 && f.colours > 0 ? sample(y * 97 + i) % top : sample(y * 97 + i);
        }
        pointers.push_back(rows[y].data());
    }
    // Takes the whole picture at once, which lets libpng make the several passes of an interlaced
    // file by itself.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Greys with alpha and palettes with a tRNS of more than one clear entry are true colour in
// SDL2_image, and decode straight into RGBA rows with its pixels; the palettes it keeps, with one
// clear entry or none, and greys without tRNS stay indices.
TEST(PictureDecoder, PngGreysAndPalettesAreWhatSdlImageGives) {
    const auto load = sdl_image_load();
    ASSERT_NE(load, nullptr);
    const std::pair<std::string, PngForm> cases[] = {
        {"grey and alpha, 8 bits", {}},
        {"grey and alpha, 16 bits", {.depth = 16}},
        {"grey and alpha, interlaced", {.interlaced = true}},
        {"palette, tRNS of half alpha",
         {.colour_type = PNG_COLOR_TYPE_PALETTE, .colours = 40, .alpha = {255, 0, 128, 255, 7}}},
        {"palette, tRNS of two clear entries",
         {.colour_type = PNG_COLOR_TYPE_PALETTE, .colours = 40, .alpha = {0, 255, 0}}},
        {"palette of 4 bits, tRNS of half alpha",
         {.colour_type = PNG_COLOR_TYPE_PALETTE, .depth = 4, .colours = 16, .alpha = {10, 20, 30}}},
        {"palette of 1 bit, tRNS of half alpha",
         {.colour_type = PNG_COLOR_TYPE_PALETTE, .depth = 1, .colours = 2, .alpha = {0, 99}}},
        {"palette, one clear entry",
         {.colour_type = PNG_COLOR_TYPE_PALETTE, .colours = 40, .alpha = {255, 0, 255}}},
        {"palette, tRNS all opaque",
         {.colour_type = PNG_COLOR_TYPE_PALETTE, .colours = 40, .alpha = {255, 255}}},
        {"palette without tRNS", {.colour_type = PNG_COLOR_TYPE_PALETTE, .colours = 40}},
        {"grey, 16 bits", {.colour_type = PNG_COLOR_TYPE_GRAY, .depth = 16}},
        {"grey, 2 bits", {.colour_type = PNG_COLOR_TYPE_GRAY, .depth = 2}},
    };
    for (const auto& [what, form] : cases) {
        // At 13 pixels, rows of 1, 2 and 4 bits end in the middle of a byte, so the leftover bits
        // must not turn into pixels.
        const Bytes file = png(13, 9, form);
        ASSERT_FALSE(file.empty()) << what;
        SDL_Surface* loaded =
            load(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, "PNG");
        ASSERT_NE(loaded, nullptr) << what << ": " << SDL_GetError();
        hw::DecodedPicture picture;
        ASSERT_TRUE(hw::decode_picture(file, "PNG", picture)) << what;
        // Whether a case should stay indexed is not in the table but taken from SDL2_image's
        // surface, which has a palette exactly when it kept indices.
        ASSERT_EQ(picture.indexed, loaded->format->palette != nullptr) << what;
        // For these cases only the kind of result is checked; their indices and colours are not
        // compared.
        if (picture.indexed) {
            SDL_FreeSurface(loaded);
            continue;
        }
        SDL_Surface* expected = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        ASSERT_NE(expected, nullptr) << what;
        ASSERT_EQ(picture.width, expected->w) << what;
        ASSERT_EQ(picture.height, expected->h) << what;
        for (int y = 0; y < expected->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(expected->pixels) + y * expected->pitch;
            EXPECT_EQ(std::memcmp(row, picture.pixels.data() + y * expected->w * 4,
                                  static_cast<size_t>(expected->w) * 4),
                      0)
                << what << ", row " << y;
        }
        SDL_FreeSurface(expected);
        SDL_FreeSurface(loaded);
    }
}

// A grey with a tRNS grey is that grey, clear where it is the tRNS grey (SDL2_image reads its two
// bytes a pixel as colours of 5-6-5 bits).
TEST(PictureDecoder, PngGreyWithATrnsGreyIsClearWhereItIsThatGrey) {
    for (const int depth : {2, 8, 16}) {
        // The tRNS grey is the sample of one pixel: (3, 1) of 8 or 16 bits, or 1 of 2 bits.
        const int clear = depth == 8    ? sample(97 + 3)
                          : depth == 16 ? sample(97 + 6) << 8 | sample(97 + 7)
                                        : 1;
        const Bytes file =
            png(7, 3, {.colour_type = PNG_COLOR_TYPE_GRAY, .depth = depth, .clear_grey = clear});
        hw::DecodedPicture picture;
        ASSERT_TRUE(hw::decode_picture(file, "PNG", picture)) << depth;
        ASSERT_FALSE(picture.indexed) << depth;
        ASSERT_EQ(picture.pixels.size(), size_t{7 * 3 * 4});
        // Keeps the check from passing on a picture where the clear grey never comes up, in which
        // case nothing would have been tested but opaque pixels.
        bool some_clear = false;
        for (uint32_t i = 0; i < 7 * 3; ++i) {
            // The sample as png() wrote it, and as 8 bits.
            const uint32_t x = i % 7;
            // The same step of 97 a row as in png(), so the samples computed here are the ones in
            // the file. Both must change together.
            const uint32_t row = (i / 7) * 97;
            // Two-bit samples are packed from the top of the byte down: pixel 5 is in byte 1,
            // shifted right by 6 - 2 * 1 = 4. Samples of 16 bits are stored high byte first.
            const int value = depth == 8    ? sample(row + x)
                              : depth == 16 ? sample(row + 2 * x) << 8 | sample(row + 2 * x + 1)
                                            : (sample(row + x / 4) >> (6 - 2 * (x % 4))) & 3;
            // A 2-bit value times 85 spreads 0 to 3 over 0, 85, 170 and 255. A 16-bit grey keeps
            // its high byte.
            const int grey = depth == 8 ? value : depth == 16 ? value >> 8 : value * 85;
            const uint8_t* p = picture.pixels.data() + i * 4;
            EXPECT_EQ(p[0], grey) << depth << ", pixel " << i;
            EXPECT_EQ(p[1], grey) << depth << ", pixel " << i;
            EXPECT_EQ(p[2], grey) << depth << ", pixel " << i;
            // Compared at full depth, before the reduction to 8 bits: a 16-bit grey that shares
            // only the high byte with the clear one has to stay opaque.
            EXPECT_EQ(p[3], value == clear ? 0 : 255) << depth << ", pixel " << i;
            some_clear = some_clear || value == clear;
        }
        EXPECT_TRUE(some_clear) << depth;
    }
}

}  // namespace
