// files/palette_file.cpp -- saving and loading the current palette as a 768-byte file.
#include "files/palette_file.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>

#include "files/file_io.h"

namespace files {

bool save_palette_file(const char* name, const hw::Palette& palette) {
    if (name == nullptr) return false;
    return replace_file(name, palette);
}

bool load_palette_file(const char* name, hw::Palette& palette) {
    if (name == nullptr) return false;
    const auto bytes = read_whole_file(name, kPaletteFileBytes);
    if (!bytes) return false;
    apply_palette_bytes(*bytes, palette);
    return true;
}

std::string palette_name_beside(const std::string& sprite_name) {
    std::filesystem::path name(sprite_name);
    // "walk." has an extension of its own, the dot: it too becomes "walk.pal".
    name.replace_extension(".pal");
    return name.string();
}

void apply_palette_bytes(std::span<const uint8_t> bytes, hw::Palette& palette) {
    // A short file replaces only the colours it supplies; values are stored as read.
    const size_t count = std::min(bytes.size(), palette.size());
    std::copy_n(bytes.begin(), count, palette.begin());
}

}  // namespace files
