// intro/intro_images.cpp -- the intro's eight image slots.
#include "intro/intro_images.h"

#include <cstddef>

#include "files/file_io.h"

namespace intro {

// Keeps the intro's decoded images in fixed slots: loading reads a file up to the largest raw
// image size and decodes it into its slot, and releasing assigns an empty image to each.
std::array<files::RawImage, kIntroSlots> intro_images{};

void load_raw_image(const char* name, int slot) {
    if (name == nullptr || slot < 0 || slot >= kIntroSlots) return;
    const auto bytes = files::read_whole_file(name, files::kRawHeaderBytes + files::kMaxRawPixels);
    if (!bytes) return;
    files::decode_raw_image(*bytes, intro_images[static_cast<size_t>(slot)]);
}

void release_intro_images() {
    for (files::RawImage& image : intro_images) image = files::RawImage{};
}

}  // namespace intro
