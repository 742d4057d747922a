// platform/headless/shot_png.cpp -- a shot: display memory written as an 8-bit palette PNG,
// through the palette the DAC holds (6-bit values widened to 8); and the view, what the window
// shows, as an RGB PNG.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>

#include "hw/video.h"
#include "hw/view.h"
#include "platform/headless/headless.h"
#include "platform/headless/run_state.h"

namespace headless {
namespace {

struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriter() { png_destroy_write_struct(&png, info != nullptr ? &info : nullptr); }
};

// libpng reports its errors by longjmp; nothing with a destructor lives between setjmp and the
// calls that may jump. `colors` null: rows of RGB.
bool write_png(std::FILE* file, png_structp png, png_infop info, png_colorp colors,
               png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, hw::kScreenWidth, hw::kScreenHeight, 8,
                 colors != nullptr ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colors != nullptr) png_set_PLTE(png, info, colors, 256);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

bool write_file(const std::string& path, png_colorp colors, png_bytepp rows) {
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    bool written = false;
    {
        PngWriter writer;
        writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (writer.png != nullptr) writer.info = png_create_info_struct(writer.png);
        written =
            writer.info != nullptr && write_png(file.get(), writer.png, writer.info, colors, rows);
    }
    written = std::fclose(file.release()) == 0 && written;
    // No half-written picture is left behind to be taken for a good one.
    if (!written) std::remove(path.c_str());
    return written;
}

}  // namespace

bool write_screen_png(const std::string& path) {
    png_color colors[256];
    for (int i = 0; i < 256; ++i) {
        colors[i].red = hw::widen6(hw::dac[static_cast<std::size_t>(i) * 3]);
        colors[i].green = hw::widen6(hw::dac[static_cast<std::size_t>(i) * 3 + 1]);
        colors[i].blue = hw::widen6(hw::dac[static_cast<std::size_t>(i) * 3 + 2]);
    }
    png_bytep rows[hw::kScreenHeight];
    for (int y = 0; y < hw::kScreenHeight; ++y) {
        rows[y] = hw::screen.data() + static_cast<std::size_t>(y) * hw::kScreenWidth;
    }
    return write_file(path, colors, rows);
}

bool write_view_png(const std::string& path) {
    static hw::ViewPicture view;
    hw::compose_current_view(view);
    png_bytep rows[hw::kScreenHeight];
    for (int y = 0; y < hw::kScreenHeight; ++y) {
        rows[y] = view.data() + static_cast<std::size_t>(y) * hw::kScreenWidth * 3;
    }
    return write_file(path, nullptr, rows);
}

}  // namespace headless
