// files/sprite_file.cpp -- the sprite file: encoding the frame table into it, and checking a
// whole file before it replaces the frame table.
#include "files/sprite_file.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

#include "files/byte_reader.h"
#include "files/byte_writer.h"
#include "files/file_io.h"
#include "sprite/frame_table.h"

#if __has_include(<sys/uio.h>) && __has_include(<fcntl.h>) && __has_include(<unistd.h>)
#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#define FERNLEAF_POSIX_FILES 1
#else
#define FERNLEAF_POSIX_FILES 0
#endif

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

std::vector<uint8_t> encode_sprite(bool keep_frames_without_pixels) {
    const int count = std::clamp<int>(sprite::frame_count, 0, sprite::kSlotCount);
    for (int i = 0; i < count; ++i) {
        if (sprite::has_image(i)) continue;
        const FrameRecord& r = sprite::frame_records[static_cast<size_t>(i)];
        const bool no_pixels = r.width >= 0 && r.height >= 0 && (r.width == 0 || r.height == 0);
        if (!keep_frames_without_pixels || !no_pixels) return {};
    }
    std::vector<uint8_t> heads;
    std::vector<uint8_t> out;
    for (const auto& piece : sprite_pieces(count, heads)) {
        out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
}

namespace {

// Blocks a load reads into before they enter the frame table. A successful load swaps them with
// the table's blocks, so the sprite it replaced becomes the next load's staging: loading again
// needs no new memory and no zero fill, only the reads (fresh blocks would be page-faulted and
// cleared by the system on every load). Slots past the loaded count are let go.
std::array<sprite::PixelBlock, sprite::kSlotCount> staging;

// Makes `block` hold `size` bytes for a frame whose pixels are at `offset` in the file. Every
// frame goes through new_block's failure check, whether or not its staging block must grow.
void stage_block(sprite::PixelBlock& block, size_t size, uint64_t offset) {
    if (block.capacity() < size) {
        block = sprite::new_block(size, static_cast<size_t>(offset % sprite::kLineBytes));
    } else {
        (void)sprite::new_block(0);  // the check alone; nothing is allocated
        block.resize(size);
    }
}

// The system copies out of its file cache at about half its speed, and for some distances
// several times slower, into memory that does not sit at the bytes' own place within a line.
bool lands_badly(const sprite::PixelBlock& block, uint64_t offset) {
    return sprite::start_in_line(block) != offset % sprite::kLineBytes;
}

// Before `slot`'s staging block (holding `size` bytes) is read into from `offset`, makes it land
// well if it does not: swaps it with a later slot's block that has the room and lands well, or
// else puts it in a new block that does. The later slots' blocks hold nothing of this load yet;
// they are only memory to read into. Where memory for a new block cannot be had, the block stays
// as it is: it is only slower to read into.
void place_block(int slot, uint64_t offset, size_t size) {
    sprite::PixelBlock& block = staging[static_cast<size_t>(slot)];
    if (size == 0 || !lands_badly(block, offset)) return;
    for (int later = slot + 1; later < sprite::kSlotCount; ++later) {
        sprite::PixelBlock& other = staging[static_cast<size_t>(later)];
        if (other.capacity() < size || lands_badly(other, offset)) continue;
        block.swap(other);
        block.resize(size);
        return;
    }
    try {
        const auto start = static_cast<size_t>(offset % sprite::kLineBytes);
        sprite::PixelBlock placed(size, 0, sprite::PixelAllocator<uint8_t>(start));
        block.swap(placed);
    } catch (const std::bad_alloc&) {
    }
}

// A destination for bytes of a sprite file.
struct Piece {
    uint8_t* to;
    size_t size;
};

// What a read gave: how many bytes it delivered to its pieces in order, and whether the system
// reported an error.
struct Delivered {
    size_t bytes = 0;
    bool failed = false;
};

constexpr size_t kMaxPieces = 2 * sprite::kSlotCount + 1;
using Head = std::array<uint8_t, kFrameEntryHeadBytes>;

// Frames of a load as it goes: the heads read so far, the records taken from them, and which
// frames' pixels are in their staging blocks already.
struct LoadState {
    std::array<Head, sprite::kSlotCount> heads{};
    std::array<FrameRecord, sprite::kSlotCount> records{};
    std::array<uint64_t, sprite::kSlotCount> head_at{};  // where each taken frame's head is
    std::array<size_t, sprite::kSlotCount> sizes{};      // each taken frame's pixel bytes
    std::array<size_t, sprite::kSlotCount> guessed{};    // pixel bytes a read assumed for it
    std::array<bool, sprite::kSlotCount> has_pixels{};
    std::array<bool, sprite::kSlotCount> pixels_read{};  // by a read that also held its head
    int heads_read = 1;    // heads[0 .. heads_read - 1] hold the file's bytes at their places
    bool changed = false;  // a head read again differed: the file changed during the load
};

// Reads, from frame `first`'s head (taken already), its head again and its pixels, then the
// next frames' heads and, for up to `ahead` of them, pixels of the same size as `first`'s. Most
// sprites are runs of frames of one size, so a few such reads bring a whole file. A frame whose
// head then shows another size is read again from its head; the heads are taken in file order
// either way. Keeps what came whole before the end of the file; returns false, keeping nothing,
// when the system reported an error.
template <typename ReadAt>
bool read_ahead(ReadAt& read_at, LoadState& load, int first, int count, int ahead) {
    const auto at_first = static_cast<size_t>(first);
    const size_t guess = load.sizes[at_first];
    Head head_again{};
    std::array<Piece, kMaxPieces> pieces{};
    size_t used = 0;
    auto add = [&](uint8_t* to, size_t size) { pieces[used++] = {to, size}; };
    add(head_again.data(), head_again.size());
    uint64_t at = load.head_at[at_first] + kFrameEntryHeadBytes;  // where the next piece is
    if (load.has_pixels[at_first]) {
        place_block(first, at, guess);
        add(staging[at_first].data(), guess);
        at += guess;
    }
    int last = first;  // the last frame whose pixels this read brings
    for (int k = first + 1; k < count; ++k) {
        const auto slot = static_cast<size_t>(k);
        add(load.heads[slot].data(), kFrameEntryHeadBytes);
        at += kFrameEntryHeadBytes;
        // Only into blocks that hold the bytes already: a guess never allocates.
        if (k > first + ahead || staging[slot].capacity() < guess) break;
        if (guess > 0) {
            staging[slot].resize(guess);
            place_block(k, at, guess);
            add(staging[slot].data(), guess);
            at += guess;
        }
        load.guessed[slot] = guess;
        last = k;
    }
    const Delivered got =
        read_at(std::span<const Piece>(pieces.data(), used), load.head_at[at_first]);
    if (got.failed) return false;
    size_t left = got.bytes;
    auto came = [&](size_t size) {
        if (left < size) return false;
        left -= size;
        return true;
    };
    if (!came(head_again.size())) return true;
    if (head_again != load.heads[at_first]) load.changed = true;
    if (!came(load.has_pixels[at_first] ? guess : 0)) return true;
    load.pixels_read[at_first] = true;
    for (int k = first + 1; k < count && k <= last + 1; ++k) {
        if (!came(kFrameEntryHeadBytes)) break;
        load.heads_read = k + 1;
        if (k > last || !came(guess)) break;
        load.pixels_read[static_cast<size_t>(k)] = true;
    }
    return true;
}

// Reads and checks a whole sprite file through `read_at` (a function taking pieces to fill one
// after the other from a file offset, returning a Delivered) and, when it is one, replaces the
// frame table with it. The frame heads are checked in file order, each frame's block readied as
// its head is taken. A frame's pixels go straight into its block, in the same read as its head
// or, once a read ahead has failed, in one last read with the heads read again between them. The
// table changes only once every frame has been read whole.
template <typename ReadAt>
int16_t read_sprite(ReadAt&& read_at) {
    LoadState load;
    uint8_t header[kSpriteHeaderBytes];
    const Piece start[] = {{header, sizeof header}, {load.heads[0].data(), kFrameEntryHeadBytes}};
    const Delivered got = read_at(std::span<const Piece>(start), 0);
    if (got.failed) return -1;
    if (got.bytes < sizeof header) return -2;
    ByteReader fields(header);
    const std::span<const uint8_t> magic = fields.bytes(kMagicBytes);
    if (magic.size() != kMagicBytes || std::memcmp(magic.data(), kSpriteMagic, kMagicBytes) != 0) {
        return -2;
    }
    fields.skip(sizeof kHeaderTail);  // not checked: files with other values load as well
    const int16_t count = fields.i16();
    if (count < 1 || count > sprite::kSlotCount) return -2;
    if (got.bytes < sizeof header + kFrameEntryHeadBytes) return -2;

    // Reading ahead stops for good at the first read that fails: from there on each head is read
    // on its own and the pixels at the end, so that what a load gives never depends on a read
    // ahead.
    bool reading_ahead = true;
    int run = 0;  // frames of the last taken frame's size, one after the other, ending with it
    uint64_t at = kSpriteHeaderBytes;  // where frame i's head is in the file
    for (int i = 0; i < count; ++i) {
        const auto slot = static_cast<size_t>(i);
        Head& head = load.heads[slot];
        if (i >= load.heads_read) {
            const Piece next[] = {{head.data(), head.size()}};
            const Delivered one = read_at(std::span<const Piece>(next), at);
            if (one.failed) return -1;
            if (one.bytes != head.size()) return -2;
            load.heads_read = i + 1;
        }
        FrameRecord& r = load.records[slot];
        ByteReader head_fields(head);
        r = read_record(head_fields);
        if (r.width < 0 || r.height < 0) return -2;
        const size_t size = static_cast<size_t>(r.width) * static_cast<size_t>(r.height);
        if (size > UINT16_MAX) return -2;
        load.head_at[slot] = at;
        load.sizes[slot] = size;
        at += kFrameEntryHeadBytes + size;
        run = i > 0 && size == load.sizes[slot - 1] ? run + 1 : 1;
        if (load.pixels_read[slot] && load.guessed[slot] != size) {
            // The guess was wrong: what that read put after this head belongs elsewhere.
            for (int k = i; k < count; ++k) load.pixels_read[static_cast<size_t>(k)] = false;
            load.heads_read = i + 1;
        }
        // A frame of no pixels loads without an image.
        if (size > 0) {
            try {
                stage_block(staging[slot], size, load.head_at[slot] + kFrameEntryHeadBytes);
            } catch (const std::bad_alloc&) {
                return -1;
            }
            load.has_pixels[slot] = true;
        }
        // Read on from here unless this frame's pixels and the next head are in already.
        const bool next_head_missing = i + 1 < count && i + 1 >= load.heads_read;
        if (reading_ahead && !load.pixels_read[slot] &&
            (load.has_pixels[slot] || next_head_missing)) {
            reading_ahead = read_ahead(read_at, load, i, count, run / 2);
        }
    }

    // After a read ahead failed: the pixels that did not come with their heads, from the first
    // such frame to the end, with the heads read again between them.
    int missing = 0;
    while (missing < count && (load.pixels_read[static_cast<size_t>(missing)] ||
                               !load.has_pixels[static_cast<size_t>(missing)])) {
        ++missing;
    }
    if (missing < count) {
        std::array<Head, sprite::kSlotCount> heads_again{};
        std::array<Piece, kMaxPieces> pieces{};
        size_t used = 0;
        for (int i = missing; i < count; ++i) {
            const auto slot = static_cast<size_t>(i);
            if (i > missing) pieces[used++] = {heads_again[slot].data(), kFrameEntryHeadBytes};
            if (load.has_pixels[slot]) {
                place_block(i, load.head_at[slot] + kFrameEntryHeadBytes, load.sizes[slot]);
                pieces[used++] = {staging[slot].data(), staging[slot].size()};
            }
        }
        const uint64_t from = load.head_at[static_cast<size_t>(missing)] + kFrameEntryHeadBytes;
        const Delivered rest = read_at(std::span<const Piece>(pieces.data(), used), from);
        if (rest.failed) return -1;
        if (rest.bytes != at - from) return -2;
        for (int i = missing + 1; i < count; ++i) {
            if (heads_again[static_cast<size_t>(i)] != load.heads[static_cast<size_t>(i)]) {
                return -2;
            }
        }
    }
    if (load.changed) return -2;

    // Slots from the count on lose their images and keep their records.
    for (int slot = 0; slot < sprite::kSlotCount; ++slot) {
        const auto s = static_cast<size_t>(slot);
        if (slot < count) sprite::frame_records[s] = load.records[s];
        if (load.has_pixels[s]) {
            sprite::frame_blocks[s].swap(staging[s]);
        } else {
            sprite::release_image(slot);
        }
        if (slot >= count) sprite::PixelBlock().swap(staging[s]);
    }
    sprite::frame_count = count;
    sprite::current_frame = 0;
    return 0;
}

#if FERNLEAF_POSIX_FILES
// Fills the pieces in order from `fd` at `offset`, in one system call where it can: the bytes
// delivered, fewer at the end of the file, and whether the system reported a read error.
Delivered read_pieces_at(int fd, std::span<const Piece> pieces, uint64_t offset) {
    std::array<iovec, kMaxPieces> vectors{};
    if (pieces.size() > vectors.size()) return {0, true};
    size_t used = 0;
    size_t wanted = 0;
    for (const Piece& piece : pieces) {
        if (piece.size == 0) continue;
        vectors[used++] = {piece.to, piece.size};
        wanted += piece.size;
    }
    size_t done = 0;
    size_t first = 0;
    while (done < wanted) {
        if (injected_read_failure_at && offset + wanted > *injected_read_failure_at) {
            return {done, true};
        }
        const ssize_t got = ::preadv(fd, vectors.data() + first, static_cast<int>(used - first),
                                     static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {done, true};
        if (got == 0) break;
        done += static_cast<size_t>(got);
        // A short read: carry on from where it stopped.
        auto left = static_cast<size_t>(got);
        while (first < used && left >= vectors[first].iov_len) left -= vectors[first++].iov_len;
        if (first < used) {
            vectors[first].iov_base = static_cast<uint8_t*>(vectors[first].iov_base) + left;
            vectors[first].iov_len -= left;
        }
    }
    return {done, false};
}
#else
struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file != nullptr) std::fclose(file);
    }
};
#endif

}  // namespace

int16_t decode_sprite(std::span<const uint8_t> bytes) {
    return read_sprite([&](std::span<const Piece> pieces, uint64_t offset) {
        size_t delivered = 0;
        uint64_t at = std::min<uint64_t>(offset, bytes.size());
        for (const Piece& piece : pieces) {
            const auto got = static_cast<size_t>(std::min<uint64_t>(piece.size, bytes.size() - at));
            if (got > 0) std::memcpy(piece.to, bytes.data() + at, got);
            at += got;
            delivered += got;
            if (got < piece.size) break;
        }
        return Delivered{delivered, false};
    });
}

int16_t save_sprite(const char* name) {
    const int count = std::clamp<int>(sprite::frame_count, 0, sprite::kSlotCount);
    for (int i = 0; i < count; ++i) {
        if (!sprite::has_image(i)) return -2;
    }
    std::vector<uint8_t> heads;
    return replace_file_pieces(name, sprite_pieces(count, heads)) ? 0 : -1;
}

int16_t load_sprite(const char* name) {
    if (name == nullptr) return -1;
#if FERNLEAF_POSIX_FILES
    // Only a regular file, opened without waiting (a named pipe would hold the editor for good).
    // The access time stays: a load reads in many small calls, and each would update it.
    const FileHandle file = open_regular_file(name, true);
    if (!file) return -1;
    // A read the system reports as failed is a file that cannot be read, never one that is not a
    // sprite file (only a read ahead that fails is let go: the bytes are read again as needed).
    return read_sprite([&](std::span<const Piece> pieces, uint64_t offset) {
        return read_pieces_at(file.get(), pieces, offset);
    });
#else
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(name, "rb"));
    if (!file) return -1;
    uint8_t probe;
    if (std::fread(&probe, 1, 1, file.get()) != 1 && std::ferror(file.get()) != 0) return -1;
    return read_sprite([&](std::span<const Piece> pieces, uint64_t offset) {
        Delivered delivered;
        if (offset > static_cast<uint64_t>(LONG_MAX) ||
            std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0) {
            return delivered;
        }
        for (const Piece& piece : pieces) {
            const size_t got = std::fread(piece.to, 1, piece.size, file.get());
            delivered.bytes += got;
            if (got < piece.size) break;
        }
        return delivered;
    });
#endif
}

void release_staging_blocks() {
    for (sprite::PixelBlock& block : staging) sprite::PixelBlock().swap(block);
}

}  // namespace files
