// files/file_io.h -- whole-file reads and the safe replace that every save goes through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace files {

// The whole file, or nothing when it cannot be opened or read. Files larger than `limit` bytes
// give their first `limit` bytes.
std::optional<std::vector<uint8_t>> read_whole_file(const char* path, size_t limit = SIZE_MAX);

// Writes `bytes` to a new file beside `path`, checks every write and the close, then puts it in
// place of `path` in one step. On any failure the temporary file is removed, a file already
// named `path` is left exactly as it was, and false is returned.
bool replace_file(const char* path, std::span<const uint8_t> bytes);
// The same, for a file made of several pieces written one after the other (no copy into one
// buffer first: a sprite's frames go straight from their blocks to the file).
bool replace_file_pieces(const char* path, std::span<const std::span<const uint8_t>> pieces);

// Steps of replace_file, for tests that inject a failure at each one.
enum class SaveStep { kCreate, kWrite, kClose, kReplace };
// When set, replace_file fails at that step (as the system call would). Tests only.
extern std::optional<SaveStep> injected_save_failure;

}  // namespace files
