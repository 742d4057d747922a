// files/sprite_file.cpp -- the sprite file: encoding the frame table into it, and checking a
// whole file before it replaces the frame table.
#include "files/sprite_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "files/byte_reader.h"
#include "files/byte_writer.h"
#include "files/file_io.h"
#include "files/palette_file.h"
#include "sprite/frame_table.h"

namespace files {

namespace {

using sprite::FrameRecord;

constexpr int kMagicBytes = 13;
// After the magic: its terminating zero, then 0, 1, 5, 0, the same in every file written.
constexpr uint8_t kHeaderTail[] = {0, 0, 1, 5, 0};

// A frame entry's head: the record's eight fields in their order.
void write_record(ByteWriter& out, const FrameRecord& r) {
    for (int16_t field : {r.rx, r.ry, r.width, r.height, r.hx1, r.hy1, r.hx2, r.hy2}) {
        out.i16(field);
    }
}

FrameRecord read_record(ByteReader& in) {
    FrameRecord r;
    for (int16_t* field : {&r.rx, &r.ry, &r.width, &r.height, &r.hx1, &r.hy1, &r.hx2, &r.hy2}) {
        *field = in.i16();
    }
    return r;
}

}  // namespace

namespace {

// The file as pieces written one after the other: the header and the records from `heads`
// (filled here), each frame's pixels straight from its block. An entry always carries as many
// pixels as its record says.
std::vector<std::span<const uint8_t>> sprite_pieces(int count, std::vector<uint8_t>& heads) {
    static const std::array<uint8_t, UINT16_MAX> kZeros{};
    // The magic and its tail in one assignment: appended piece by piece into an emptied vector,
    // they draw GCC 12's false out-of-bounds warnings at -O3.
    constexpr auto kHeaderStart = [] {
        constexpr size_t kMagic = kMagicBytes;
        std::array<uint8_t, kMagic + sizeof kHeaderTail> start{};
        for (size_t i = 0; i < start.size(); ++i) {
            start[i] = i < kMagic ? static_cast<uint8_t>(kSpriteMagic[i]) : kHeaderTail[i - kMagic];
        }
        return start;
    }();
    heads.assign(kHeaderStart.begin(), kHeaderStart.end());
    heads.reserve(kSpriteHeaderBytes + static_cast<size_t>(count) * kFrameEntryHeadBytes);
    ByteWriter out(heads);
    out.i16(sprite::frame_count);
    for (int i = 0; i < count; ++i)
        write_record(out, sprite::frame_records[static_cast<size_t>(i)]);
    std::vector<std::span<const uint8_t>> pieces;
    pieces.reserve(1 + static_cast<size_t>(count) * 3);
    pieces.emplace_back(heads.data(), kSpriteHeaderBytes);
    for (int i = 0; i < count; ++i) {
        pieces.emplace_back(
            heads.data() + kSpriteHeaderBytes + static_cast<size_t>(i) * kFrameEntryHeadBytes,
            kFrameEntryHeadBytes);
        const auto& block = sprite::frame_blocks[static_cast<size_t>(i)];
        const size_t size = sprite::block_size(sprite::frame_records[static_cast<size_t>(i)]);
        const size_t have = std::min(size, block.size());
        pieces.emplace_back(block.data(), have);
        if (have < size) pieces.emplace_back(kZeros.data(), size - have);
    }
    return pieces;
}

}  // namespace

std::vector<std::span<const uint8_t>> sprite_file_pieces(std::vector<uint8_t>& heads,
                                                         bool keep_frames_without_pixels) {
    const int count = std::clamp<int>(sprite::frame_count, 0, sprite::kSlotCount);
    for (int i = 0; i < count; ++i) {
        if (sprite::has_image(i)) continue;
        const FrameRecord& r = sprite::frame_records[static_cast<size_t>(i)];
        const bool no_pixels = r.width >= 0 && r.height >= 0 && (r.width == 0 || r.height == 0);
        if (!keep_frames_without_pixels || !no_pixels) return {};
    }
    return sprite_pieces(count, heads);
}

std::vector<uint8_t> encode_sprite(bool keep_frames_without_pixels) {
    std::vector<uint8_t> heads;
    std::vector<uint8_t> out;
    for (const auto& piece : sprite_file_pieces(heads, keep_frames_without_pixels)) {
        out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
}

int16_t decode_sprite(std::span<const uint8_t> bytes) {
    ByteReader in(bytes);
    const std::span<const uint8_t> magic = in.bytes(kMagicBytes);
    if (magic.size() != kMagicBytes || std::memcmp(magic.data(), kSpriteMagic, kMagicBytes) != 0) {
        return -2;
    }
    in.skip(sizeof kHeaderTail);  // not checked: files with other values load as well
    const int16_t count = in.i16();
    if (!in.ok() || count < 1 || count > sprite::kSlotCount) return -2;

    // The whole file is checked and its frames copied out before the table changes.
    std::array<FrameRecord, sprite::kSlotCount> records{};
    std::array<sprite::PixelBlock, sprite::kSlotCount> blocks;
    for (size_t slot = 0; slot < static_cast<size_t>(count); ++slot) {
        const FrameRecord r = read_record(in);
        if (!in.ok() || r.width < 0 || r.height < 0) return -2;
        const size_t size = static_cast<size_t>(r.width) * static_cast<size_t>(r.height);
        if (size > UINT16_MAX) return -2;
        const std::span<const uint8_t> pixels = in.bytes(size);
        if (!in.ok()) return -2;
        records[slot] = r;
        // A frame of no pixels loads without an image.
        if (size == 0) continue;
        try {
            blocks[slot] = sprite::new_block(size);
        } catch (const std::bad_alloc&) {
            return -1;
        }
        std::copy(pixels.begin(), pixels.end(), blocks[slot].begin());
    }

    // Slots from the count on lose their images and keep their records.
    for (size_t slot = 0; slot < static_cast<size_t>(sprite::kSlotCount); ++slot) {
        if (slot < static_cast<size_t>(count)) sprite::frame_records[slot] = records[slot];
        sprite::frame_blocks[slot] = std::move(blocks[slot]);
    }
    sprite::frame_count = count;
    sprite::current_frame = 0;
    return 0;
}

namespace {

// The frames a save writes, or -1 when one of them has no image.
int frames_to_save() {
    const int count = std::clamp<int>(sprite::frame_count, 0, sprite::kSlotCount);
    for (int i = 0; i < count; ++i) {
        if (!sprite::has_image(i)) return -1;
    }
    return count;
}

}  // namespace

int16_t save_sprite(const char* name) {
    const int count = frames_to_save();
    if (count < 0) return -2;
    std::vector<uint8_t> heads;
    return replace_file_pieces(name, sprite_pieces(count, heads)) ? 0 : -1;
}

int16_t save_sprite_with_palette(const char* name, const hw::Palette& palette) {
    if (name == nullptr) return -1;
    const int count = frames_to_save();
    if (count < 0) return -2;
    std::vector<uint8_t> heads;
    const auto sprite = sprite_pieces(count, heads);
    const std::span<const uint8_t> colours[] = {palette};
    const FileInPieces both[] = {{name, sprite}, {palette_name_beside(name), colours}};
    return replace_files_pieces(both) ? 0 : -1;
}

int16_t load_sprite(const char* name) {
    if (name == nullptr) return -1;
    // Bytes past the largest sprite a file can hold belong to no frame.
    const auto bytes = read_whole_file(name, kMaxSpriteFileBytes);
    if (!bytes) return -1;
    return decode_sprite(*bytes);
}

}  // namespace files
