// hw/png_writer.cpp -- libpng writing into memory. libpng reports errors by longjmp, so the
// function that sets the jump point owns nothing with a destructor; its caller holds the buffers.
#include "hw/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <string>

namespace hw {
namespace {

// Encodes a picture as an 8-bit PNG in memory. encode_png checks the input and owns the row
// pointers, text, output and libpng structs; write_png sets the jump point and makes the writing
// calls, whose bytes append_bytes collects. An error there jumps back into write_png, which
// returns false, and encode_png then drops the partial output and returns an empty vector.
struct WriteStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteStructs() { png_destroy_write_struct(&png, info != nullptr ? &info : nullptr); }
};

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A vector has nothing to flush, but a null here would make libpng install its own flush, which
// takes the io pointer for a FILE.
void no_flush(png_structp) {}

// libpng's messages go nowhere: an empty result is the caller's report.
void quiet_error(png_structp png, png_const_charp) {
    // libpng requires that an error handler never return; the 1 makes setjmp in write_png report
    // failure.
    png_longjmp(png, 1);
}

void quiet_warning(png_structp, png_const_charp) {}

bool write_png(png_structp png, png_infop info, std::vector<uint8_t>* out, int color_type,
               png_colorp colors, int color_count, png_bytep alpha, png_bytepp rows,
               png_uint_32 width, png_uint_32 height, png_textp text) {
    // Must come before the calls below, since an error in them lands here.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, append_bytes, no_flush);
    png_set_IHDR(png, info, width, height, 8, color_type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colors != nullptr) png_set_PLTE(png, info, colors, color_count);
    // One entry covers index 0 only; libpng treats the palette entries after it as opaque.
    if (alpha != nullptr) png_set_tRNS(png, info, alpha, 1, nullptr);
    if (text != nullptr) png_set_text(png, info, text, 1);
    // Palette and transparency must be set by now: their chunks go out here, ahead of the image
    // data.
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

}  // namespace

std::vector<uint8_t> encode_png(const PngPicture& picture, std::string_view text_key,
                                std::string_view text_value) {
    if (picture.width < 1 || picture.height < 1 || picture.width > kMaxPngSide ||
        picture.height > kMaxPngSide) {
        return {};
    }
    const auto w = static_cast<size_t>(picture.width);
    const auto h = static_cast<size_t>(picture.height);
    const bool indexed = !picture.palette.empty();
    const bool rgba = !indexed && picture.alpha;
    // A row 320 pixels wide takes 320 bytes indexed, 960 as RGB and 1280 as RGBA; a palette
    // overrides the alpha flag.
    const size_t row_bytes = indexed ? w : w * (rgba ? 4 : 3);
    const int color_type =
        indexed ? PNG_COLOR_TYPE_PALETTE : (rgba ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB);
    const size_t color_count = picture.palette.size() / 3;
    // The row pointers below rely on this exact size.
    if (picture.pixels.size() != row_bytes * h) return {};
    // The division rounds down, so 770 bytes would also count as 256 colours; the remainder test
    // refuses them.
    if (indexed && (picture.palette.size() % 3 != 0 || color_count > 256)) return {};

    png_color colors[256];
    for (size_t i = 0; i < color_count; ++i) {
        colors[i].red = picture.palette[i * 3];
        colors[i].green = picture.palette[i * 3 + 1];
        colors[i].blue = picture.palette[i * 3 + 2];
    }
    png_byte alpha[1] = {0};
    std::vector<png_bytep> rows(h);
    // libpng takes non-const rows but only reads them when writing.
    auto* base = const_cast<uint8_t*>(picture.pixels.data());
    for (size_t y = 0; y < h; ++y) rows[y] = base + y * row_bytes;

    // libpng copies the text; the strings only need to last for the call.
    const std::string key(text_key);
    std::string value(text_value);
    png_text text{};
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = const_cast<char*>(key.c_str());
    text.text = value.data();
    text.text_length = value.size();
    // A PNG keyword has 1 to 79 bytes; an empty key passes only with an empty value, and then no
    // text is written.
    if (key.empty() ? !value.empty() : key.size() > 79) return {};

    std::vector<uint8_t> out;
    WriteStructs s;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
    if (s.png == nullptr) return {};
    s.info = png_create_info_struct(s.png);
    if (s.info == nullptr) return {};
    if (!write_png(s.png, s.info, &out, color_type, indexed ? colors : nullptr,
                   static_cast<int>(color_count),
                   indexed && picture.transparent_zero ? alpha : nullptr, rows.data(),
                   static_cast<png_uint_32>(w), static_cast<png_uint_32>(h),
                   key.empty() ? nullptr : &text)) {
        return {};
    }
    return out;
}

}  // namespace hw
