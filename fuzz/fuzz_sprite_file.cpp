// fuzz/fuzz_sprite_file.cpp -- libFuzzer target: any bytes as a sprite file, through the decoder
// and through the L command's loader reading the same bytes from a file. A refused file leaves the
// table exactly as it was; a loaded one holds the file's frames and keeps every invariant; both
// ways give the same; a sprite that saves writes back the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "files/sprite_file.h"
#include "fuzz/fuzz_checks.h"
#include "sprite/frame_table.h"

namespace {

using sprite::FrameRecord;

int16_t le16(std::span<const uint8_t> b, size_t at) {
    return static_cast<int16_t>(static_cast<uint16_t>(b[at] | (b[at + 1] << 8)));
}

// What the reader must make of the bytes: refuse them, or load these frames.
struct Expected {
    bool accept = false;
    std::vector<FrameRecord> records;
    std::vector<size_t> pixel_offsets;
    size_t end = 0;  // bytes the frames take, header included
};

Expected expected_sprite(std::span<const uint8_t> b) {
    Expected e;
    if (b.size() < static_cast<size_t>(files::kSpriteHeaderBytes)) return e;
    if (std::memcmp(b.data(), files::kSpriteMagic, 13) != 0) return e;
    const int count = le16(b, 18);
    if (count < 1 || count > sprite::kSlotCount) return e;
    size_t at = files::kSpriteHeaderBytes;
    for (int i = 0; i < count; ++i) {
        if (b.size() - at < 16) return e;
        FrameRecord r{le16(b, at),     le16(b, at + 2),  le16(b, at + 4),  le16(b, at + 6),
                      le16(b, at + 8), le16(b, at + 10), le16(b, at + 12), le16(b, at + 14)};
        if (r.width < 0 || r.height < 0) return e;
        const long pixels = static_cast<long>(r.width) * r.height;
        if (pixels > 65535) return e;
        at += 16;
        if (b.size() - at < static_cast<size_t>(pixels)) return e;
        e.records.push_back(r);
        e.pixel_offsets.push_back(at);
        at += static_cast<size_t>(pixels);
    }
    e.accept = true;
    e.end = at;
    return e;
}

// A table that is not the initial one, so that a load that changes a little of it shows.
void set_up_table() {
    sprite::reset_frame_table();
    sprite::frame_count = 4;
    sprite::current_frame = 2;
    for (int slot = 0; slot < 7; ++slot) {
        const auto s = static_cast<int16_t>(slot + 1);
        sprite::frame_records[static_cast<size_t>(slot)] =
            FrameRecord{s, static_cast<int16_t>(-s), static_cast<int16_t>(2 + slot), 3, 0, 0, 1, 2};
    }
    for (int slot : {0, 2, 3}) {
        const FrameRecord& r = sprite::frame_records[static_cast<size_t>(slot)];
        sprite::frame_blocks[static_cast<size_t>(slot)].assign(
            static_cast<size_t>(r.width * r.height), static_cast<uint8_t>(0x40 + slot));
    }
}

// The file the loader reads each input from, removed at exit.
std::string file_path;
void remove_file() {
    std::remove(file_path.c_str());
}

void write_file(const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(file_path.c_str(), "wb");
    if (f == nullptr) fuzz::fuzz_fail("cannot write " + file_path);
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        fuzz::fuzz_fail("cannot write " + file_path);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In memory where the system has such a folder: a disk write for every input is slow.
    std::error_code error;
    const std::filesystem::path dir = std::filesystem::is_directory("/dev/shm", error)
                                          ? "/dev/shm"
                                          : std::filesystem::temp_directory_path();
    file_path =
        (dir / ("fernleaf_fuzz_sprite_" + std::to_string(static_cast<long>(::getpid())) + ".spr"))
            .string();
    std::atexit(remove_file);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    set_up_table();
    const fuzz::TableSnapshot before = fuzz::snapshot_table();
    const Expected expected = expected_sprite(bytes);

    const int16_t result = files::decode_sprite(bytes);
    const fuzz::TableSnapshot decoded = fuzz::snapshot_table();

    // The L command's way: the same bytes from a file, over the same table.
    write_file(data, size);
    set_up_table();
    const int16_t loaded = files::load_sprite(file_path.c_str());
    if (loaded != result) {
        fuzz::fuzz_fail("load_sprite gave " + std::to_string(loaded) +
                        " where decode_sprite gave " + std::to_string(result));
    }
    if (!(fuzz::snapshot_table() == decoded))
        fuzz::fuzz_fail("load_sprite and decode_sprite left different tables");

    if (result != 0 && result != -2)
        fuzz::fuzz_fail("decode_sprite returned " + std::to_string(result));
    if (std::string fault = fuzz::table_fault(); !fault.empty())
        fuzz::fuzz_fail("after decode: " + fault);
    if (result == -2) {
        if (!(fuzz::snapshot_table() == before))
            fuzz::fuzz_fail("a refused file changed the frame table");
        if (expected.accept) fuzz::fuzz_fail("a well-formed sprite file was refused");
        return 0;
    }
    if (!expected.accept) fuzz::fuzz_fail("a malformed sprite file was loaded");

    const int count = static_cast<int>(expected.records.size());
    if (sprite::frame_count != count) fuzz::fuzz_fail("frame_count is not the file's count");
    if (sprite::current_frame != 0) fuzz::fuzz_fail("current_frame is not 0 after a load");
    bool all_have_images = true;
    for (int slot = 0; slot < sprite::kSlotCount; ++slot) {
        const auto s = static_cast<size_t>(slot);
        const sprite::PixelBlock& block = sprite::frame_blocks[s];
        if (slot >= count) {
            if (!(sprite::frame_records[s] == before.records[s])) {
                fuzz::fuzz_fail("slot " + std::to_string(slot) + " past the count lost its record");
            }
            continue;
        }
        const FrameRecord& r = expected.records[s];
        if (!(sprite::frame_records[s] == r))
            fuzz::fuzz_fail("slot " + std::to_string(slot) + " record differs");
        const size_t pixels = static_cast<size_t>(r.width) * static_cast<size_t>(r.height);
        if (pixels == 0) {
            if (!block.empty()) fuzz::fuzz_fail("a frame of no pixels holds a block");
            all_have_images = false;
            continue;
        }
        if (block.size() != pixels ||
            std::memcmp(block.data(), data + expected.pixel_offsets[s], pixels) != 0) {
            fuzz::fuzz_fail("slot " + std::to_string(slot) + " pixels differ from the file");
        }
    }

    // What loads saves back: the same bytes, with the header's fixed bytes as the writer puts them.
    const std::vector<uint8_t> saved = files::encode_sprite();
    if (!all_have_images) {
        if (!saved.empty())
            fuzz::fuzz_fail("encode_sprite wrote a sprite with a frame without an image");
        return 0;
    }
    std::vector<uint8_t> original(bytes.begin(),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(expected.end));
    const uint8_t fixed[5] = {0, 0, 1, 5, 0};
    std::memcpy(original.data() + 13, fixed, 5);
    if (saved != original) fuzz::fuzz_fail("encode_sprite does not give back the loaded file");
    return 0;
}
