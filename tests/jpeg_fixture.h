// tests/jpeg_fixture.h -- JPEGs written by libjpeg, in the forms SDL2_image cannot write
// (progressive, four components): the decoder's pixel tests and the memory tests share them.
#pragma once

// clang-format off
#include <cstdio>  // jpeglib.h wants FILE first
#include <jpeglib.h>
// clang-format on

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace jpeg_fixture {

// RGB, progressive or not, its chroma at full size or halved both ways; or of four components,
// CMYK or YCCK (always at full size).
struct JpegForm {
    bool subsampled = false;
    bool progressive = true;
    J_COLOR_SPACE four = JCS_UNKNOWN;  // JCS_CMYK or JCS_YCCK: four components
    int quality = 85;
};

// w x h pixels, each of the 3 or 4 components that `pixel(x, y, out, components)` writes; a
// component it leaves is 255.
inline std::vector<uint8_t> libjpeg_file(int w, int h, const JpegForm& form,
                                         void (*pixel)(int x, int y, uint8_t* out,
                                                       int components)) {
    const int components = form.four == JCS_UNKNOWN ? 3 : 4;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = components;
    info.in_color_space = components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&info);
    if (components == 4) jpeg_set_colorspace(&info, form.four);
    jpeg_set_quality(&info, form.quality, TRUE);
    info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = form.subsampled ? 2 : 1;
    if (form.progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * components, 255);
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < w; ++x) {
            pixel(x, y, row.data() + static_cast<size_t>(x) * components, components);
        }
        JSAMPROW rows = row.data();
        jpeg_write_scanlines(&info, &rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> file(out, out + size);
    std::free(out);
    return file;
}

}  // namespace jpeg_fixture
