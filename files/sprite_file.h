// files/sprite_file.h -- the sprite file: a 20-byte header ("TALVORNsprite", 0, 0, 1, 5, 0,
// count) and for each frame its 16-byte record and width * height pixels, little-endian.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace files {

inline constexpr char kSpriteMagic[] = "TALVORNsprite";  // 13 characters
inline constexpr int kSpriteHeaderBytes = 20;
inline constexpr int kFrameEntryHeadBytes = 16;

// The bytes of a sprite file for frames 0 .. frame_count - 1 of the frame table, or empty when
// one of them has no image.
std::vector<uint8_t> encode_sprite();
// Checks a whole sprite file and, when it is one, replaces the frame table with it: slots from
// the file's count on lose their blocks and keep their records, current_frame becomes 0.
// Returns 0, or -2 (table untouched) when the bytes are not a sprite file.
int16_t decode_sprite(std::span<const uint8_t> bytes);

// 0 written; -2 a frame below frame_count has no image (no file touched); -1 cannot write
// (an existing file stays as it was).
int16_t save_sprite(const char* name);
// 0 loaded; -1 cannot open; -2 not a sprite file (the sprite in memory unchanged).
int16_t load_sprite(const char* name);

}  // namespace files
