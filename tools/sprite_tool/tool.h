// tools/sprite_tool/tool.h -- what the commands of fernleaf-sprite share: the error that ends a
// command with one line on standard error, the sprite as a list of frames, input and output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_io.h"
#include "sprite/frame_table.h"

namespace sprite_tool {

inline constexpr char kToolName[] = "fernleaf-sprite";
inline constexpr char kToolVersion[] = "1.0";

// Thrown by any step that cannot go on; main prints "fernleaf-sprite: <message>" and exits with
// `status` (2 for a wrong command line, 1 for everything else).
struct ToolError {
    std::string message;
    int status = 1;
};
[[noreturn]] void fail(std::string message);
[[noreturn]] void fail_usage(std::string message);

// One frame as the sprite file holds it; `pixels` is empty for a frame without an image.
struct SpriteFrame {
    sprite::FrameRecord record;
    std::vector<uint8_t> pixels;
};

struct Sprite {
    std::vector<SpriteFrame> frames;
};

// The whole file, at most `limit` bytes (0: the largest PNG or JSON the tool takes); fails with a
// message naming it when it cannot be read, is no regular file (never waiting on a named pipe)
// or holds more.
std::vector<uint8_t> read_input(const std::string& path, size_t limit = 0);
// The same into memory that a picture decoder gives back as it goes (a sheet to decode).
hw::FileBytes read_input_bytes(const std::string& path, size_t limit);
// What the editor reads of a picture or palette file at most; the tool takes no larger one.
inline constexpr size_t kMaxPictureBytes = size_t{64} << 20;
// Writes through the safe replace: a complete file or none (an older one stays as it was).
// Refuses to write over a file the command read.
void write_output(const std::string& path, const std::vector<uint8_t>& bytes);
// The same for files that go together: all of them or none.
void write_outputs(const std::vector<files::FileToWrite>& outputs);

// Reads a sprite file through the editor's reader.
Sprite read_sprite_file(const std::string& path);
// The sprite file's bytes through the editor's writer; fails for a frame without an image.
std::vector<uint8_t> sprite_file_bytes(const Sprite& sprite);

// "frame-001" for frame index 0.
std::string frame_name(size_t index);

// The commands: arguments after the command's name. Each returns the exit status.
int run_info(const std::vector<std::string>& args);
int run_export(const std::vector<std::string>& args);
int run_import(const std::vector<std::string>& args);
int run_pcx_to_png(const std::vector<std::string>& args);
int run_png_to_pcx(const std::vector<std::string>& args);
int run_anim(const std::vector<std::string>& args);
int run_slice(const std::vector<std::string>& args);

}  // namespace sprite_tool
