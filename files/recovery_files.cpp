// files/recovery_files.cpp -- the recovery folder, its locks and the copies in it.
#include "files/recovery_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>

#include "files/link_walk.h"
#include "files/sprite_file.h"

namespace files {

namespace {

constexpr const char* kParts[] = {".spr", ".pal", ".name"};

std::string path_in(const std::string& folder, const std::string& id, const char* part) {
    return folder + "/" + id + part;
}

// The lock file RUN.lock in the folder, opened and locked without waiting; nothing when another
// running editor holds it.
FileHandle lock_run(int folder, const std::string& id) {
    FileHandle lock(
        ::openat(folder, (id + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    // The lock lasts as long as the returned handle is open, so a caller that drops the handle
    // gives up its claim. flock also conflicts between two separate opens in one process, so an
    // editor looking for left copies passes over its own run too.
    if (!lock || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) return FileHandle();
    return lock;
}

// Nothing for a missing file, a link or anything that is not a regular file; the type is checked
// on the opened descriptor, so the name cannot be swapped between check and read.
std::optional<std::vector<uint8_t>> read_part(int folder, const std::string& name, size_t limit) {
    FileHandle file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!file || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return read_open_file(file, static_cast<uint64_t>(info.st_size), limit);
}

}  // namespace

std::string recovery_folder() {
    return state_folder("recovery");
}

std::optional<RecoveryRun> start_recovery_run() {
    RecoveryRun run;
    run.path = recovery_folder();
    if (!run.path.empty()) run.folder = open_own_folder(run.path);
    // The fallback also overwrites run.path, which must name the same folder as run.folder: copies
    // are written by path but removed through the descriptor.
    if (!run.folder) run.folder = fallback_state_folder("recovery", &run.path);
    if (!run.folder) return std::nullopt;
    // The process number and a random part: a run whose number an old run had gets a name of its
    // own all the same.
    std::random_device random;
    for (int attempt = 0; attempt < 8 && !run.lock; ++attempt) {
        char id[32];
        std::snprintf(id, sizeof id, "%ld-%08x", static_cast<long>(::getpid()),
                      static_cast<unsigned>(random()));
        // lock_run opens an existing lock file as readily as a new one, so a name already in use
        // is passed over here; otherwise this run could take over a dead run's lock and later
        // overwrite its copy.
        struct stat info {};
        if (::fstatat(run.folder.get(), (std::string(id) + ".lock").c_str(), &info,
                      AT_SYMLINK_NOFOLLOW) == 0) {
            continue;
        }
        run.id = id;
        run.lock = lock_run(run.folder.get(), run.id);
    }
    if (!run.lock) return std::nullopt;
    return run;
}

bool write_recovery_copy(const RecoveryRun& run, std::span<const std::span<const uint8_t>> sprite,
                         std::span<const uint8_t> palette, const std::string& name) {
    const std::string& folder = run.path;
    if (folder.empty() || run.id.empty()) return false;
    const std::span<const uint8_t> name_bytes(reinterpret_cast<const uint8_t*>(name.data()),
                                              name.size());
    const std::span<const uint8_t> palette_piece[] = {palette};
    const std::span<const uint8_t> name_piece[] = {name_bytes};
    const FileInPieces files[] = {
        {path_in(folder, run.id, ".spr"), sprite},
        {path_in(folder, run.id, ".pal"), palette_piece},
        {path_in(folder, run.id, ".name"), name_piece},
    };
    // New files readable by the user only, from the moment they exist.
    const mode_t old_mask = ::umask(077);
    // A new file gets 0666 less the umask, here 0600. The umask belongs to the whole process, so
    // it is put back right after the save, whether that worked or not.
    const bool written = replace_files_pieces(files);
    ::umask(old_mask);
    return written;
}

void remove_recovery_copy(const RecoveryRun& run, bool lock_too) {
    if (!run.folder || run.id.empty()) return;
    for (const char* part : kParts) ::unlinkat(run.folder.get(), (run.id + part).c_str(), 0);
    // Removed while it is still locked, so that no other editor takes it half gone.
    if (lock_too) ::unlinkat(run.folder.get(), (run.id + ".lock").c_str(), 0);
}

namespace {

std::optional<RecoveryRun> take_left_copy_in(const std::string& path, bool make,
                                             RecoveryCopy& copy) {
    FileHandle folder = open_own_folder(path, make);
    if (!folder) return std::nullopt;
    // Every RUN.spr, newest first.
    std::vector<std::pair<int64_t, std::string>> found;
    std::vector<std::string> locks;
    // closedir() closes the descriptor the listing was made from, so the listing gets a duplicate
    // and `folder` stays usable for the calls below.
    const int listing_fd = ::dup(folder.get());
    DIR* listing = listing_fd >= 0 ? ::fdopendir(listing_fd) : nullptr;
    if (listing == nullptr) {
        if (listing_fd >= 0) ::close(listing_fd);
        return std::nullopt;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        // "812-0000beef.lock" gives the id "812-0000beef"; a bare ".lock" has no id and is passed
        // over.
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".lock") == 0) {
            locks.push_back(name.substr(0, name.size() - 5));
            continue;
        }
        if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".spr") != 0) continue;
        struct stat info {};
        if (::fstatat(folder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode)) {
            continue;
        }
        found.emplace_back(static_cast<int64_t>(info.st_mtime), name.substr(0, name.size() - 4));
    }
    ::closedir(listing);
    // The locks of runs that ended without a copy (killed while nothing was unsaved) go.
    for (const std::string& id : locks) {
        const bool has_copy = std::any_of(found.begin(), found.end(),
                                          [&](const auto& copy) { return copy.second == id; });
        if (has_copy) continue;
        // A running editor without unsaved changes also has a lock and no copy; its lock cannot be
        // taken, so its file stays.
        const FileHandle lock = lock_run(folder.get(), id);
        if (lock) ::unlinkat(folder.get(), (id + ".lock").c_str(), 0);
    }
    // Pairs compare by time first, in whole seconds, then by id, so copies of the same second
    // still have a fixed order.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a > b; });
    for (const auto& [time, id] : found) {
        FileHandle lock = lock_run(folder.get(), id);
        if (!lock) continue;  // a running editor's own copy
        auto sprite = read_part(folder.get(), id + ".spr", kMaxSpriteFileBytes);
        // Without a readable sprite the copy is skipped: its lock is released, its files stay, and
        // the next older one is tried. A missing palette or name only leaves that field empty.
        if (!sprite) continue;
        auto palette = read_part(folder.get(), id + ".pal", 768);
        auto name = read_part(folder.get(), id + ".name", 4096);
        copy.sprite = std::move(*sprite);
        copy.palette = palette ? std::move(*palette) : std::vector<uint8_t>();
        copy.name = name ? std::string(name->begin(), name->end()) : std::string();
        RecoveryRun run;
        // Moving `folder` out inside the loop is sound only because the function returns before
        // another pass could use it. The lock moves along, so the copy stays claimed while the
        // caller keeps the record; its files remain until remove_recovery_copy.
        run.folder = std::move(folder);
        run.lock = std::move(lock);
        run.id = id;
        run.path = path;
        return run;
    }
    return std::nullopt;
}

}  // namespace

std::optional<RecoveryRun> take_left_copy(RecoveryCopy& copy) {
    const std::string own = recovery_folder();
    if (!own.empty()) {
        if (std::optional<RecoveryRun> run = take_left_copy_in(own, true, copy)) return run;
    }
    // Reached only when the user's own folder gave no copy. The first folder with one wins; times
    // are not compared between folders.
    for (const std::string& path : fallback_state_folders("recovery")) {
        if (std::optional<RecoveryRun> run = take_left_copy_in(path, false, copy)) return run;
    }
    return std::nullopt;
}

}  // namespace files
