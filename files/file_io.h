// files/file_io.h -- whole-file reads and the safe replace that every save goes through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace files {

// An open file descriptor, closed when it goes out of scope.
class FileHandle {
  public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_ = -1;
};

// Opens `path` for reading only when it names a regular file (through links), without ever
// waiting: a named pipe with no writer, a socket, a device or a folder is refused at once, with
// errno set (EINVAL for a name that is no regular file). With `keep_access_time`, the file's
// access time is left alone where the system allows it (a loader reading in many small calls).
// The descriptor blocks as usual for its reads and closes on exec.
FileHandle open_regular_file(const char* path, bool keep_access_time = false);

// The whole file, or nothing when it cannot be opened or read or is not a regular file. Files
// larger than `limit` bytes give their first `limit` bytes.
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
// When set, a loader's read that reaches this offset fails as a disk error would. Tests only.
extern std::optional<uint64_t> injected_read_failure_at;

}  // namespace files
