// files/sprite_file.cpp -- the sprite file: encoding the frame table into it, and checking a
// whole file before it replaces the frame table.
#include "files/sprite_file.h"

#include <algorithm>
#include <cstdio>
#include <memory>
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

void put16(std::vector<uint8_t>& out, int16_t value) {
    const auto v = static_cast<uint16_t>(value);
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

int16_t get16(const uint8_t* bytes, size_t at) {
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)));
}

}  // namespace

std::vector<uint8_t> encode_sprite(bool keep_frames_without_pixels) {
    const int count = std::clamp<int>(sprite::frame_count, 0, sprite::kSlotCount);
    for (int i = 0; i < count; ++i) {
        if (sprite::has_image(i)) continue;
        const FrameRecord& r = sprite::frame_records[static_cast<size_t>(i)];
        const bool no_pixels = r.width >= 0 && r.height >= 0 && (r.width == 0 || r.height == 0);
        if (!keep_frames_without_pixels || !no_pixels) return {};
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

namespace {

// Reads and checks a whole sprite file from `read` (a function taking a destination and a byte
// count and returning how many bytes it delivered) and, when it is one, replaces the frame
// table with it. Pixels go straight into the new blocks; the table changes only once every
// frame has been read whole.
template <typename Read>
int16_t read_sprite(Read&& read) {
    uint8_t header[kSpriteHeaderBytes];
    if (read(header, sizeof header) != sizeof header) return -2;
    if (std::memcmp(header, kSpriteMagic, kMagicBytes) != 0) return -2;
    const int16_t count = get16(header, 18);
    if (count < 1 || count > sprite::kSlotCount) return -2;

    std::array<FrameRecord, sprite::kSlotCount> records{};
    std::array<std::vector<uint8_t>, sprite::kSlotCount> blocks{};
    for (int i = 0; i < count; ++i) {
        uint8_t head[kFrameEntryHeadBytes];
        if (read(head, sizeof head) != sizeof head) return -2;
        FrameRecord& r = records[static_cast<size_t>(i)];
        int16_t* fields[] = {&r.rx, &r.ry, &r.width, &r.height, &r.hx1, &r.hy1, &r.hx2, &r.hy2};
        size_t at = 0;
        for (int16_t* field : fields) {
            *field = get16(head, at);
            at += 2;
        }
        if (r.width < 0 || r.height < 0) return -2;
        const size_t size = static_cast<size_t>(r.width) * static_cast<size_t>(r.height);
        if (size > UINT16_MAX) return -2;
        // A frame of no pixels loads without an image.
        if (size == 0) continue;
        auto& block = blocks[static_cast<size_t>(i)];
        try {
            block = sprite::new_block(size);
        } catch (const std::bad_alloc&) {
            return -1;
        }
        if (read(block.data(), size) != size) return -2;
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

struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file != nullptr) std::fclose(file);
    }
};

}  // namespace

int16_t decode_sprite(std::span<const uint8_t> bytes) {
    size_t at = 0;
    return read_sprite([&](uint8_t* destination, size_t wanted) {
        const size_t got = std::min(wanted, bytes.size() - at);
        if (got > 0) std::memcpy(destination, bytes.data() + at, got);
        at += got;
        return got;
    });
}

int16_t save_sprite(const char* name) {
    const int count = std::clamp<int>(sprite::frame_count, 0, sprite::kSlotCount);
    for (int i = 0; i < count; ++i) {
        if (!sprite::has_image(i)) return -2;
    }
    // The header and the records in one small buffer; the pixels straight from their blocks.
    static const std::array<uint8_t, UINT16_MAX> kZeros{};
    std::vector<uint8_t> heads;
    heads.reserve(kSpriteHeaderBytes + static_cast<size_t>(count) * kFrameEntryHeadBytes);
    heads.insert(heads.end(), kSpriteMagic, kSpriteMagic + kMagicBytes);
    // The magic's terminating zero, then 0, 1, 5, 0: the same in every file written.
    constexpr uint8_t kHeaderTail[] = {0, 0, 1, 5, 0};
    heads.insert(heads.end(), std::begin(kHeaderTail), std::end(kHeaderTail));
    put16(heads, sprite::frame_count);
    for (int i = 0; i < count; ++i) {
        const FrameRecord& r = sprite::frame_records[static_cast<size_t>(i)];
        for (int16_t field : {r.rx, r.ry, r.width, r.height, r.hx1, r.hy1, r.hx2, r.hy2}) {
            put16(heads, field);
        }
    }
    std::vector<std::span<const uint8_t>> pieces;
    pieces.reserve(1 + static_cast<size_t>(count) * 3);
    pieces.emplace_back(heads.data(), kSpriteHeaderBytes);
    for (int i = 0; i < count; ++i) {
        pieces.emplace_back(heads.data() + kSpriteHeaderBytes + static_cast<size_t>(i) * kFrameEntryHeadBytes,
                            kFrameEntryHeadBytes);
        // The entry always carries as many pixels as its record says.
        const auto& block = sprite::frame_blocks[static_cast<size_t>(i)];
        const size_t size = sprite::block_size(sprite::frame_records[static_cast<size_t>(i)]);
        const size_t have = std::min(size, block.size());
        pieces.emplace_back(block.data(), have);
        if (have < size) pieces.emplace_back(kZeros.data(), size - have);
    }
    return replace_file_pieces(name, pieces) ? 0 : -1;
}

int16_t load_sprite(const char* name) {
    if (name == nullptr) return -1;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(name, "rb"));
    if (!file) return -1;
    // A folder opens on some systems but cannot be read: that is a file that cannot be opened.
    uint8_t probe;
    if (std::fread(&probe, 1, 1, file.get()) != 1 && std::ferror(file.get()) != 0) return -1;
    std::rewind(file.get());
    return read_sprite([&](uint8_t* destination, size_t wanted) {
        return std::fread(destination, 1, wanted, file.get());
    });
}

}  // namespace files
