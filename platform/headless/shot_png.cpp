// platform/headless/shot_png.cpp -- a shot: display memory written as an 8-bit palette PNG,
// through the palette the DAC holds (6-bit values widened to 8); and the view, what the window
// shows, as an RGB PNG.
#include <cstdio>
#include <string>

#include "hw/png_writer.h"
#include "hw/video.h"
#include "hw/view.h"
#include "platform/headless/headless.h"
#include "platform/headless/run_state.h"

namespace headless {
namespace {

bool write_file(const std::string& path, const hw::PngPicture& picture) {
    const std::vector<uint8_t> png = hw::encode_png(picture);
    if (png.empty()) return false;
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    const bool written = std::fwrite(png.data(), 1, png.size(), file.get()) == png.size();
    const bool closed = std::fclose(file.release()) == 0;
    // No half-written picture is left behind to be taken for a good one.
    if (!written || !closed) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool write_screen_png(const std::string& path) {
    hw::Palette colours;
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = hw::widen6(hw::dac[i]);
    return write_file(path, {hw::kScreenWidth, hw::kScreenHeight, hw::screen, colours, false});
}

bool write_view_png(const std::string& path) {
    static hw::ViewPicture view;
    hw::compose_current_view(view);
    return write_file(path, {hw::kScreenWidth, hw::kScreenHeight, view, {}, false});
}

}  // namespace headless
