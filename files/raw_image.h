// files/raw_image.h -- raw images: 16-bit width and height, then width * height pixels; the
// intro's eight image slots.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace files {

inline constexpr int kIntroSlots = 8;
inline constexpr int kMaxRawPixels = 32767;

struct RawImage {
    int16_t width = 0;
    int16_t height = 0;
    std::vector<uint8_t> pixels;  // width * height bytes, or empty: draws nothing
};

// The intro's images, slots 0 to 7; filled at start-up, released at shutdown.
extern std::array<RawImage, kIntroSlots> intro_images;

// Decodes a raw image file. Missing pixel bytes are 0. false (slot left as it was) for a
// negative width or height or more than 32767 pixels.
bool decode_raw_image(std::span<const uint8_t> bytes, RawImage& image);
// Fills slot 0..7 from the file; a file that cannot be opened or is refused leaves it as it was.
void load_raw_image(const char* name, int slot);
// Releases every slot that holds an image.
void release_intro_images();

}  // namespace files
