// tools/sprite_tool/palette_input.cpp -- palettes for sheets, through the editor's PCX and
// palette file readers.
#include "tools/sprite_tool/palette_input.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "files/palette_file.h"
#include "files/pcx.h"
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

// The decoder needs a canvas to draw on, but only the palette is wanted, so the picture is dropped
// on return.
bool pcx_palette(const std::vector<uint8_t>& bytes, hw::Palette& palette) {
    auto canvas = std::make_unique<hw::Canvas>();
    return files::decode_pcx(bytes, *canvas, palette);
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
    const std::string ext = lower_extension(path);
    hw::Palette palette{};
    bool as_palette_file = ext == ".pal";
    if (ext == ".pcx") {
        if (!pcx_palette(bytes, palette)) fail(path + " is not a 256-colour PCX picture");
        return widen_palette(palette.data());
    }
    if (!as_palette_file) {
        if (bytes.size() == static_cast<size_t>(files::kPaletteFileBytes)) {
            as_palette_file = true;
        } else if (pcx_palette(bytes, palette)) {
            return widen_palette(palette.data());
        } else {
            fail(path + " is neither a 256-colour PCX picture nor a 768-byte palette file");
        }
    }
    // The editor takes a short palette file too: it replaces only the colours it holds.
    if (bytes.empty()) fail(path + " is empty, not a palette file");
    // Colours beyond the end of a short file keep the zeros the palette was initialised with,
    // which is black.
    files::apply_palette_bytes(bytes, palette);
    return widen_palette(palette.data());
}

}  // namespace sprite_tool
