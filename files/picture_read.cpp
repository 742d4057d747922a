// files/picture_read.cpp -- the bytes of a picture file to picture and palette, whatever its kind.
#include "files/picture_read.h"

#include <memory>
#include <utility>

#include "files/indexed_picture.h"
#include "files/pcx.h"
#include "files/picture_kind.h"
#include "files/true_colour.h"
#include "hw/picture_decoder.h"

namespace files {

namespace {

// `file`, when given, holds `bytes`: the decoder gives them back as it goes, and whatever is
// left goes before the picture is indexed.
PictureLoad decode_other(std::span<const uint8_t> bytes, hw::FileBytes* file,
                         const PictureHeader& header, hw::Picture& canvas, hw::Palette& palette) {
    if (!picture_fits(header)) return PictureLoad::kRefused;
    hw::DecodedPicture picture;
    const char* kind = picture_kind_name(header.kind);
    const bool decoded = file != nullptr ? hw::decode_picture(*file, kind, picture)
                                         : hw::decode_picture(bytes, kind, picture);
    if (file != nullptr) *file = hw::FileBytes();
    if (!decoded || !picture_fits(picture.width, picture.height)) return PictureLoad::kRefused;
    if (picture.indexed) {
        return index_paletted(picture.width, picture.height, picture.pixels, picture.colours,
                              picture.transparent, canvas, palette)
                   ? PictureLoad::kLoaded
                   : PictureLoad::kRefused;
    }
    const TrueColourResult result =
        index_true_colour_in_place(picture.width, picture.height, picture.pixels, canvas, palette);
    if (!result.ok) return PictureLoad::kRefused;
    return result.reduced || picture.reduced ? PictureLoad::kReduced : PictureLoad::kLoaded;
}

PictureLoad decode_any_picture(std::span<const uint8_t> bytes, hw::FileBytes* file,
                               hw::Picture& canvas, hw::Palette& palette) {
    // Formats with a signature first; then PCX, which has none to speak of; then TGA, which has
    // none at all.
    const PictureHeader header = read_picture_header(bytes);
    if (header.kind != PictureKind::kUnknown) {
        return decode_other(bytes, file, header, canvas, palette);
    }
    {
        hw::Picture picture;
        hw::Palette colours = palette;
        bool reduced = false;
        const bool decoded = file != nullptr ? decode_pcx(*file, picture, colours, &reduced)
                                             : decode_pcx(bytes, picture, colours, &reduced);
        if (decoded) {
            canvas = std::move(picture);
            palette = colours;
            return reduced ? PictureLoad::kReduced : PictureLoad::kLoaded;
        }
    }
    const PictureHeader tga = read_tga_header(bytes);
    if (tga.kind == PictureKind::kTga) return decode_other(bytes, file, tga, canvas, palette);
    return PictureLoad::kRefused;
}

}  // namespace

PictureLoad decode_any_picture(std::span<const uint8_t> bytes, hw::Picture& canvas,
                               hw::Palette& palette) {
    return decode_any_picture(bytes, nullptr, canvas, palette);
}

PictureLoad decode_any_picture(hw::FileBytes& file, hw::Picture& canvas, hw::Palette& palette) {
    return decode_any_picture(file.bytes(), &file, canvas, palette);
}

bool takes_picture(std::span<const uint8_t> bytes) {
    PictureHeader header = read_picture_header(bytes);
    if (header.kind == PictureKind::kUnknown) {
        // The header alone tells a PCX the reader takes; its size decides whether it opens.
        auto canvas = std::make_unique<hw::Canvas>();
        hw::Palette palette{};
        if (decode_pcx(bytes, *canvas, palette)) return pcx_fits(bytes);
        header = read_tga_header(bytes);
    }
    return header.kind != PictureKind::kUnknown && picture_fits(header);
}

}  // namespace files
