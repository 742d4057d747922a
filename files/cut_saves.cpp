// files/cut_saves.cpp -- finding the records of saves cut short, and finishing or undoing them
// while the file is as the cut left it.
#include "files/cut_saves.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <sstream>

#include "files/file_io.h"
#include "files/link_walk.h"

namespace files {

namespace {

// Recovers files whose overwriting was interrupted, working from three items in a backup folder:
// the old content, the new content and a record naming the target by path, device and inode.
// find_cut_saves() lists the records whose lock is free, and the CutSave it fills goes to the
// other calls. cut_state() and settle() both load the two copies, reopen the target and compare it
// with them. Finishing and undoing share settle(), which writes one copy or the other and drops
// the record and copies after the content is synced.
constexpr char kRecordHeader[] = "fernleaf-spriter cut save 1\n";
// Larger than anything the programs save; a record naming more is not read.
constexpr uint64_t kMostBytes = uint64_t{1} << 31;

// The length test comes first because the subtraction after it would wrap for a text shorter than
// the ending.
bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Reads by offset, so the descriptor's own position neither matters nor moves. The size is taken
// once, up front: bytes added later are not seen.
std::optional<std::vector<uint8_t>> read_all(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uint64_t>(info.st_size) > kMostBytes) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t got =
            ::pread(fd, bytes.data() + at, bytes.size() - at, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ended before the size fstat gave; the result is then nothing, so
        // that a partial content does not reach is_torn().
        if (got <= 0) return std::nullopt;
        at += static_cast<size_t>(got);
    }
    return bytes;
}

std::optional<std::vector<uint8_t>> read_in(int folder, const std::string& name) {
    const FileHandle file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!file) return std::nullopt;
    return read_all(file.get());
}

// Every byte what the old or the new content has at its place, and no longer than the longer
// of them nor shorter than the shorter: what writing one over the other, cut anywhere, leaves.
bool is_torn(const std::vector<uint8_t>& now, const std::vector<uint8_t>& old,
             const std::vector<uint8_t>& fresh) {
    // With old "AAAA" and new "BBBBBB", a file holding "BBAA" passes: its length 4 lies within 4
    // to 6, two bytes match the new content and two the old. "BBXA" fails at index 2.
    if (now.size() < std::min(old.size(), fresh.size()) ||
        now.size() > std::max(old.size(), fresh.size())) {
        return false;
    }
    for (size_t i = 0; i < now.size(); ++i) {
        // The index tests guard the shorter content: past its end, just the longer one can vouch
        // for a byte.
        const bool from_old = i < old.size() && now[i] == old[i];
        const bool from_new = i < fresh.size() && now[i] == fresh[i];
        if (!from_old && !from_new) return false;
    }
    return true;
}

// The folder stays open beside the contents so that settle() can remove the files through the same
// descriptor they were read from.
struct Copies {
    FileHandle folder;
    std::vector<uint8_t> old;
    std::vector<uint8_t> fresh;
};

std::optional<Copies> read_copies(const CutSave& save) {
    Copies copies;
    copies.folder = open_own_folder(save.folder, false);
    if (!copies.folder) return std::nullopt;
    auto old = read_in(copies.folder.get(), save.backup);
    auto fresh = read_in(copies.folder.get(), save.backup + kNewCopySuffix);
    if (!old || !fresh) return std::nullopt;
    copies.old = std::move(*old);
    copies.fresh = std::move(*fresh);
    return copies;
}

// The file the record names, opened without following a link at its name, when it is still
// the same file.
FileHandle open_target(const CutSave& save, int flags) {
    const std::optional<PlaceInFolder> place = walk_to(save.target);
    if (!place) return FileHandle();
    FileHandle file(::openat(place->folder.get(), place->name.c_str(),
                             flags | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    // A file replaced by renaming another over its name has a different inode and is turned away
    // here, even when its content is equal.
    if (!file || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_dev != save.device || info.st_ino != save.inode) {
        return FileHandle();
    }
    return file;
}

// Writes over the file in place, so its inode and other hard links stay. Stopped midway, it leaves
// bytes that still come from the old or the new content, which is_torn() accepts, so the same
// record can be used again.
bool write_all(int fd, const std::vector<uint8_t>& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t put =
            ::pwrite(fd, bytes.data() + at, bytes.size() - at, static_cast<off_t>(at));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        at += static_cast<size_t>(put);
    }
    // The length is set after the writing: going from 10 bytes to 6, the last 4 would otherwise
    // remain. The sync has to succeed before settle() may remove the copies.
    return ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
}

bool settle(const CutSave& save, bool with_new) {
    std::optional<Copies> copies = read_copies(save);
    if (!copies) return false;
    const FileHandle file = open_target(save, O_RDWR);
    if (!file) return false;
    const std::optional<std::vector<uint8_t>> now = read_all(file.get());
    // Nothing has been written up to here, so a file edited since the cut keeps its content and
    // the record stays.
    if (!now || !is_torn(*now, copies->old, copies->fresh)) return false;
    if (!write_all(file.get(), with_new ? copies->fresh : copies->old)) return false;
    // The record goes before the copies: stopped between these removals, the folder may keep stray
    // copies, but no record that points to copies already gone.
    const int folder = copies->folder.get();
    ::unlinkat(folder, (save.backup + kCutRecordSuffix).c_str(), 0);
    ::unlinkat(folder, (save.backup + kNewCopySuffix).c_str(), 0);
    ::unlinkat(folder, save.backup.c_str(), 0);
    return true;
}

// The folders backups may be in: the state folder, the fixed fallback and the private ones.
std::vector<std::string> backup_folders() {
    std::vector<std::string> folders = fallback_state_folders("");
    if (!backup_folder().empty()) folders.insert(folders.begin(), backup_folder());
    return folders;
}

}  // namespace

// Device 2049, inode 77 and target "/art/walk.spr" give the header line, then "2049 77", then
// "/art/walk.spr", each ended by a newline. parse_cut_record() depends on this layout.
std::string cut_record_text(const CutSave& save) {
    return kRecordHeader + std::to_string(save.device) + " " + std::to_string(save.inode) + "\n" +
           save.target + "\n";
}

std::optional<CutSave> parse_cut_record(const std::string& text) {
    const std::string header = kRecordHeader;
    // An empty text already fails the header test, so back() is not called on it.
    if (text.rfind(header, 0) != 0 || text.back() != '\n') return std::nullopt;
    const size_t line_end = text.find('\n', header.size());
    if (line_end == std::string::npos) return std::nullopt;
    std::istringstream numbers(text.substr(header.size(), line_end - header.size()));
    CutSave save;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    if (!(numbers >> device >> inode)) return std::nullopt;
    save.device = static_cast<dev_t>(device);
    save.inode = static_cast<ino_t>(inode);
    // Takes everything up to the final newline, so a file name that itself contains newlines
    // survives. When the text ends right after the numbers, the count wraps to npos and substr
    // gives an empty target, refused next.
    save.target = text.substr(line_end + 1, text.size() - line_end - 2);
    if (save.target.empty() || save.target.front() != '/') return std::nullopt;
    return save;
}

std::vector<CutSave> find_cut_saves() {
    std::vector<CutSave> found;
    const std::string suffix = kCutRecordSuffix;
    for (const std::string& path : backup_folders()) {
        const FileHandle folder = open_own_folder(path, false);
        // Saves into files of other names are rare: what killed ones left here goes at the start.
        if (folder) remove_left_temporaries(folder.get());
        // fdopendir takes over the descriptor it is given and closedir closes it, hence the
        // duplicate: the original is still needed to open the records.
        DIR* list = folder ? ::fdopendir(::dup(folder.get())) : nullptr;
        if (list == nullptr) continue;
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(list)) {
            if (ends_with(entry->d_name, suffix)) names.emplace_back(entry->d_name);
        }
        ::closedir(list);
        // readdir promises no order; sorting makes the list repeatable within each folder.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const FileHandle record(
                ::openat(folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
            // A save still running holds its record locked.
            if (!record || ::flock(record.get(), LOCK_SH | LOCK_NB) != 0) continue;
            const std::optional<std::vector<uint8_t>> text = read_all(record.get());
            if (!text || text->size() > 8192) continue;
            std::optional<CutSave> save = parse_cut_record(std::string(text->begin(), text->end()));
            if (!save) continue;
            save->folder = path;
            // "%art%walk.spr.save" gives the backup "%art%walk.spr", from which the names of the
            // other two files are built again.
            save->backup = name.substr(0, name.size() - suffix.size());
            found.push_back(std::move(*save));
        }
    }
    return found;
}

// A file that is wholly old or wholly new counts as kTorn too, since each of its bytes matches one
// side. kChanged also covers copies that cannot be read.
CutState cut_state(const CutSave& save) {
    const std::optional<Copies> copies = read_copies(save);
    const FileHandle file = open_target(save, O_RDONLY);
    if (!copies || !file) return CutState::kChanged;
    const std::optional<std::vector<uint8_t>> now = read_all(file.get());
    return now && is_torn(*now, copies->old, copies->fresh) ? CutState::kTorn : CutState::kChanged;
}

bool finish_cut_save(const CutSave& save) {
    return settle(save, true);
}

bool undo_cut_save(const CutSave& save) {
    return settle(save, false);
}

// Without its record the save is no longer listed by find_cut_saves(). When the folder cannot be
// opened, nothing happens and the caller is not told.
void forget_cut_save(const CutSave& save) {
    const FileHandle folder = open_own_folder(save.folder, false);
    if (folder) ::unlinkat(folder.get(), (save.backup + kCutRecordSuffix).c_str(), 0);
}

}  // namespace files
