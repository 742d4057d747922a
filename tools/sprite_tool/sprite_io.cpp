// tools/sprite_tool/sprite_io.cpp -- files in and out of the tool, and the sprite file through
// the editor's own reader and writer.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "files/file_io.h"
#include "files/link_walk.h"
#include "files/sprite_file.h"
#include "tools/sprite_tool/tool.h"

namespace sprite_tool {
namespace {

// Far above any PNG or JSON file the tool makes.
constexpr size_t kMaxInputBytes = size_t{1} << 30;
// The files read so far (device and inode): none of them may be written over.
std::vector<std::pair<dev_t, ino_t>> inputs_read;

// Names the file type from the mode bits for the message in open_input, which turns directories
// away before it gets here. Whatever matches no test falls through to the general wording.
const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

// Refuses an output that is one of the files read (through any name): the output would
// destroy what it is made from.
void refuse_inputs_as_outputs(const std::vector<files::FileToWrite>& outputs) {
    for (const files::FileToWrite& output : outputs) {
        struct stat info {};
        // An output that cannot be looked up, usually because it does not exist yet, matches no
        // input and is passed over. stat follows symbolic links, so a link to an input compares
        // equal to the input itself, as does a hard link.
        if (::stat(output.path.c_str(), &info) != 0) continue;
        for (const auto& [dev, ino] : inputs_read) {
            if (info.st_dev == dev && info.st_ino == ino) {
                fail_usage(output.path + " is one of the input files; write to another name");
            }
        }
    }
}

}  // namespace

// Throwing instead of exiting lets destructors run on the way out, so an open file handle is
// closed.
void fail(std::string message) {
    throw ToolError{std::move(message), 1};
}
void fail_usage(std::string message) {
    throw ToolError{std::move(message), 2};
}

namespace {

// The input file opened for reading, checked as read_input promises; `size` its size.
files::FileHandle open_input(const std::string& path, size_t limit, uint64_t& size) {
    struct stat info {};
    // This first look at the path gives the plain messages for a missing file or a directory; its
    // mode is kept to name the kind of file if the open below refuses it.
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) fail(path + ": no such file");
        fail("cannot read " + path + ": " + std::strerror(errno));
    }
    if (S_ISDIR(info.st_mode)) fail(path + " is a directory, not a file");
    // Opened without waiting, and only when it is a regular file: a named pipe would hang here.
    files::FileHandle file = files::open_regular_file(path.c_str(), &size);
    if (!file) {
        if (errno == EINVAL) fail(path + " is " + kind_of(info.st_mode) + ", not a file");
        fail("cannot read " + path + ": " + std::strerror(errno));
    }
    // Checked before anything is read, so an oversized file costs no memory.
    if (size > limit) fail(path + " is too large");
    struct stat opened {};
    // The identity comes from the open handle and not from the earlier stat, so it belongs to the
    // file being read even if the path has been replaced in between. refuse_inputs_as_outputs
    // compares against these pairs.
    if (::fstat(file.get(), &opened) == 0) inputs_read.emplace_back(opened.st_dev, opened.st_ino);
    // Cleared so that fail_reading can tell a read that set errno from one that failed without
    // setting it; the second kind is reported as EIO.
    errno = 0;
    return file;
}

[[noreturn]] void fail_reading(const std::string& path) {
    fail("cannot read " + path + ": " + std::strerror(errno != 0 ? errno : EIO));
}

}  // namespace

std::vector<uint8_t> read_input(const std::string& path, size_t limit) {
    if (limit == 0) limit = kMaxInputBytes;
    uint64_t size = 0;
    const files::FileHandle file = open_input(path, limit, size);
    auto bytes = files::read_open_file(file, size, limit);
    if (!bytes) fail_reading(path);
    return std::move(*bytes);
}

// Unlike read_input, a limit of 0 has no special meaning here: it would refuse every file that is
// not empty.
hw::FileBytes read_input_bytes(const std::string& path, size_t limit) {
    uint64_t size = 0;
    const files::FileHandle file = open_input(path, limit, size);
    auto bytes = files::read_open_file_bytes(file, size, limit);
    if (!bytes) fail_reading(path);
    return std::move(*bytes);
}

void write_output(const std::string& path, const std::vector<uint8_t>& bytes) {
    write_outputs({{path, bytes}});
}

void write_outputs(const std::vector<files::FileToWrite>& outputs) {
    // Must come before replace_files: one output that matches an input stops the whole set while
    // nothing has been written.
    refuse_inputs_as_outputs(outputs);
    if (files::replace_files(outputs)) return;
    // After a failed replace, a path refused because of a link gets its own message, ahead of the
    // general one below.
    for (const files::FileToWrite& output : outputs) {
        if (auto refused = files::refused_link_message(output.path)) fail(*refused);
    }
    std::string names;
    for (size_t i = 0; i < outputs.size(); ++i) {
        // Joins the paths as a sentence would: a, b, c becomes "a, b and c", because only the last
        // index (i + 1 == 3) takes " and ".
        if (i > 0) names += i + 1 == outputs.size() ? " and " : ", ";
        names += outputs[i].path;
    }
    if (outputs.size() == 1) fail("cannot write " + names);
    fail("cannot write " + names + " (none of them was changed)");
}

std::string frame_name(size_t index) {
    char name[16];
    // Three digits are a minimum, not a maximum: index 0 gives frame-001 and index 999 gives
    // frame-1000.
    std::snprintf(name, sizeof name, "frame-%03zu", index + 1);
    return name;
}

Sprite read_sprite_file(const std::string& path) {
    const std::vector<uint8_t> bytes = read_input(path, files::kMaxSpriteFileBytes);
    // The decoder's result is picked up from the shared frame table in namespace sprite, so the
    // table is reset first to keep frames of an earlier sprite out of this one.
    sprite::reset_frame_table();
    const int16_t decoded = files::decode_sprite(bytes);
    if (decoded == -1) fail("out of memory while reading " + path);
    if (decoded != 0) {
        fail(path + " is not a sprite file the editor can load (wrong magic or damaged)");
    }
    const int count = sprite::frame_count;
    // The count indexes frame_records and frame_blocks in the loop below, so it has to lie within
    // the table's slots.
    if (count < 0 || count > sprite::kSlotCount)
        fail(path + ": frame count " + std::to_string(count) + " is out of range");
    Sprite result;
    for (int i = 0; i < count; ++i) {
        SpriteFrame frame;
        frame.record = sprite::frame_records[static_cast<size_t>(i)];
        const sprite::PixelBlock& block = sprite::frame_blocks[static_cast<size_t>(i)];
        frame.pixels.assign(block.begin(), block.end());
        const int64_t w = frame.record.width;
        const int64_t h = frame.record.height;
        // A frame without pixels passes whatever its record says. Otherwise the sides must be
        // positive and their product, taken in 64 bits, must equal the pixel count: a 16 x 8 frame
        // needs exactly 128.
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
    // Checked before the table is touched, because each frame is written to the slot of its own
    // index and there are only kSlotCount of them.
    if (sprite.frames.empty() || sprite.frames.size() > static_cast<size_t>(sprite::kSlotCount)) {
        fail("a sprite holds 1 to " + std::to_string(sprite::kSlotCount) + " frames, not " +
             std::to_string(sprite.frames.size()));
    }
    sprite::reset_frame_table();
    for (size_t i = 0; i < sprite.frames.size(); ++i) {
        sprite::frame_records[i] = sprite.frames[i].record;
        sprite::frame_blocks[i].assign(sprite.frames[i].pixels.begin(),
                                       sprite.frames[i].pixels.end());
    }
    // encode_sprite is handed no frames: it depends on the records, blocks and count set here, so
    // all three must be in place before the call.
    sprite::frame_count = static_cast<int16_t>(sprite.frames.size());
    std::vector<uint8_t> bytes = files::encode_sprite(true);
    // Reset before the result is looked at, so the table is left the same way whether or not
    // encoding worked.
    sprite::reset_frame_table();
    if (bytes.empty()) fail("the sprite could not be encoded");
    return bytes;
}

}  // namespace sprite_tool
