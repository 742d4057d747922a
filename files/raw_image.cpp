// TEMPORARY STUB -- replaced by the real implementation.
#include "files/raw_image.h"
namespace files {
std::array<RawImage, kIntroSlots> intro_images{};
bool decode_raw_image(std::span<const uint8_t>, RawImage&) { return false; }
void load_raw_image(const char*, int) {}
void release_intro_images() {}
}
