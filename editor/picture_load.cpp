// editor/picture_load.cpp -- a picture file to canvas and palette, whatever its kind.
#include "editor/picture_load.h"

#include <memory>

#include "files/file_io.h"
#include "files/indexed_picture.h"
#include "files/pcx.h"
#include "files/picture_kind.h"
#include "files/true_colour.h"
#include "hw/picture_decoder.h"

namespace editor {

namespace {

// A device or a huge file must not take all memory.
constexpr size_t kReadLimit = files::kMaxPictureFileBytes;

bool fits(int64_t width, int64_t height) {
    return files::picture_fits(width, height);
}

PictureLoad decode_other(std::span<const uint8_t> bytes, const files::PictureHeader& header,
                         hw::Picture& canvas, hw::Palette& palette) {
    if (!files::picture_fits(header)) return PictureLoad::kRefused;
    hw::DecodedPicture picture;
    if (!hw::decode_picture(bytes, files::picture_kind_name(header.kind), picture) ||
        !fits(picture.width, picture.height)) {
        return PictureLoad::kRefused;
    }
    if (picture.indexed) {
        return files::index_paletted(picture.width, picture.height, picture.pixels, picture.colours,
                                     picture.transparent, canvas, palette)
                   ? PictureLoad::kLoaded
                   : PictureLoad::kRefused;
    }
    const files::TrueColourResult result = files::index_true_colour_in_place(
        picture.width, picture.height, picture.pixels, canvas, palette);
    if (!result.ok) return PictureLoad::kRefused;
    return result.reduced || picture.reduced ? PictureLoad::kReduced : PictureLoad::kLoaded;
}

PictureLoad decode_picture(std::span<const uint8_t> bytes, hw::Picture& canvas,
                           hw::Palette& palette) {
    // Formats with a signature first; then PCX, which has none to speak of; then TGA, which has
    // none at all.
    const files::PictureHeader header = files::read_picture_header(bytes);
    if (header.kind != files::PictureKind::kUnknown) {
        return decode_other(bytes, header, canvas, palette);
    }
    {
        hw::Picture picture;
        hw::Palette colours = palette;
        bool reduced = false;
        if (files::decode_pcx(bytes, picture, colours, &reduced)) {
            canvas = std::move(picture);
            palette = colours;
            return reduced ? PictureLoad::kReduced : PictureLoad::kLoaded;
        }
    }
    const files::PictureHeader tga = files::read_tga_header(bytes);
    if (tga.kind == files::PictureKind::kTga) return decode_other(bytes, tga, canvas, palette);
    return PictureLoad::kRefused;
}

}  // namespace

PictureLoad read_picture_file(const char* name, hw::Picture& picture, hw::Palette& palette) {
    if (name == nullptr) return PictureLoad::kRefused;
    const auto bytes = files::read_whole_file(name, kReadLimit);
    if (!bytes) return PictureLoad::kRefused;
    return read_picture(*bytes, picture, palette);
}

PictureLoad read_picture(std::span<const uint8_t> bytes, hw::Picture& picture,
                         hw::Palette& palette) {
    return decode_picture(bytes, picture, palette);
}

bool takes_picture(std::span<const uint8_t> bytes) {
    files::PictureHeader header = files::read_picture_header(bytes);
    if (header.kind == files::PictureKind::kUnknown) {
        // The header alone tells a PCX the reader takes; its size decides whether it opens.
        auto canvas = std::make_unique<hw::Canvas>();
        hw::Palette palette{};
        if (files::decode_pcx(bytes, *canvas, palette)) return files::pcx_fits(bytes);
        header = files::read_tga_header(bytes);
    }
    return header.kind != files::PictureKind::kUnknown && files::picture_fits(header);
}

}  // namespace editor
