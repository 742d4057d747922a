// intro/intro_images.h -- the intro's eight image slots, filled from raw image files.
#pragma once

#include <array>

#include "files/raw_image.h"

namespace intro {

inline constexpr int kIntroSlots = 8;

// The intro's images, slots 0 to 7; filled at start-up, released at shutdown.
extern std::array<files::RawImage, kIntroSlots> intro_images;

// Fills slot 0..7 from the file; a file that cannot be opened or is refused leaves it as it was.
void load_raw_image(const char* name, int slot);
// Releases every slot that holds an image.
void release_intro_images();

}  // namespace intro
