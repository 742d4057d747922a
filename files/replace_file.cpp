// files/replace_file.cpp -- the safe save that every save goes through: the new content never
// takes the place of the old until it is whole and on the disk, and whatever the name points
// at (a link, a file with other names, a device, a pipe) stays what it was.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <sys/file.h>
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
#include <vector>

#include "files/cut_saves.h"
#include "files/file_io.h"
#include "files/link_walk.h"

namespace files {

std::optional<SaveStep> injected_save_failure;
bool injected_unwritable_folder = false;
bool injected_read_only_file = false;
void (*temporary_created_hook)(int fd) = nullptr;
std::string shared_state_parent = "/var/tmp";

namespace {

namespace fs = std::filesystem;
using Pieces = std::span<const std::span<const uint8_t>>;

bool injected(SaveStep step) {
    if (injected_save_failure != step) return false;
    errno = EIO;
    return true;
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

void sync_folder(int folder) {
    const FileHandle readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable) ::fsync(readable.get());
}

// Temporary files not yet renamed or removed, by their folder's descriptor (open while they are
// tracked) and their short name, for remove_unfinished_files(), which runs in a signal handler:
// fixed buffers and flags only.
constexpr size_t kTrackedFiles = 128;
constexpr size_t kTemporaryNameSize = 32;
char tracked_names[kTrackedFiles][kTemporaryNameSize];
int tracked_folders[kTrackedFiles];
volatile std::sig_atomic_t tracked_used[kTrackedFiles];

void track(int folder, const std::string& name) {
    if (name.size() >= kTemporaryNameSize) return;
    for (size_t i = 0; i < kTrackedFiles; ++i) {
        if (tracked_used[i] != 0) continue;
        std::memcpy(tracked_names[i], name.c_str(), name.size() + 1);
        tracked_folders[i] = folder;
        tracked_used[i] = 1;
        return;
    }
}

void untrack(int folder, const std::string& name) {
    for (size_t i = 0; i < kTrackedFiles; ++i) {
        if (tracked_used[i] != 0 && tracked_folders[i] == folder && name == tracked_names[i]) {
            tracked_used[i] = 0;
        }
    }
}

void remove_temporary(int folder, const std::string& name) {
    ::unlinkat(folder, name.c_str(), 0);
    untrack(folder, name);
}

// The names of temporary files: ".fernleaf-", eight hex digits, ".tmp".
constexpr char kTemporaryPattern[] = ".fernleaf-%08x.tmp";
constexpr size_t kTemporaryNameLength = 22;

bool is_temporary_name(const char* name) {
    if (std::strlen(name) != kTemporaryNameLength || std::strncmp(name, ".fernleaf-", 10) != 0 ||
        std::strcmp(name + 18, ".tmp") != 0) {
        return false;
    }
    return std::all_of(name + 10, name + 18,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when `fd`, just made as `name` in `folder`, is now locked and still has that name. A
// sweep of left temporaries that got to it before the lock has removed it (or is removing it):
// then another name is taken. Where the file system has no locks, no sweep can take it either.
bool lock_new_temporary(int folder, const char* name, int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
    struct stat mine {};
    struct stat named {};
    return ::fstat(fd, &mine) == 0 && mine.st_nlink > 0 &&
           ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && same_file(mine, named);
}

// A new file in `folder` with a short name of its own (whatever the length of the name it is
// for), readable by the owner only from the first moment: leftovers of a private file stay
// private. It is locked (flock) from its first moment until it is renamed or removed, through
// this descriptor or one that shares it, so that a later save can tell the leftovers of a
// killed writer from the files of a running one (remove_left_temporaries).
FileHandle create_temporary(int folder, std::string& temporary) {
    if (injected(SaveStep::kCreate)) return FileHandle();
    std::random_device seed;
    std::minstd_rand next(seed());
    for (int attempt = 0; attempt < 16; ++attempt) {
        char name[kTemporaryNameSize];
        std::snprintf(name, sizeof name, kTemporaryPattern, static_cast<unsigned>(next()));
        temporary = name;
        FileHandle file(::openat(
            folder, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600));
        if (file) {
            if (!lock_new_temporary(folder, name, file.get())) continue;
            track(folder, temporary);
            if (temporary_created_hook != nullptr) temporary_created_hook(file.get());
            return file;
        }
        if (errno != EEXIST) return FileHandle();
    }
    return FileHandle();
}

// A second descriptor of `fd`'s open file, which keeps its lock when `fd` is closed.
FileHandle keep_lock(int fd) {
    return FileHandle(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
}

// `name` in `folder` opened without following a link or waiting, only when it is still the file
// that `seen` describes.
FileHandle open_same_file(int folder, const char* name, const struct stat& seen) {
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    FileHandle file(::openat(folder, name, O_RDONLY | kFlags));
    // A staged file takes its old file's mode, which may be write-only.
    if (!file && errno == EACCES) file = FileHandle(::openat(folder, name, O_WRONLY | kFlags));
    struct stat now {};
    if (!file || ::fstat(file.get(), &now) != 0 || !same_file(now, seen)) return FileHandle();
    return file;
}

// The mode a new file gets: what the user's umask leaves of rw for everyone.
mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A device or a pipe: written straight into, never replaced by a plain file. A pipe that no
// one reads fails at once instead of waiting for a reader.
bool write_into_special(const PlaceInFolder& target, Pieces pieces) {
    FileHandle file(::openat(target.folder.get(), target.name.c_str(),
                             O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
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

// Keeps the old content of the file open as `file` in the backup folder, synced, under a name
// that no other backup has: the folder and the name it got, or nothing.
bool keep_backup(int file, const std::string& target, FileHandle& folder, std::string& kept) {
    if (injected(SaveStep::kBackup)) return false;
    std::string temporary;
    FileHandle copy;
    const std::string own = backup_folder();
    if (!own.empty()) folder = open_own_folder(own);
    if (folder) {
        remove_left_temporaries(folder.get());
        copy = create_temporary(folder.get(), temporary);
    }
    if (!copy) {
        folder = fallback_state_folder("");
        if (!folder) return false;
        remove_left_temporaries(folder.get());
        copy = create_temporary(folder.get(), temporary);
        if (!copy) return false;
    }
    // Locked until it is removed, after the close.
    const FileHandle held = keep_lock(copy.get());
    const bool copied = copy_contents(file, copy.get()) && ::close(copy.release()) == 0;
    const std::string base = backup_name(target);
    for (int n = 0; copied && n < 100 && kept.empty(); ++n) {
        const std::string name = n == 0 ? base : base + "~" + std::to_string(n);
        // link() never replaces: an older backup left by a kill stays as it is.
        if (::linkat(folder.get(), temporary.c_str(), folder.get(), name.c_str(), 0) == 0) {
            kept = name;
        } else if (errno != EEXIST) {
            break;
        }
    }
    remove_temporary(folder.get(), temporary);
    if (!kept.empty()) sync_folder(folder.get());
    return !kept.empty();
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
    PlaceInFolder place;  // the name itself, in its open folder
    std::string target;   // its full name, links followed
    bool existed = false;
    struct stat before {};
    Pieces pieces;
    std::string temporary;  // kRename: the staged new file, beside the old
    FileHandle staged;      // kRename: keeps the staged file locked until it is in place
    std::string keep;       // kRename in a group: a second name of the old file
    FileHandle kept;        // kRename in a group: keeps the old file locked while it has `keep`
    FileHandle file;        // kInto: the file itself
    FileHandle backups;     // kInto: the folder where its old content is kept
    std::string backup;     // kInto: the old content's name there
    FileHandle record;      // kInto: the record of the save beside it, locked while it runs
    bool committed = false;

    int folder() const { return place.folder.get(); }
    const char* name() const { return place.name.c_str(); }
};

// Decides how `path` is saved. False when it cannot be saved at all (a folder, a file the user
// may not write, a way through links that leads nowhere).
bool prepare(const char* path, Pieces pieces, PendingSave& save) {
    if (path == nullptr || *path == '\0') return false;
    std::optional<PlaceInFolder> place = walk_to(path);
    if (!place) return false;
    save.place = std::move(*place);
    save.target = save.place.path;
    save.pieces = pieces;
    if (::fstatat(save.folder(), save.name(), &save.before, AT_SYMLINK_NOFOLLOW) != 0) {
        save.kind = PendingSave::kRename;
        return errno == ENOENT;
    }
    save.existed = true;
    // A link here was put in place since the walk: nothing is written through it.
    if (S_ISDIR(save.before.st_mode) || S_ISLNK(save.before.st_mode)) return false;
    if (!S_ISREG(save.before.st_mode)) {
        save.kind = PendingSave::kSpecial;
        return true;
    }
    // A file the user may not write is not replaced behind their back.
    if (injected_read_only_file || ::faccessat(save.folder(), save.name(), W_OK, 0) != 0) {
        return false;
    }
    const bool folder_takes_files =
        !injected_unwritable_folder && ::faccessat(save.folder(), ".", W_OK | X_OK, 0) == 0;
    save.kind =
        save.before.st_nlink > 1 || !folder_takes_files ? PendingSave::kInto : PendingSave::kRename;
    return true;
}

// Writes the new file beside the old one, synced, with the old one's owner, group and mode (a
// new file: the umask's). `fallback` is set when the new file cannot have the old one's owner or
// the folder takes no new file, so that the file is written into instead.
bool stage_rename(PendingSave& save, bool& fallback) {
    FileHandle file = create_temporary(save.folder(), save.temporary);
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
    save.staged = keep_lock(file.get());
    if (::close(file.release()) != 0 || injected(SaveStep::kClose)) ok = false;
    return ok;
}

// A new file `name` in `folder` with `pieces`, synced, put in place of any older one by that
// name only once it is whole; with `keep_open`, locked and kept open there.
bool put_copy(int folder, const std::string& name, Pieces pieces, FileHandle* keep_open) {
    std::string temporary;
    FileHandle copy = create_temporary(folder, temporary);
    if (!copy) return false;
    // The record is locked before it has its name: a start never finds it unlocked mid-save.
    bool ok = keep_open == nullptr || ::flock(copy.get(), LOCK_EX) == 0;
    for (const auto& bytes : pieces) ok = ok && write_fully(copy.get(), bytes.data(), bytes.size());
    ok = ok && ::fsync(copy.get()) == 0 &&
         ::renameat(folder, temporary.c_str(), folder, name.c_str()) == 0;
    if (ok) {
        untrack(folder, temporary);
    } else {
        remove_temporary(folder, temporary);
    }
    if (ok && keep_open != nullptr) *keep_open = std::move(copy);
    return ok;
}

// Beside the backup, before the file is written into: the new content, then the record of the
// save, so that a save cut short (a kill, a crash, the power) can be finished or undone at the
// next start. The record stays locked while the save runs.
bool keep_cut_record(PendingSave& save) {
    const int folder = save.backups.get();
    CutSave cut;
    std::error_code error;
    cut.target = fs::absolute(save.target, error).lexically_normal().string();
    if (error) cut.target = save.target;
    cut.device = save.before.st_dev;
    cut.inode = save.before.st_ino;
    const std::string text = cut_record_text(cut);
    const std::span<const uint8_t> record[] = {
        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())};
    const bool kept = put_copy(folder, save.backup + kNewCopySuffix, save.pieces, nullptr) &&
                      put_copy(folder, save.backup + kCutRecordSuffix, record, &save.record);
    if (kept) sync_folder(folder);
    return kept;
}

// The record goes first: copies without it are never taken for a save cut short.
void remove_cut_record(PendingSave& save) {
    const int folder = save.backups.get();
    ::unlinkat(folder, (save.backup + kCutRecordSuffix).c_str(), 0);
    ::unlinkat(folder, (save.backup + kNewCopySuffix).c_str(), 0);
    ::unlinkat(folder, save.backup.c_str(), 0);
    save.record = FileHandle();
}

// Opens the file itself and keeps its old content in the backup folder.
bool stage_into(PendingSave& save) {
    save.file = FileHandle(
        ::openat(save.folder(), save.name(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
    if (!save.file) return false;
    struct stat now {};
    if (::fstat(save.file.get(), &now) != 0 || now.st_dev != save.before.st_dev ||
        now.st_ino != save.before.st_ino || !S_ISREG(now.st_mode)) {
        return false;
    }
    return keep_backup(save.file.get(), save.target, save.backups, save.backup) &&
           keep_cut_record(save);
}

bool stage(PendingSave& save) {
    if (save.kind == PendingSave::kInto) return stage_into(save);
    if (save.kind == PendingSave::kSpecial) return true;
    bool fallback = false;
    if (stage_rename(save, fallback)) return true;
    if (!save.temporary.empty()) remove_temporary(save.folder(), save.temporary);
    save.temporary.clear();
    save.staged = FileHandle();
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
                FileHandle placeholder = create_temporary(save.folder(), keep);
                if (!placeholder) return false;
                remove_temporary(save.folder(), keep);
                // Locked before it has the name, as a temporary file is, so that no sweep takes
                // it for a leftover (where someone else holds a lock on it, that does as well).
                save.kept = open_same_file(save.folder(), save.name(), save.before);
                if (save.kept && ::flock(save.kept.get(), LOCK_EX | LOCK_NB) != 0) {
                    save.kept = FileHandle();
                }
                if (::linkat(save.folder(), save.name(), save.folder(), keep.c_str(), 0) == 0) {
                    save.keep = keep;
                } else if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP &&
                           errno != EMLINK) {
                    return false;
                }
                if (save.keep.empty()) save.kept = FileHandle();
                // A file system without hard links (FAT): this one cannot be put back.
            }
            if (injected(SaveStep::kReplace) || ::renameat(save.folder(), save.temporary.c_str(),
                                                           save.folder(), save.name()) != 0) {
                return false;
            }
            untrack(save.folder(), save.temporary);
            save.temporary.clear();
            save.staged = FileHandle();
            save.committed = true;
            sync_folder(save.folder());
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
            return write_into_special(save.place, save.pieces);
    }
    return false;
}

// After a failure: the old file as it was, nothing left beside it.
void undo(PendingSave& save) {
    if (!save.temporary.empty()) remove_temporary(save.folder(), save.temporary);
    if (save.kind == PendingSave::kRename && save.committed) {
        if (!save.keep.empty()) {
            ::renameat(save.folder(), save.keep.c_str(), save.folder(), save.name());
        } else if (!save.existed) {
            ::unlinkat(save.folder(), save.name(), 0);
        }
    } else if (!save.keep.empty()) {
        ::unlinkat(save.folder(), save.keep.c_str(), 0);
    }
    save.kept = FileHandle();
    if (save.kind == PendingSave::kInto && !save.backup.empty()) {
        // The backup stays only when putting the old content back fails too.
        const FileHandle old(
            ::openat(save.backups.get(), save.backup.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (!save.committed || (old && copy_contents(old.get(), save.file.get()))) {
            remove_cut_record(save);
        }
    }
}

// After success: the old content's second name and backup go.
bool finish(PendingSave& save) {
    if (!save.keep.empty()) ::unlinkat(save.folder(), save.keep.c_str(), 0);
    save.kept = FileHandle();
    if (save.kind == PendingSave::kInto) {
        if (!save.backup.empty()) remove_cut_record(save);
        return ::close(save.file.release()) == 0;
    }
    return true;
}

// The stop signals a program can catch (INT, TERM, HUP, QUIT) wait while staged files are put
// in place: files that belong together end either all old or all new, and a handler that runs
// afterwards finds no temporary file left.
class StopSignalsHeld {
  public:
    StopSignalsHeld() {
        sigset_t stops;
        sigemptyset(&stops);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&stops, signal);
        held_ = pthread_sigmask(SIG_BLOCK, &stops, &before_) == 0;
    }
    ~StopSignalsHeld() {
        if (held_) pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

  private:
    sigset_t before_{};
    bool held_ = false;
};

// Each folder the saves go to, once, rid of what killed saves left there. Not the folder of a
// device or pipe (/dev): nothing is staged there.
void sweep_folders_of(std::span<const PendingSave> saves) {
    std::vector<struct stat> swept;
    for (const PendingSave& save : saves) {
        struct stat folder {};
        if (save.kind == PendingSave::kSpecial || ::fstat(save.folder(), &folder) != 0 ||
            std::any_of(swept.begin(), swept.end(),
                        [&](const struct stat& done) { return same_file(done, folder); })) {
            continue;
        }
        swept.push_back(folder);
        remove_left_temporaries(save.folder());
    }
}

bool save_all(std::span<PendingSave> saves) {
    sweep_folders_of(saves);
    for (size_t i = 0; i < saves.size(); ++i) {
        if (!stage(saves[i])) {
            for (size_t j = 0; j <= i; ++j) undo(saves[j]);
            return false;
        }
    }
    const StopSignalsHeld held;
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

// At most this many names of a folder are read by one sweep: a save into a folder of many
// thousand files stays quick.
constexpr size_t kSweptNames = 4096;

// Each is removed only when it is a regular file of the user's own, not a link, and its lock is
// free, which it never is while its writer runs (create_temporary).
void remove_left_temporaries(int folder) {
    const int listing_fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = listing_fd >= 0 ? ::fdopendir(listing_fd) : nullptr;
    if (listing == nullptr) {
        if (listing_fd >= 0) ::close(listing_fd);
        return;
    }
    std::vector<std::string> names;
    for (size_t read = 0; read < kSweptNames; ++read) {
        const dirent* entry = ::readdir(listing);
        if (entry == nullptr) break;
        if ((entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) &&
            is_temporary_name(entry->d_name)) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(listing);
    const uid_t user = ::geteuid();
    for (const std::string& name : names) {
        struct stat seen {};
        if (::fstatat(folder, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(seen.st_mode) || seen.st_uid != user) {
            continue;
        }
        const FileHandle file = open_same_file(folder, name.c_str(), seen);
        if (!file || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;
        // Still that file under that name, now that it is ours.
        struct stat now {};
        if (::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            same_file(now, seen)) {
            ::unlinkat(folder, name.c_str(), 0);
        }
    }
}

void remove_unfinished_files() {
    for (size_t i = 0; i < kTrackedFiles; ++i) {
        if (tracked_used[i] != 0) ::unlinkat(tracked_folders[i], tracked_names[i], 0);
    }
}

std::string state_folder(const char* leaf) {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && *state == '/') {
        return (fs::path(state) / "fernleaf-spriter" / leaf).string();
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home != '/') {
        const passwd* user = ::getpwuid(::geteuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || *home == '\0') return std::string();
    return (fs::path(home) / ".local" / "state" / "fernleaf-spriter" / leaf).string();
}

FileHandle fallback_state_folder(const char* sub, std::string* path) {
    const std::string fixed =
        shared_state_parent + "/fernleaf-spriter-" + std::to_string(::geteuid());
    const auto within = [&](const std::string& folder) {
        std::string name = folder;
        if (*sub != '\0') name += std::string("/") + sub;
        FileHandle opened = open_own_folder(name);
        if (opened && path != nullptr) *path = name;
        return opened;
    };
    if (FileHandle folder = within(fixed)) return folder;
    std::string pattern = fixed + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return FileHandle();
    return within(pattern);
}

std::vector<std::string> fallback_state_folders(const char* sub) {
    const std::string fixed =
        shared_state_parent + "/fernleaf-spriter-" + std::to_string(::geteuid());
    std::vector<std::string> folders = {fixed};
    const FileHandle parent(
        ::open(shared_state_parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* list = parent ? ::fdopendir(::dup(parent.get())) : nullptr;
    if (list != nullptr) {
        const std::string own = "fernleaf-spriter-" + std::to_string(::geteuid()) + "-";
        while (const dirent* entry = ::readdir(list)) {
            const std::string name = entry->d_name;
            if (name.rfind(own, 0) == 0) folders.push_back(shared_state_parent + "/" + name);
        }
        ::closedir(list);
    }
    std::sort(folders.begin() + 1, folders.end());
    if (*sub != '\0') {
        for (std::string& folder : folders) folder += std::string("/") + sub;
    }
    return folders;
}

std::string backup_folder() {
    return state_folder("backups");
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
    std::vector<FileInPieces> files;
    files.reserve(outputs.size());
    for (const FileToWrite& output : outputs) {
        files.push_back({output.path, std::span(&output.bytes, 1)});
    }
    return replace_files_pieces(files);
}

bool replace_files_pieces(std::span<const FileInPieces> outputs) {
    std::vector<PendingSave> saves(outputs.size());
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (!prepare(outputs[i].path.c_str(), outputs[i].pieces, saves[i])) return false;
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
