// tools/sprite_tool/palette_input.cpp -- palettes for sheets, through the editor's picture and
// palette file readers.
#include "tools/sprite_tool/palette_input.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "files/palette_file.h"
#include "files/picture_kind.h"
#include "files/picture_read.h"
#include "hw/video.h"
#include "tools/sprite_tool/tool.h"

namespace sprite_tool {
namespace {

// Gets the colours for a sheet from a picture or a palette file, as 768 bytes of 8-bit values.
// read_palette_for_sheet chooses the reader by the lower-cased extension, or by size and then by
// trial decoding when the extension decides nothing. Each route fills one 6-bit palette, which
// widen_palette turns into the result.
std::string lower_extension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

bool picture_palette(const std::vector<uint8_t>& bytes, hw::Palette& palette) {
    hw::Picture picture;
    return files::decode_any_picture(bytes, picture, palette) != files::PictureLoad::kRefused;
}

}  // namespace

// Reads 768 bytes from the pointer without a length to check, so the caller must supply a full
// palette.
std::vector<uint8_t> widen_palette(const uint8_t* palette6) {
    std::vector<uint8_t> out(768);
    for (size_t i = 0; i < out.size(); ++i) out[i] = hw::widen6(palette6[i]);
    return out;
}

std::vector<uint8_t> read_palette_for_sheet(const std::string& path) {
    const std::vector<uint8_t> bytes = read_input(path, kMaxPictureBytes);
    hw::Palette palette{};
    // 768 bytes without a picture's signature are a palette file whatever the name: a TGA has
    // no signature, and palette bytes could pass for one.
    const bool palette_file =
        lower_extension(path) == ".pal" ||
        (bytes.size() == static_cast<size_t>(files::kPaletteFileBytes) &&
         files::read_picture_header(bytes).kind == files::PictureKind::kUnknown);
    if (!palette_file) {
        if (picture_palette(bytes, palette)) return widen_palette(palette.data());
        fail(path + " is neither a picture the editor opens nor a 768-byte palette file");
    }
    // The editor takes a short palette file too: it replaces only the colours it holds.
    if (bytes.empty()) fail(path + " is empty, not a palette file");
    files::apply_palette_bytes(bytes, palette);
    return widen_palette(palette.data());
}

std::vector<uint8_t> read_sprite_palette(const std::string& sprite_path,
                                         const std::optional<std::string>& palette) {
    if (palette) return read_palette_for_sheet(*palette);
    const std::string beside = files::palette_name_beside(sprite_path);
    struct stat info {};
    if (::stat(beside.c_str(), &info) != 0) {
        fail("no palette: " + beside + " is not there; name one with --palette PICTURE|PALETTE");
    }
    return read_palette_for_sheet(beside);
}

}  // namespace sprite_tool
