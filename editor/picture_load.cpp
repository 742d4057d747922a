// editor/picture_load.cpp -- a picture file to picture and palette, whatever its kind.
#include "editor/picture_load.h"

#include "files/file_io.h"
#include "files/picture_kind.h"
#include "files/picture_read.h"

namespace editor {

PictureLoad read_picture_file(const char* name, hw::Picture& picture, hw::Palette& palette) {
    if (name == nullptr) return PictureLoad::kRefused;
    // A device or a huge file must not take all memory.
    auto bytes = files::read_file_bytes(name, files::kMaxPictureFileBytes);
    if (!bytes) return PictureLoad::kRefused;
    return files::decode_any_picture(*bytes, picture, palette);
}

PictureLoad read_picture(std::span<const uint8_t> bytes, hw::Picture& picture,
                         hw::Palette& palette) {
    return files::decode_any_picture(bytes, picture, palette);
}

}  // namespace editor
