// files/file_io.h -- whole-file reads and the safe replace that every save goes through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hw/file_bytes.h"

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
// errno set (EINVAL for a name that is no regular file). The descriptor blocks as usual for its
// reads and closes on exec. `size`, when given, receives the file's size as the open found it.
FileHandle open_regular_file(const char* path, uint64_t* size = nullptr);

// The first min(size, limit) bytes of a file just opened, `size` being what the open found, in
// one read from its start (fewer where the file was cut short since); nothing on a read error.
std::optional<std::vector<uint8_t>> read_open_file(const FileHandle& file, uint64_t size,
                                                   size_t limit);

// The whole file in one read, or nothing when it cannot be opened or read or is not a regular
// file. Files larger than `limit` bytes give their first `limit` bytes.
std::optional<std::vector<uint8_t>> read_whole_file(const char* path, size_t limit = SIZE_MAX);
// The same into memory of the file's own, which a picture decoder gives back as it reads
// (hw/file_bytes.h).
std::optional<hw::FileBytes> read_file_bytes(const char* path, size_t limit);
std::optional<hw::FileBytes> read_open_file_bytes(const FileHandle& file, uint64_t size,
                                                  size_t limit);

// Saves `bytes` as the file `path` so that nothing is lost, whatever the name points at:
// - a plain file (or a new name): the bytes go to a new file in the same folder, readable by the
//   owner only until it is complete and synced, then given the old file's owner, group and mode
//   (a new file: the umask's) and renamed over `path` in one step;
// - a link, dangling or not: followed to the file it names, which is saved (or created) as above,
//   but only where the kernel's protection of shared folders would follow it: a link in a sticky
//   folder that anyone may write to (/tmp) is refused unless it is the user's own or the
//   folder's owner's. Names are resolved on open folders, so what is checked is what is written;
// - a file with other hard links, in a folder that takes no new files, or whose owner the new
//   file could not be given: the bytes are written into the file itself, after its old content
//   is kept in backup_folder(); on any failure the old content is put back, on success the backup
//   is removed;
// - a device or a named pipe: written straight into, never replaced (a pipe that nobody reads
//   fails at once);
// - a folder, or a file the user may not write: refused.
// Returns false on any failure, with the old file as it was and no temporary file left.
bool replace_file(const char* path, std::span<const uint8_t> bytes);
// The same, for a file made of several pieces written one after the other (no copy into one
// buffer first: a sprite's frames go straight from their blocks to the file).
bool replace_file_pieces(const char* path, std::span<const std::span<const uint8_t>> pieces);

// Files that belong together (a picture and its description, the frames of one export): saved
// each as replace_file() saves one, all or none. Every file is made ready beside its old one
// before any is put in place; when one cannot be, each one already put in place gets its old
// content back. Devices and pipes are written last. Refused when two names lead to one file.
struct FileToWrite {
    std::string path;
    std::span<const uint8_t> bytes;
};
bool replace_files(std::span<const FileToWrite> outputs);
// The same for files made of pieces (a sprite and the palette beside it).
struct FileInPieces {
    std::string path;
    std::span<const std::span<const uint8_t>> pieces;
};
bool replace_files_pieces(std::span<const FileInPieces> outputs);

// Removes the temporary files of a save under way (none of them is in place yet). Safe in a
// signal handler: a program that ends on a signal in the middle of a save calls it first. A
// backup of a file being written into stays (it may be the only copy of the old content).
void remove_unfinished_files();

// Removes from `folder` (a descriptor, O_PATH will do) the temporary files of saves that were
// killed (SIGKILL, a crash, the power): regular files of the user's own named as this program
// names them (".fernleaf-" and eight hex digits, ".tmp") whose lock is free. Every temporary file
// is locked by its writer from its first moment until it is renamed or removed, so a running
// save's files (in this program or another) stay; so do links, other users' files and any other
// name. Every save does it in its folders first, looking at the first 4096 names only.
void remove_left_temporaries(int folder);

// Where the old content of a file being written into is kept until the new content is on the
// disk: $XDG_STATE_HOME/fernleaf-spriter/backups, by default ~/.local/state/fernleaf-spriter/
// backups. It is used only as a real folder of the user's own (mode narrowed to 0700); otherwise
// /var/tmp/fernleaf-spriter-UID on the same terms, and when another user took that, a private
// folder /var/tmp/fernleaf-spriter-UID-XXXXXX. Each backup is named after the file's full name
// with every '/' as '%'. Empty when no home folder is known.
std::string backup_folder();
// $XDG_STATE_HOME/fernleaf-spriter/LEAF (by default ~/.local/state/fernleaf-spriter/LEAF): where
// the editor keeps what is its own; empty when no home folder is known.
std::string state_folder(const char* leaf);
// Where what is the user's own goes when their state folder cannot be used (another user's
// HOME, say): the machine's /var/tmp/fernleaf-spriter-UID, or, when someone else took that
// name, a private folder /var/tmp/fernleaf-spriter-UID-XXXXXX made for it; with `sub` not
// empty, that folder's SUB. A folder of the user's own (files/link_walk.h, open_own_folder),
// its name in `path` when given.
FileHandle fallback_state_folder(const char* sub, std::string* path = nullptr);
// Every folder fallback_state_folder(sub) may have given, existing or not, the fixed one first.
std::vector<std::string> fallback_state_folders(const char* sub);

// Steps of replace_file, for tests that inject a failure at each one: creating the new file,
// writing, closing it, renaming it into place, setting its mode, keeping the backup.
enum class SaveStep { kCreate, kWrite, kClose, kReplace, kMode, kBackup };
// When set, replace_file fails at that step (as the system call would). Tests only.
extern std::optional<SaveStep> injected_save_failure;
// When true, replace_file takes every folder for one that the user may not add files to (as
// for a user without write permission on it, which the superuser never is). Tests only.
extern bool injected_unwritable_folder;
// When true, replace_file takes every existing file for one that the user may not write (as for
// a user without write permission on it, which the superuser never lacks). Tests only.
extern bool injected_read_only_file;
// The machine's folder in which the fallback backup folder is made: /var/tmp, another in tests.
extern std::string shared_state_parent;
// When set, called with each temporary file the moment it is created. Tests only.
extern void (*temporary_created_hook)(int fd);
// When set, a read of more than this many bytes fails as a disk error would. Tests only.
extern std::optional<uint64_t> injected_read_failure_at;

}  // namespace files
