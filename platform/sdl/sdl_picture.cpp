// platform/sdl/sdl_picture.cpp -- the desktop's picture decoder: SDL2_image, which needs no
// display and no SDL_Init, so the headless backend links this file too. The library and the
// dozen image libraries it brings are loaded at the first picture that needs them, not at every
// start of the program.
#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <png.h>
// clang-format off
#include <cstdio>  // jpeglib.h wants FILE first
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
#include <webp/decode.h>
#include <webp/demux.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "hw/library_functions.h"
#include "hw/platform.h"
#include "platform/sdl/simple_pictures.h"

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Palette surfaces of 1, 2, 4 or 8 bits a pixel, a byte an index.
bool read_indexed(SDL_Surface* s, hw::DecodedPicture& picture) {
    const SDL_Palette* palette = s->format->palette;
    const int bits = s->format->BitsPerPixel;
    if (palette == nullptr || (bits != 1 && bits != 2 && bits != 4 && bits != 8)) return false;
    const bool low_bit_first = SDL_PIXELORDER(s->format->format) == SDL_BITMAPORDER_4321;
    picture.indexed = true;
    picture.pixels.resize(static_cast<std::size_t>(s->w) * s->h);
    const auto* rows = static_cast<const uint8_t*>(s->pixels);
    const int per_byte = 8 / bits;
    const int mask = (1 << bits) - 1;
    for (int y = 0; y < s->h; ++y) {
        const uint8_t* row = rows + static_cast<std::size_t>(y) * s->pitch;
        uint8_t* out = picture.pixels.data() + static_cast<std::size_t>(y) * s->w;
        for (int x = 0; x < s->w; ++x) {
            if (bits == 8) {
                out[x] = row[x];
                continue;
            }
            const int slot = x % per_byte;
            const int shift = low_bit_first ? slot * bits : 8 - bits - slot * bits;
            out[x] = static_cast<uint8_t>((row[x / per_byte] >> shift) & mask);
        }
    }
    const int count = palette->ncolors < 256 ? palette->ncolors : 256;
    for (int i = 0; i < count; ++i) {
        const SDL_Color& c = palette->colors[i];
        picture.colours.insert(picture.colours.end(), {c.r, c.g, c.b});
    }
    Uint32 key = 0;
    if (SDL_GetColorKey(s, &key) == 0 && key < 256) picture.transparent = static_cast<int>(key);
    return true;
}

// The surface converted a row at a time straight into the picture's RGBA rows: no whole
// converted copy is held beside the surface.
bool read_rgba(SDL_Surface* s, hw::DecodedPicture& picture) {
    picture.indexed = false;
    const std::size_t row_bytes = static_cast<std::size_t>(s->w) * 4;
    picture.pixels.resize(row_bytes * s->h);
    Uint32 key = 0;
    const bool keyed = SDL_GetColorKey(s, &key) == 0;
    const int bytes = s->format->BytesPerPixel;
    for (int y = 0; y < s->h; ++y) {
        const uint8_t* row =
            static_cast<const uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
        uint8_t* out = picture.pixels.data() + row_bytes * y;
        if (SDL_ConvertPixels(s->w, 1, s->format->format, row, s->pitch, SDL_PIXELFORMAT_RGBA32,
                              out, static_cast<int>(row_bytes)) != 0) {
            return false;
        }
        if (!keyed) continue;
        // A colour key (an RGB PNG's tRNS colour) makes those pixels clear.
        for (int x = 0; x < s->w; ++x) {
            Uint32 value = 0;
            std::memcpy(&value, row + static_cast<std::size_t>(x) * bytes, bytes);
            if (value == key) out[static_cast<std::size_t>(x) * 4 + 3] = 0;
        }
    }
    return true;
}

struct PngRead {
    const hw::PictureSource& source;
    std::size_t at = 0;
    bool give_back = false;  // only once the PNG is ours: SDL2_image reads the others whole
};

void png_from_memory(png_structp png, png_bytep out, png_size_t size) {
    auto* read = static_cast<PngRead*>(png_get_io_ptr(png));
    const std::span<const uint8_t> bytes = read->source.bytes;
    if (bytes.size() - read->at < size) png_error(png, "cut short");
    std::memcpy(out, bytes.data() + read->at, size);
    read->at += size;
    if (read->give_back) read->source.read_past(read->at);
}

// Whether SDL2_image gives the PNG as true colour rather than with its palette: colour, grey with
// alpha, grey with a tRNS colour, and palettes whose tRNS is more than one clear entry.
bool png_is_true_colour(png_structp png, png_infop info) {
    const int type = png_get_color_type(png, info);
    if ((type & PNG_COLOR_MASK_COLOR) != 0 && type != PNG_COLOR_TYPE_PALETTE) return true;
    if (type == PNG_COLOR_TYPE_GRAY_ALPHA) return true;
    if (png_get_valid(png, info, PNG_INFO_tRNS) == 0) return false;
    if (type == PNG_COLOR_TYPE_GRAY) return true;
    png_bytep alpha = nullptr;
    int count = 0;
    png_color_16p colour = nullptr;
    png_get_tRNS(png, info, &alpha, &count, &colour);
    int clear = 0;
    for (int i = 0; alpha != nullptr && i < count; ++i) {
        if (alpha[i] != 0 && alpha[i] != 255) return true;
        clear += alpha[i] == 0 ? 1 : 0;
    }
    return clear > 1;
}

// A PNG that SDL2_image gives as true colour, decoded by libpng straight into the picture's RGBA
// rows, as SDL2_image would give them (palettes and greys expanded, 16 bits cut to 8, no gamma,
// tRNS as alpha): the decoder holds nothing of the size of the picture beside them. Nothing for
// the PNGs that keep their palette, which SDL2_image decodes to indices. A grey with a tRNS grey
// comes out as that grey, clear where it is the tRNS grey (SDL2_image makes colours of no
// meaning of its two bytes a pixel).
std::optional<bool> read_png_rgba(const hw::PictureSource& source, hw::DecodedPicture& picture) {
    const std::span<const uint8_t> bytes = source.bytes;
    if (bytes.size() < 33) return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    PngRead read{source, 0};
    std::vector<png_bytep> rows;
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        picture.pixels = {};
        return false;
    }
    png_set_read_fn(png, &read, png_from_memory);
    png_set_user_limits(png, 16384, 16384);
    png_read_info(png, info);
    if (!png_is_true_colour(png, info)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return std::nullopt;
    }
    read.give_back = true;
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t{width} * 4) png_error(png, "not RGBA");
    picture.pixels.resize(std::size_t{width} * height * 4);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = picture.pixels.data() + std::size_t{y} * width * 4;
    }
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.indexed = false;
    return true;
}

using LoadTyped = decltype(&IMG_LoadTyped_RW);

// IMG_LoadTyped_RW from SDL2_image, loaded once; null when the library cannot be had.
LoadTyped image_loader() {
    static const LoadTyped loader = [] {
        void* library = dlopen("libSDL2_image-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        return library != nullptr ? reinterpret_cast<LoadTyped>(dlsym(library, "IMG_LoadTyped_RW"))
                                  : nullptr;
    }();
    return loader;
}

// libjpeg, loaded at the first JPEG that comes here.
struct JpegLibrary {
    decltype(&jpeg_std_error) std_error = nullptr;
    decltype(&jpeg_CreateDecompress) create = nullptr;
    decltype(&jpeg_mem_src) memory_source = nullptr;
    decltype(&jpeg_read_header) read_header = nullptr;
    decltype(&jpeg_has_multiple_scans) has_multiple_scans = nullptr;
    decltype(&jpeg_start_decompress) start = nullptr;
    decltype(&jpeg_read_scanlines) read_scanlines = nullptr;
    decltype(&jpeg_destroy_decompress) destroy = nullptr;
};

const JpegLibrary* jpeg_library() {
    static const JpegLibrary* const library = []() -> const JpegLibrary* {
        void* handle = dlopen("libjpeg.so.62", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) return nullptr;
        static JpegLibrary jpeg;
        const bool found =
            hw::find_function(handle, jpeg.std_error, "jpeg_std_error") &&
            hw::find_function(handle, jpeg.create, "jpeg_CreateDecompress") &&
            hw::find_function(handle, jpeg.memory_source, "jpeg_mem_src") &&
            hw::find_function(handle, jpeg.read_header, "jpeg_read_header") &&
            hw::find_function(handle, jpeg.has_multiple_scans, "jpeg_has_multiple_scans") &&
            hw::find_function(handle, jpeg.start, "jpeg_start_decompress") &&
            hw::find_function(handle, jpeg.read_scanlines, "jpeg_read_scanlines") &&
            hw::find_function(handle, jpeg.destroy, "jpeg_destroy_decompress");
        return found ? &jpeg : nullptr;
    }();
    return library;
}

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jpeg_fails(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void jpeg_quiet(j_common_ptr) {}

// A file cut short is refused where libjpeg finds its end, as a PNG or TGA cut short is, before
// the rest of the picture (or of a progressive one's coefficients) is made up. Other warnings
// keep their defaults.
void jpeg_warns(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) jpeg_fails(info);
}

// How far libjpeg has read into `bytes`; all of them once it has taken the end it makes up for
// a file cut short, which lies elsewhere.
std::size_t jpeg_read_so_far(const jpeg_decompress_struct& info, std::span<const uint8_t> bytes) {
    const auto at = reinterpret_cast<std::uintptr_t>(info.src->next_input_byte);
    const auto start = reinterpret_cast<std::uintptr_t>(bytes.data());
    return at >= start && at - start <= bytes.size() ? at - start : bytes.size();
}

// A JPEG decoded a row at a time by libjpeg straight into the picture's RGBA rows, with
// SDL2_image's settings (RGB out, no quantising), so that no surface of the whole picture is held
// beside them. A JPEG of four components comes out as SDL2_image gives it: libjpeg's CMYK bytes
// taken as blue, green, red and alpha.
std::optional<bool> read_jpeg_rgba(const hw::PictureSource& source, hw::DecodedPicture& picture) {
    const std::span<const uint8_t> bytes = source.bytes;
    const JpegLibrary* jpeg = jpeg_library();
    if (jpeg == nullptr) return std::nullopt;
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg->std_error(&errors.manager);
    errors.manager.error_exit = jpeg_fails;
    errors.manager.output_message = jpeg_quiet;
    errors.manager.emit_message = jpeg_warns;
    if (setjmp(errors.jump) != 0) {
        jpeg->destroy(&info);
        picture.pixels = {};
        return false;
    }
    jpeg->create(&info, JPEG_LIB_VERSION, sizeof info);
    jpeg->memory_source(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg->read_header(&info, TRUE);
    const bool cmyk = info.num_components == 4;
    // A progressive JPEG keeps every coefficient of the picture until the last row is out: its
    // rows come as RGB, packed at the start of the RGBA rows, so that the last quarter of them
    // takes no memory until the coefficients are gone and the rows are widened in place.
    const bool packed = !cmyk && jpeg->has_multiple_scans(&info) != 0;
    const int channels = packed ? 3 : 4;
    info.out_color_space = cmyk ? JCS_CMYK : packed ? JCS_RGB : JCS_EXT_RGBA;
    info.quantize_colors = FALSE;
    jpeg->start(&info);
    const std::size_t row_bytes = std::size_t{info.output_width} * channels;
    const std::size_t pixels = std::size_t{info.output_width} * info.output_height;
    picture.pixels.resize(pixels * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.pixels.data() + row_bytes * info.output_scanline;
        jpeg->read_scanlines(&info, &row, 1);
        source.read_past(jpeg_read_so_far(info, bytes));
        for (std::size_t x = 0; cmyk && x < row_bytes; x += 4) std::swap(row[x], row[x + 2]);
    }
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    picture.indexed = false;
    jpeg->destroy(&info);
    if (packed) {
        // From the end, where the wider pixels never overtake the packed ones still to be read.
        uint8_t* p = picture.pixels.data();
        for (std::size_t i = pixels; i-- > 0;) {
            const uint8_t r = p[i * 3], g = p[i * 3 + 1], b = p[i * 3 + 2];
            p[i * 4] = r;
            p[i * 4 + 1] = g;
            p[i * 4 + 2] = b;
            p[i * 4 + 3] = 255;
        }
    }
    return true;
}

// libwebp's demuxer and decoder, loaded at the first WebP.
struct WebpLibrary {
    decltype(&WebPDemuxInternal) demux = nullptr;
    decltype(&WebPDemuxGetI) get_info = nullptr;
    decltype(&WebPDemuxGetFrame) get_frame = nullptr;
    decltype(&WebPDemuxReleaseIterator) release_iterator = nullptr;
    decltype(&WebPDemuxDelete) demux_delete = nullptr;
    decltype(&WebPDecodeRGBAInto) decode_rgba_into = nullptr;
};

const WebpLibrary* webp_library() {
    static const WebpLibrary* const library = []() -> const WebpLibrary* {
        void* demux = dlopen("libwebpdemux.so.2", RTLD_NOW | RTLD_LOCAL);
        void* decode = dlopen("libwebp.so.7", RTLD_NOW | RTLD_LOCAL);
        if (demux == nullptr || decode == nullptr) return nullptr;
        static WebpLibrary webp;
        const bool found =
            hw::find_function(demux, webp.demux, "WebPDemuxInternal") &&
            hw::find_function(demux, webp.get_info, "WebPDemuxGetI") &&
            hw::find_function(demux, webp.get_frame, "WebPDemuxGetFrame") &&
            hw::find_function(demux, webp.release_iterator, "WebPDemuxReleaseIterator") &&
            hw::find_function(demux, webp.demux_delete, "WebPDemuxDelete") &&
            hw::find_function(decode, webp.decode_rgba_into, "WebPDecodeRGBAInto");
        return found ? &webp : nullptr;
    }();
    return library;
}

// A WebP decoded by libwebp straight into the picture's RGBA rows, as SDL2_image's own decode
// would give them, with no surface beside them; of an animated one its first image, as of an
// animated GIF (which SDL2_image refuses): the frame in its place on a clear canvas of the
// animation's size.
std::optional<bool> read_webp_rgba(std::span<const uint8_t> bytes, hw::DecodedPicture& picture) {
    const WebpLibrary* webp = webp_library();
    if (webp == nullptr) return std::nullopt;
    const WebPData data{bytes.data(), bytes.size()};
    struct DemuxFree {
        const WebpLibrary* webp;
        void operator()(WebPDemuxer* d) const { webp->demux_delete(d); }
    };
    const std::unique_ptr<WebPDemuxer, DemuxFree> demux(
        webp->demux(&data, 0, nullptr, WEBP_DEMUX_ABI_VERSION), DemuxFree{webp});
    if (!demux) return false;
    const uint32_t width = webp->get_info(demux.get(), WEBP_FF_CANVAS_WIDTH);
    const uint32_t height = webp->get_info(demux.get(), WEBP_FF_CANVAS_HEIGHT);
    if (width == 0 || height == 0 || width > 16384 || height > 16384) return false;
    WebPIterator frame{};
    if (!webp->get_frame(demux.get(), 1, &frame)) return false;
    bool ok = frame.x_offset >= 0 && frame.y_offset >= 0 && frame.width > 0 && frame.height > 0 &&
              static_cast<uint32_t>(frame.x_offset + frame.width) <= width &&
              static_cast<uint32_t>(frame.y_offset + frame.height) <= height;
    if (ok) {
        const std::size_t stride = std::size_t{width} * 4;
        // Only a frame smaller than the canvas leaves some of it clear; one that covers it
        // writes every byte, and its rows take memory only as they are decoded.
        const bool covers =
            frame.width == static_cast<int>(width) && frame.height == static_cast<int>(height);
        if (covers) {
            picture.pixels.resize(stride * height);
        } else {
            picture.pixels.assign(stride * height, 0);
        }
        uint8_t* at = picture.pixels.data() + static_cast<std::size_t>(frame.y_offset) * stride +
                      static_cast<std::size_t>(frame.x_offset) * 4;
        const std::size_t room =
            picture.pixels.size() - static_cast<std::size_t>(at - picture.pixels.data());
        ok = webp->decode_rgba_into(frame.fragment.bytes, frame.fragment.size, at, room,
                                    static_cast<int>(stride)) != nullptr;
    }
    webp->release_iterator(&frame);
    if (!ok) {
        picture.pixels = {};
        return false;
    }
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.indexed = false;
    return true;
}

}  // namespace

namespace hw {

bool platform_decode_picture(const PictureSource& source, const char* kind,
                             DecodedPicture& picture) {
    const std::span<const uint8_t> bytes = source.bytes;
    if (bytes.empty() || bytes.size() > INT32_MAX || kind == nullptr) return false;
    if (std::strcmp(kind, "PNG") == 0) {
        if (const std::optional<bool> read = read_png_rgba(source, picture)) return *read;
    }
    if (std::strcmp(kind, "JPG") == 0) {
        if (const std::optional<bool> read = read_jpeg_rgba(source, picture)) return *read;
    }
    if (std::strcmp(kind, "WEBP") == 0) {
        if (const std::optional<bool> read = read_webp_rgba(bytes, picture)) return *read;
    }
    const auto simple = std::strcmp(kind, "BMP") == 0   ? sdl_pictures::read_bmp_rgba
                        : std::strcmp(kind, "TGA") == 0 ? sdl_pictures::read_tga_rgba
                        : std::strcmp(kind, "QOI") == 0 ? sdl_pictures::read_qoi_rgba
                                                        : nullptr;
    if (simple != nullptr) {
        if (const std::optional<bool> read = simple(source, picture)) return *read;
    }
    const LoadTyped load = image_loader();
    if (load == nullptr) return false;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (stream == nullptr) return false;
    Surface surface(load(stream, 1, kind));
    if (!surface || surface->w <= 0 || surface->h <= 0) return false;
    picture.width = surface->w;
    picture.height = surface->h;
    if (SDL_MUSTLOCK(surface.get()) && SDL_LockSurface(surface.get()) != 0) return false;
    const bool ok = surface->format->palette != nullptr ? read_indexed(surface.get(), picture)
                                                        : read_rgba(surface.get(), picture);
    if (SDL_MUSTLOCK(surface.get())) SDL_UnlockSurface(surface.get());
    return ok;
}

}  // namespace hw
