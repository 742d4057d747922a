// TEMPORARY STUB -- replaced by the real implementation.
#include "files/palette_file.h"
namespace files {
bool save_palette_file(const char*) { return false; }
bool load_palette_file(const char*) { return false; }
void apply_palette_bytes(std::span<const uint8_t>, hw::Palette&) {}
}
