// TEMPORARY STUB -- replaced by the real implementation.
#include "files/sprite_file.h"
namespace files {
std::vector<uint8_t> encode_sprite() { return {}; }
int16_t decode_sprite(std::span<const uint8_t>) { return -2; }
int16_t save_sprite(const char*) { return -1; }
int16_t load_sprite(const char*) { return -1; }
}
