// tests/file_fixtures.h -- small sprite and palette files for the tests of files that come from
// outside the prompts.
#pragma once

#include <cstdint>
#include <string>

#include "tests/picture_test_support.h"

namespace file_fixtures {

using picture_test::Bytes;

// A sprite file of one width x height frame of `colour`, offset (rx, ry) from the anchor.
inline Bytes sprite_file(int width, int height, uint8_t colour, int rx = 0, int ry = 0) {
    const std::string magic = "TALVORNsprite";
    Bytes out(magic.begin(), magic.end());
    for (uint8_t b : {0, 0, 1, 5, 0}) out.push_back(b);
    picture_test::put16(out, 1);
    for (int field : {rx, ry, width, height, 0, 0, width - 1, height - 1}) {
        picture_test::put16(out, field);
    }
    out.insert(out.end(), static_cast<size_t>(width * height), colour);
    return out;
}

// 768 bytes of 6-bit colour that tell the entries apart.
inline Bytes palette_file(uint8_t seed) {
    Bytes out(768);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>((seed + i) % 64);
    return out;
}

}  // namespace file_fixtures
