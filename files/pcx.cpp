// TEMPORARY STUB -- replaced by the real implementation.
#include "files/pcx.h"
namespace files {
bool decode_pcx(std::span<const uint8_t>, hw::Canvas&, hw::Palette&) { return false; }
void load_pcx(const char*, hw::Canvas&) {}
}
