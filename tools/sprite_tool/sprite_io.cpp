// tools/sprite_tool/sprite_io.cpp -- files in and out of the tool, and the sprite file through
// the editor's own reader and writer.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "files/file_io.h"
#include "files/sprite_file.h"
#include "tools/sprite_tool/tool.h"

namespace sprite_tool {
namespace {

// Far above any sprite file (99 frames of at most 65535 bytes) or PNG the tool makes.
constexpr size_t kMaxInputBytes = size_t{1} << 30;

}  // namespace

void fail(std::string message) {
    throw ToolError{std::move(message), 1};
}
void fail_usage(std::string message) {
    throw ToolError{std::move(message), 2};
}

std::vector<uint8_t> read_input(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) fail(path + ": no such file");
    if (std::filesystem::is_directory(path, ec)) fail(path + " is a directory, not a file");
    std::optional<std::vector<uint8_t>> bytes =
        files::read_whole_file(path.c_str(), kMaxInputBytes);
    if (!bytes) fail("cannot read " + path);
    if (bytes->size() >= kMaxInputBytes) fail(path + " is too large");
    return std::move(*bytes);
}

void write_output(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (!files::replace_file(path.c_str(), bytes)) fail("cannot write " + path);
}

std::string frame_name(size_t index) {
    char name[16];
    std::snprintf(name, sizeof name, "frame-%03zu", index + 1);
    return name;
}

Sprite read_sprite_file(const std::string& path) {
    const std::vector<uint8_t> bytes = read_input(path);
    sprite::reset_frame_table();
    const int16_t decoded = files::decode_sprite(bytes);
    if (decoded == -1) fail("out of memory while reading " + path);
    if (decoded != 0) {
        fail(path + " is not a sprite file the editor can load (wrong magic or damaged)");
    }
    const int count = sprite::frame_count;
    if (count < 0 || count > sprite::kSlotCount)
        fail(path + ": frame count " + std::to_string(count) + " is out of range");
    Sprite result;
    for (int i = 0; i < count; ++i) {
        SpriteFrame frame;
        frame.record = sprite::frame_records[static_cast<size_t>(i)];
        frame.pixels = sprite::frame_blocks[static_cast<size_t>(i)];
        const int64_t w = frame.record.width;
        const int64_t h = frame.record.height;
        if (!frame.pixels.empty() &&
            (w < 1 || h < 1 || static_cast<int64_t>(frame.pixels.size()) != w * h)) {
            fail(path + ": " + frame_name(static_cast<size_t>(i)) + " holds " +
                 std::to_string(frame.pixels.size()) + " pixels, which is no " + std::to_string(w) +
                 " x " + std::to_string(h) + " image");
        }
        result.frames.push_back(std::move(frame));
    }
    sprite::reset_frame_table();
    return result;
}

std::vector<uint8_t> sprite_file_bytes(const Sprite& sprite) {
    if (sprite.frames.empty() || sprite.frames.size() > static_cast<size_t>(sprite::kSlotCount)) {
        fail("a sprite holds 1 to " + std::to_string(sprite::kSlotCount) + " frames, not " +
             std::to_string(sprite.frames.size()));
    }
    sprite::reset_frame_table();
    for (size_t i = 0; i < sprite.frames.size(); ++i) {
        sprite::frame_records[i] = sprite.frames[i].record;
        sprite::frame_blocks[i] = sprite.frames[i].pixels;
    }
    sprite::frame_count = static_cast<int16_t>(sprite.frames.size());
    std::vector<uint8_t> bytes = files::encode_sprite(true);
    sprite::reset_frame_table();
    if (bytes.empty()) fail("the sprite could not be encoded");
    return bytes;
}

}  // namespace sprite_tool
