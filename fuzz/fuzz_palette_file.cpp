// fuzz/fuzz_palette_file.cpp -- libFuzzer target: any bytes as a palette file, through the same
// code that the F6 command uses. The colours the file supplies replace the first entries, the
// rest stay, and nothing is written outside the 768 bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "files/palette_file.h"
#include "fuzz/fuzz_checks.h"
#include "hw/video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly 768 bytes on the heap, so that a write past them is an AddressSanitizer report.
    auto palette = std::make_unique<hw::Palette>();
    for (size_t i = 0; i < palette->size(); ++i)
        (*palette)[i] = static_cast<uint8_t>(0x80 | (i & 0x3F));

    files::apply_palette_bytes(std::span<const uint8_t>(data, size), *palette);

    for (size_t i = 0; i < palette->size(); ++i) {
        const uint8_t want = i < size ? data[i] : static_cast<uint8_t>(0x80 | (i & 0x3F));
        if ((*palette)[i] != want) {
            fuzz::fuzz_fail("palette byte " + std::to_string(i) + " is not what the file supplies");
        }
    }
    return 0;
}
