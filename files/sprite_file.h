// files/sprite_file.h -- the sprite file: a 20-byte header ("TALVORNsprite", 0, 0, 1, 5, 0,
// count) and for each frame its 16-byte record and width * height pixels, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "hw/pixels.h"
#include "sprite/frame_table.h"

namespace files {

inline constexpr char kSpriteMagic[] = "TALVORNsprite";  // 13 characters
inline constexpr int kSpriteHeaderBytes = 20;
inline constexpr int kFrameEntryHeadBytes = 16;
// The largest sprite file: the header and 99 frames of a record and 65535 pixels.
inline constexpr size_t kMaxSpriteFileBytes =
    kSpriteHeaderBytes + size_t{sprite::kSlotCount} * (kFrameEntryHeadBytes + size_t{UINT16_MAX});

// The bytes of a sprite file for frames 0 .. frame_count - 1 of the frame table, or empty when
// one of them has no image. With `keep_frames_without_pixels`, a frame without an image whose
// record is 0 pixels wide or high (as such a frame loads) is written as its record alone.
std::vector<uint8_t> encode_sprite(bool keep_frames_without_pixels = false);
// The same file as pieces to be written one after the other, straight from the frames' blocks
// (`heads` receives the header and the records); empty where encode_sprite gives nothing.
std::vector<std::span<const uint8_t>> sprite_file_pieces(std::vector<uint8_t>& heads,
                                                         bool keep_frames_without_pixels = false);
// Checks a whole sprite file and, when it is one, replaces the frame table with it: slots from
// the file's count on lose their blocks and keep their records, current_frame becomes 0.
// Returns 0; -2 (table untouched) when the bytes are not a sprite file: wrong magic (case
// counts), shorter than the header, a count outside 1..99, a negative width or height, a
// width * height above 65535, or fewer bytes than the frames need (bytes after the last frame
// are ignored); -1 (table untouched) when memory for the new blocks cannot be had.
// A frame of width or height 0 loads without an image.
int16_t decode_sprite(std::span<const uint8_t> bytes);

// 0 written; -2 a frame below frame_count has no image (no file touched); -1 cannot write
// (an existing file stays as it was).
int16_t save_sprite(const char* name);
// save_sprite, and `palette` as the palette file beside it (palette_name_beside): both files
// replaced or neither. The same results.
int16_t save_sprite_with_palette(const char* name, const hw::Palette& palette);
// 0 loaded; -1 cannot open or read, or no memory for the frames; -2 not a sprite file (the
// sprite in memory unchanged in both cases).
int16_t load_sprite(const char* name);

}  // namespace files
