// files/sprite_file.cpp -- the sprite file: encoding the frame table into it, and checking a
// whole file before it replaces the frame table.
#include "files/sprite_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <new>

#include "files/file_io.h"
#include "sprite/frame_table.h"

namespace files {

namespace {

using sprite::FrameRecord;

constexpr int kMagicBytes = 13;
// Header, and 99 entries of the largest block: nothing past this is ever looked at.
constexpr size_t kLargestSpriteFile =
    kSpriteHeaderBytes + sprite::kSlotCount * (kFrameEntryHeadBytes + size_t{UINT16_MAX});

void put16(std::vector<uint8_t>& out, int16_t value) {
    const auto v = static_cast<uint16_t>(value);
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

int16_t get16(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)));
}

}  // namespace

std::vector<uint8_t> encode_sprite() {
    const int count = std::clamp<int>(sprite::frame_count, 0, sprite::kSlotCount);
    for (int i = 0; i < count; ++i) {
        if (!sprite::has_image(i)) return {};
    }
    std::vector<uint8_t> out(kMagicBytes);
    std::memcpy(out.data(), kSpriteMagic, kMagicBytes);
    // The magic's terminating zero, then 0, 1, 5, 0: the same in every file written.
    constexpr uint8_t kHeaderTail[] = {0, 0, 1, 5, 0};
    out.insert(out.end(), std::begin(kHeaderTail), std::end(kHeaderTail));
    put16(out, sprite::frame_count);
    for (int i = 0; i < count; ++i) {
        const FrameRecord& r = sprite::frame_records[static_cast<size_t>(i)];
        for (int16_t field : {r.rx, r.ry, r.width, r.height, r.hx1, r.hy1, r.hx2, r.hy2}) {
            put16(out, field);
        }
        // The entry always carries as many pixels as its record says.
        const auto& block = sprite::frame_blocks[static_cast<size_t>(i)];
        const size_t size = sprite::block_size(r);
        const size_t have = std::min(size, block.size());
        out.insert(out.end(), block.begin(), block.begin() + static_cast<ptrdiff_t>(have));
        out.resize(out.size() + (size - have), 0);
    }
    return out;
}

int16_t decode_sprite(std::span<const uint8_t> bytes) {
    if (bytes.size() < static_cast<size_t>(kSpriteHeaderBytes)) return -2;
    if (std::memcmp(bytes.data(), kSpriteMagic, kMagicBytes) != 0) return -2;
    const int16_t count = get16(bytes, 18);
    if (count < 1 || count > sprite::kSlotCount) return -2;

    // The whole file is checked, and every new block had, before the table changes.
    std::array<FrameRecord, sprite::kSlotCount> records{};
    std::array<std::vector<uint8_t>, sprite::kSlotCount> blocks{};
    size_t at = kSpriteHeaderBytes;
    for (int i = 0; i < count; ++i) {
        if (bytes.size() - at < static_cast<size_t>(kFrameEntryHeadBytes)) return -2;
        FrameRecord& r = records[static_cast<size_t>(i)];
        int16_t* fields[] = {&r.rx, &r.ry, &r.width, &r.height, &r.hx1, &r.hy1, &r.hx2, &r.hy2};
        for (int16_t* field : fields) {
            *field = get16(bytes, at);
            at += 2;
        }
        if (r.width < 0 || r.height < 0) return -2;
        const size_t size = static_cast<size_t>(r.width) * static_cast<size_t>(r.height);
        if (size > UINT16_MAX) return -2;
        if (bytes.size() - at < size) return -2;
        // A frame of no pixels loads without an image.
        if (size > 0) {
            try {
                blocks[static_cast<size_t>(i)] = sprite::new_block(size);
            } catch (const std::bad_alloc&) {
                return -1;
            }
            std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(at), size,
                        blocks[static_cast<size_t>(i)].begin());
        }
        at += size;
    }

    // Slots from the count on lose their images and keep their records.
    for (int slot = 0; slot < sprite::kSlotCount; ++slot) sprite::release_image(slot);
    for (int i = 0; i < count; ++i) {
        sprite::frame_records[static_cast<size_t>(i)] = records[static_cast<size_t>(i)];
        sprite::frame_blocks[static_cast<size_t>(i)] = std::move(blocks[static_cast<size_t>(i)]);
    }
    sprite::frame_count = count;
    sprite::current_frame = 0;
    return 0;
}

int16_t save_sprite(const char* name) {
    const std::vector<uint8_t> bytes = encode_sprite();
    if (bytes.empty()) return -2;
    return replace_file(name, bytes) ? 0 : -1;
}

int16_t load_sprite(const char* name) {
    const auto bytes = read_whole_file(name, kLargestSpriteFile);
    if (!bytes) return -1;
    return decode_sprite(*bytes);
}

}  // namespace files
