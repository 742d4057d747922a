// files/replace_file.cpp -- the safe save that every save goes through: the new content never
// takes the place of the old until it is whole and on the disk, and whatever the name points
// at (a link, a file with other names, a device, a pipe) stays what it was.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <system_error>

#include "files/file_io.h"

namespace files {

std::optional<SaveStep> injected_save_failure;
bool injected_unwritable_folder = false;
void (*temporary_created_hook)(int fd) = nullptr;

namespace {

namespace fs = std::filesystem;
using Pieces = std::span<const std::span<const uint8_t>>;

bool injected(SaveStep step) {
    if (injected_save_failure != step) return false;
    errno = EIO;
    return true;
}

// Links followed (as many as the system follows) to the name the file has or would have: a
// dangling link leads to the missing name it points at. Nothing when a part of the way is no
// folder, or the links loop.
std::optional<std::string> follow_links(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            if (errno == ENOENT) return path;
            return std::nullopt;
        }
        if (!S_ISLNK(info.st_mode)) return path;
        std::array<char, PATH_MAX> target{};
        const ssize_t size = ::readlink(path.c_str(), target.data(), target.size());
        if (size <= 0 || static_cast<size_t>(size) >= target.size()) return std::nullopt;
        const fs::path next(std::string(target.data(), static_cast<size_t>(size)));
        path = next.is_absolute() ? next.string() : (fs::path(path).parent_path() / next).string();
    }
    errno = ELOOP;
    return std::nullopt;
}

std::string folder_of(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

bool write_fully(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        const ssize_t done = ::write(fd, bytes, size);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        bytes += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

// Every piece in order, from where the descriptor stands. With `fail_after_first`, the write
// step's injected failure comes after the first piece, when the file is already changed.
bool write_pieces(int fd, Pieces pieces, bool fail_after_first = false) {
    if (!fail_after_first && injected(SaveStep::kWrite)) return false;
    for (const auto& bytes : pieces) {
        if (!write_fully(fd, bytes.data(), bytes.size())) return false;
        if (fail_after_first && injected(SaveStep::kWrite)) return false;
    }
    return true;
}

uint64_t total_size(Pieces pieces) {
    uint64_t size = 0;
    for (const auto& bytes : pieces) size += bytes.size();
    return size;
}

void sync_folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Temporary files not yet renamed or removed, for remove_unfinished_files(), which runs in a
// signal handler: fixed buffers and flags only.
constexpr size_t kTrackedFiles = 128;
char tracked_names[kTrackedFiles][PATH_MAX];
volatile std::sig_atomic_t tracked_used[kTrackedFiles];

void track(const std::string& path) {
    if (path.size() >= PATH_MAX) return;
    for (size_t i = 0; i < kTrackedFiles; ++i) {
        if (tracked_used[i] != 0) continue;
        std::memcpy(tracked_names[i], path.c_str(), path.size() + 1);
        tracked_used[i] = 1;
        return;
    }
}

void untrack(const std::string& path) {
    for (size_t i = 0; i < kTrackedFiles; ++i) {
        if (tracked_used[i] != 0 && path == tracked_names[i]) tracked_used[i] = 0;
    }
}

void remove_temporary(const std::string& path) {
    ::unlink(path.c_str());
    untrack(path);
}

// A new file in `folder` with a short name of its own (whatever the length of the name it is
// for), readable by the owner only from the first moment: leftovers of a private file stay
// private.
FileHandle create_temporary(const std::string& folder, std::string& temporary) {
    if (injected(SaveStep::kCreate)) return FileHandle();
    std::random_device seed;
    std::minstd_rand next(seed());
    for (int attempt = 0; attempt < 16; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, ".fernleaf-%08x.tmp", static_cast<unsigned>(next()));
        temporary = (fs::path(folder) / name).string();
        FileHandle file(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600));
        if (file) {
            track(temporary);
            if (temporary_created_hook != nullptr) temporary_created_hook(file.get());
            return file;
        }
        if (errno != EEXIST) return FileHandle();
    }
    return FileHandle();
}

// The mode a new file gets: what the user's umask leaves of rw for everyone.
mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A device or a pipe: written straight into, never replaced by a plain file. A pipe that no
// one reads fails at once instead of waiting for a reader.
bool write_into_special(const std::string& target, Pieces pieces) {
    FileHandle file(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file || injected(SaveStep::kCreate)) return false;
    // Once someone reads, writes may wait for them as usual.
    const int status = ::fcntl(file.get(), F_GETFL);
    if (status < 0 || ::fcntl(file.get(), F_SETFL, status & ~O_NONBLOCK) != 0) return false;
    if (!write_pieces(file.get(), pieces)) return false;
    // Most devices and every pipe have nothing to sync.
    if (::fsync(file.get()) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP) {
        return false;
    }
    return ::close(file.release()) == 0 && !injected(SaveStep::kClose);
}

// Copies the whole of `from` (from its start) to `to` at its start, then cuts `to` there and
// syncs it.
bool copy_contents(int from, int to) {
    std::array<uint8_t, 65536> chunk{};
    uint64_t at = 0;
    for (;;) {
        const ssize_t got = ::pread(from, chunk.data(), chunk.size(), static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        size_t done = 0;
        while (done < static_cast<size_t>(got)) {
            const ssize_t put = ::pwrite(to, chunk.data() + done, static_cast<size_t>(got) - done,
                                         static_cast<off_t>(at + done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return false;
            done += static_cast<size_t>(put);
        }
        at += static_cast<uint64_t>(got);
    }
    return ::ftruncate(to, static_cast<off_t>(at)) == 0 && ::fsync(to) == 0;
}

// The name under which the old content of `target` is kept while it is written into: the
// file's full name with each '/' as '%', or, for names too long for that, its own name and a
// number made from the full one.
std::string backup_name(const std::string& target) {
    std::error_code error;
    std::string full = fs::absolute(target, error).lexically_normal().string();
    if (error) full = target;
    std::string name = full;
    std::replace(name.begin(), name.end(), '/', '%');
    if (name.size() <= 200) return name;
    const std::string own = fs::path(full).filename().string().substr(0, 160);
    char number[24];
    std::snprintf(number, sizeof number, "%%%016zx", std::hash<std::string>{}(full));
    return own + number;
}

// /var/tmp/fernleaf-spriter-UID, made for the user alone; empty when it cannot be had, or is
// not a folder of the user's own that only they may use.
std::string fallback_backup_folder() {
    const std::string folder = "/var/tmp/fernleaf-spriter-" + std::to_string(::geteuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        return std::string();
    }
    return folder;
}

// Keeps the old content of the file open as `file` in the backup folder, synced, under a name
// that no other backup has. The name it got, or nothing.
std::optional<std::string> keep_backup(int file, const std::string& target) {
    if (injected(SaveStep::kBackup)) return std::nullopt;
    std::string folder = backup_folder();
    std::string temporary;
    FileHandle copy;
    if (!folder.empty()) {
        std::error_code error;
        fs::create_directories(folder, error);
        // What the user's files held is the user's alone.
        if (!error) ::chmod(folder.c_str(), 0700);
        if (!error) copy = create_temporary(folder, temporary);
    }
    if (!copy) {
        // No home folder to write to (another user's HOME, say): the machine's own folder for
        // files that outlive a restart.
        folder = fallback_backup_folder();
        if (folder.empty()) return std::nullopt;
        copy = create_temporary(folder, temporary);
        if (!copy) return std::nullopt;
    }
    const bool copied = copy_contents(file, copy.get()) && ::close(copy.release()) == 0;
    const std::string base = (fs::path(folder) / backup_name(target)).string();
    std::optional<std::string> kept;
    for (int n = 0; copied && n < 100 && !kept; ++n) {
        const std::string name = n == 0 ? base : base + "~" + std::to_string(n);
        // link() never replaces: an older backup left by a kill stays as it is.
        if (::link(temporary.c_str(), name.c_str()) == 0) {
            kept = name;
        } else if (errno != EEXIST) {
            break;
        }
    }
    remove_temporary(temporary);
    if (kept) sync_folder(folder);
    return kept;
}

// One file of a save, from its preparation to its end. A save of several files stages every
// one of them before it puts any in place, and puts every one back when one fails.
struct PendingSave {
    enum Kind {
        kRename,   // a new file beside the old one, renamed over it
        kInto,     // written into the existing file, its old content in a backup
        kSpecial,  // a device or pipe, written straight into
    };
    Kind kind = kRename;
    std::string target;
    bool existed = false;
    struct stat before {};
    Pieces pieces;
    std::string temporary;              // kRename: the staged new file
    std::string keep;                   // kRename in a group: a second name of the old file
    FileHandle file;                    // kInto: the file itself
    std::optional<std::string> backup;  // kInto: where its old content is kept
    bool committed = false;
};

// Decides how `path` is saved. False when it cannot be saved at all (a folder, a file the user
// may not write, a way through links that leads nowhere).
bool prepare(const char* path, Pieces pieces, PendingSave& save) {
    if (path == nullptr || *path == '\0') return false;
    const std::optional<std::string> target = follow_links(path);
    if (!target) return false;
    save.target = *target;
    save.pieces = pieces;
    if (::stat(target->c_str(), &save.before) != 0) {
        save.kind = PendingSave::kRename;
        return errno == ENOENT;
    }
    save.existed = true;
    if (S_ISDIR(save.before.st_mode)) return false;
    if (!S_ISREG(save.before.st_mode)) {
        save.kind = PendingSave::kSpecial;
        return true;
    }
    // A file the user may not write is not replaced behind their back.
    if (::access(target->c_str(), W_OK) != 0) return false;
    const std::string folder = folder_of(*target);
    const bool folder_takes_files =
        !injected_unwritable_folder && ::access(folder.c_str(), W_OK | X_OK) == 0;
    save.kind =
        save.before.st_nlink > 1 || !folder_takes_files ? PendingSave::kInto : PendingSave::kRename;
    return true;
}

// Writes the new file beside the old one, synced, with the old one's owner, group and mode (a
// new file: the umask's). `fallback` is set when the new file cannot have the old one's owner or
// the folder takes no new file, so that the file is written into instead.
bool stage_rename(PendingSave& save, bool& fallback) {
    FileHandle file = create_temporary(folder_of(save.target), save.temporary);
    if (!file) {
        fallback = save.existed && (errno == EACCES || errno == EPERM);
        save.temporary.clear();
        return false;
    }
    bool ok = write_pieces(file.get(), save.pieces) && ::fsync(file.get()) == 0;
    if (ok && save.existed) {
        struct stat mine {};
        if (::fstat(file.get(), &mine) != 0) {
            ok = false;
        } else if ((mine.st_uid != save.before.st_uid || mine.st_gid != save.before.st_gid) &&
                   ::fchown(file.get(), save.before.st_uid, save.before.st_gid) != 0) {
            ok = false;
            fallback = true;
        }
    }
    // The mode after the owner: a change of owner clears set-user-ID bits.
    const mode_t mode = save.existed ? (save.before.st_mode & 07777) : new_file_mode();
    if (ok && (injected(SaveStep::kMode) || ::fchmod(file.get(), mode) != 0)) ok = false;
    if (::close(file.release()) != 0 || injected(SaveStep::kClose)) ok = false;
    return ok;
}

// Opens the file itself and keeps its old content in the backup folder.
bool stage_into(PendingSave& save) {
    save.file = FileHandle(::open(save.target.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!save.file) return false;
    struct stat now {};
    if (::fstat(save.file.get(), &now) != 0 || now.st_dev != save.before.st_dev ||
        now.st_ino != save.before.st_ino || !S_ISREG(now.st_mode)) {
        return false;
    }
    save.backup = keep_backup(save.file.get(), save.target);
    return save.backup.has_value();
}

bool stage(PendingSave& save) {
    if (save.kind == PendingSave::kInto) return stage_into(save);
    if (save.kind == PendingSave::kSpecial) return true;
    bool fallback = false;
    if (stage_rename(save, fallback)) return true;
    if (!save.temporary.empty()) remove_temporary(save.temporary);
    save.temporary.clear();
    if (!fallback) return false;
    save.kind = PendingSave::kInto;
    return stage_into(save);
}

// Puts the staged content in place. In a group (`keep_old`), the old file keeps a second name
// first, so that it can be put back when a later file fails.
bool commit(PendingSave& save, bool keep_old) {
    switch (save.kind) {
        case PendingSave::kRename: {
            if (keep_old && save.existed) {
                std::string keep;
                FileHandle placeholder = create_temporary(folder_of(save.target), keep);
                if (!placeholder) return false;
                remove_temporary(keep);
                if (::link(save.target.c_str(), keep.c_str()) == 0) {
                    save.keep = keep;
                } else if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP &&
                           errno != EMLINK) {
                    return false;
                }
                // A file system without hard links (FAT): this one cannot be put back.
            }
            if (injected(SaveStep::kReplace) ||
                ::rename(save.temporary.c_str(), save.target.c_str()) != 0) {
                return false;
            }
            untrack(save.temporary);
            save.temporary.clear();
            save.committed = true;
            sync_folder(folder_of(save.target));
            return true;
        }
        case PendingSave::kInto: {
            const int fd = save.file.get();
            save.committed = true;  // from the first byte on, the old content must come back
            return ::lseek(fd, 0, SEEK_SET) == 0 && write_pieces(fd, save.pieces, true) &&
                   ::ftruncate(fd, static_cast<off_t>(total_size(save.pieces))) == 0 &&
                   ::fsync(fd) == 0 && !injected(SaveStep::kClose);
        }
        case PendingSave::kSpecial:
            save.committed = true;
            return write_into_special(save.target, save.pieces);
    }
    return false;
}

// After a failure: the old file as it was, nothing left beside it.
void undo(PendingSave& save) {
    if (!save.temporary.empty()) remove_temporary(save.temporary);
    if (save.kind == PendingSave::kRename && save.committed) {
        if (!save.keep.empty()) {
            ::rename(save.keep.c_str(), save.target.c_str());
        } else if (!save.existed) {
            ::unlink(save.target.c_str());
        }
    } else if (!save.keep.empty()) {
        ::unlink(save.keep.c_str());
    }
    if (save.kind == PendingSave::kInto && save.backup) {
        // The backup stays only when putting the old content back fails too.
        const FileHandle old(::open(save.backup->c_str(), O_RDONLY | O_CLOEXEC));
        if (!save.committed || (old && copy_contents(old.get(), save.file.get()))) {
            ::unlink(save.backup->c_str());
        }
    }
}

// After success: the old content's second name and backup go.
bool finish(PendingSave& save) {
    if (!save.keep.empty()) ::unlink(save.keep.c_str());
    if (save.kind == PendingSave::kInto) {
        if (save.backup) ::unlink(save.backup->c_str());
        return ::close(save.file.release()) == 0;
    }
    return true;
}

bool save_all(std::span<PendingSave> saves) {
    for (size_t i = 0; i < saves.size(); ++i) {
        if (!stage(saves[i])) {
            for (size_t j = 0; j <= i; ++j) undo(saves[j]);
            return false;
        }
    }
    // Devices and pipes last: what went into them cannot be taken back.
    std::stable_partition(saves.begin(), saves.end(), [](const PendingSave& save) {
        return save.kind != PendingSave::kSpecial;
    });
    const bool group = saves.size() > 1;
    for (size_t i = 0; i < saves.size(); ++i) {
        if (!commit(saves[i], group)) {
            for (size_t j = 0; j < saves.size(); ++j) undo(saves[j]);
            return false;
        }
    }
    bool ok = true;
    for (PendingSave& save : saves) ok = finish(save) && ok;
    return ok;
}

}  // namespace

void remove_unfinished_files() {
    for (size_t i = 0; i < kTrackedFiles; ++i) {
        if (tracked_used[i] != 0) ::unlink(tracked_names[i]);
    }
}

std::string backup_folder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && *state == '/') {
        return (fs::path(state) / "fernleaf-spriter" / "backups").string();
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home != '/') {
        const passwd* user = ::getpwuid(::geteuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || *home == '\0') return std::string();
    return (fs::path(home) / ".local" / "state" / "fernleaf-spriter" / "backups").string();
}

bool replace_file(const char* path, std::span<const uint8_t> bytes) {
    const std::span<const uint8_t> one[] = {bytes};
    return replace_file_pieces(path, one);
}

bool replace_file_pieces(const char* path, Pieces pieces) {
    PendingSave save[1];
    return prepare(path, pieces, save[0]) && save_all(save);
}

bool replace_files(std::span<const FileToWrite> outputs) {
    std::vector<PendingSave> saves(outputs.size());
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (!prepare(outputs[i].path.c_str(), std::span(&outputs[i].bytes, 1), saves[i])) {
            return false;
        }
    }
    // Two names for one file would have it written twice.
    for (size_t i = 0; i < saves.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (saves[i].target == saves[j].target ||
                (saves[i].existed && saves[j].existed &&
                 saves[i].before.st_dev == saves[j].before.st_dev &&
                 saves[i].before.st_ino == saves[j].before.st_ino)) {
                return false;
            }
        }
    }
    return save_all(saves);
}

}  // namespace files
