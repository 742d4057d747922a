// tools/sprite_tool/png_io.cpp -- reading PNG with libpng in memory; writing goes through the
// program's one PNG writer. libpng reports errors by longjmp, so the functions that set the jump
// point own nothing with a destructor; callers hold the buffers.
#include "tools/sprite_tool/png_io.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "hw/png_writer.h"

namespace sprite_tool {
namespace {

// Decodes an indexed PNG held in memory in two guarded stages, header then pixels, and hands
// encoding to the shared writer. Each stage sets its own jump point, and an error inside libpng
// stores its message, jumps back there and becomes a false return. The decoder owns the libpng
// structs, buffers and message text across both stages, so they are released normally on each
// return path.
struct ReadStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStructs() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
};

// A cursor over the caller's bytes, which must outlive the decoding; `at` never passes `size`.
struct ReadSource {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t at = 0;
};

void read_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* source = static_cast<ReadSource*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding to `at`, so a huge length cannot wrap round.
    // With size 100 and at 90, a request for 20 exceeds the 10 left and nothing is copied.
    if (length > source->size - source->at) png_error(png, "the file ends early");
    std::memcpy(data, source->data + source->at, length);
    source->at += length;
}

// libpng's messages go nowhere: the caller reports one line of its own.
void quiet_error(png_structp png, png_const_charp message) {
    // Only the first message is kept. The function must end in the jump, because libpng does not
    // expect its error handler to return.
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error != nullptr && error->empty()) *error = message;
    png_longjmp(png, 1);
}

// Given explicitly because libpng's default handler prints warnings to standard error.
void quiet_warning(png_structp, png_const_charp) {}

// Reads the header: size, colour type and bit depth.
bool read_header(png_structp png, png_infop info, ReadSource* source, png_uint_32* width,
                 png_uint_32* height, int* color_type, int* bit_depth) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, source, read_bytes);
    // Set before png_read_info, so an oversized header is refused while it is being read.
    png_set_user_limits(png, static_cast<png_uint_32>(kMaxImageSide),
                        static_cast<png_uint_32>(kMaxImageSide));
    png_read_info(png, info);
    png_get_IHDR(png, info, width, height, bit_depth, color_type, nullptr, nullptr, nullptr);
    return true;
}

// Needs the info that read_header filled and one row pointer per image line. The colours returned
// belong to the info struct and last only as long as it does.
bool read_pixels(png_structp png, png_infop info, png_bytepp rows, png_colorp* colors,
                 int* color_count) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_packing(png);  // 1, 2 and 4 bits a pixel become one byte each
    // Has to precede png_read_update_info; png_read_image then runs all the passes of an
    // interlaced image over the same rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_PLTE(png, info, colors, color_count) == 0) png_error(png, "no palette");
    png_read_image(png, rows);
    // With no info struct given, text chunks after the pixels are not stored, so a stamp is found
    // only if it stands before them.
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<uint8_t> encode_indexed_png(const IndexedImage& image, bool transparent_zero) {
    // No palette would make the rows RGB to the encoder; an indexed image always has one.
    if (image.palette.empty()) return {};
    return hw::encode_png(
        {image.width, image.height, image.pixels, image.palette, transparent_zero},
        image.stamp.empty() ? std::string_view() : kStampKey, image.stamp);
}

// `image` is changed only after the last check has passed, so on false it still holds what the
// caller had.
bool decode_indexed_png(std::span<const uint8_t> bytes, IndexedImage& image, std::string& error) {
    // The size test comes first because png_sig_cmp reads 8 bytes.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    std::string png_error_text;
    // Declared after the message text, so it is destroyed first, while the pointer libpng holds to
    // that text is still good.
    ReadStructs s;
    s.png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &png_error_text, quiet_error, quiet_warning);
    if (s.png == nullptr) {
        error = "out of memory";
        return false;
    }
    s.info = png_create_info_struct(s.png);
    if (s.info == nullptr) {
        error = "out of memory";
        return false;
    }
    // Starts at 0 although the signature was already checked, since libpng reads it again itself.
    ReadSource source{bytes.data(), bytes.size(), 0};
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int color_type = 0;
    int bit_depth = 0;
    if (!read_header(s.png, s.info, &source, &width, &height, &color_type, &bit_depth)) {
        error = "damaged PNG (" + png_error_text + ")";
        return false;
    }
    if (color_type != PNG_COLOR_TYPE_PALETTE) {
        const char* kind = (color_type & PNG_COLOR_MASK_COLOR) != 0 ? "truecolour" : "greyscale";
        error = std::string("a ") + kind + " PNG, not an indexed (palette) one";
        return false;
    }
    // Multiplied in 64 bits, as 65536 x 65536 would be 0 in 32, and tested before the pixel buffer
    // is allocated.
    if (static_cast<int64_t>(width) * height > kMaxImagePixels) {
        error =
            "the PNG is too large (" + std::to_string(width) + " x " + std::to_string(height) + ")";
        return false;
    }
    const size_t w = width;
    const size_t h = height;
    std::vector<uint8_t> pixels(w * h);
    std::vector<png_bytep> rows(h);
    // All rows share one block: at width 10, row 2 starts at byte 20.
    for (size_t y = 0; y < h; ++y) rows[y] = pixels.data() + y * w;
    png_colorp colors = nullptr;
    int color_count = 0;
    if (!read_pixels(s.png, s.info, rows.data(), &colors, &color_count)) {
        error = "damaged PNG (" + png_error_text + ")";
        return false;
    }
    image.width = static_cast<int>(w);
    image.height = static_cast<int>(h);
    image.pixels = std::move(pixels);
    image.stamp.clear();
    png_textp texts = nullptr;
    const int text_count = png_get_text(s.png, s.info, &texts, nullptr);
    for (int i = 0; i < text_count; ++i) {
        if (std::strcmp(texts[i].key, kStampKey) == 0 && texts[i].text != nullptr) {
            image.stamp.assign(texts[i].text, texts[i].text_length);
        }
    }
    image.palette.clear();
    // Three bytes a colour, with no padding to 256: a 16-colour PNG gives 48 bytes.
    for (int i = 0; i < color_count; ++i) {
        image.palette.push_back(colors[i].red);
        image.palette.push_back(colors[i].green);
        image.palette.push_back(colors[i].blue);
    }
    return true;
}

}  // namespace sprite_tool
