// files/link_walk.cpp -- names resolved one folder at a time on open descriptors, with the
// kernel's rule for links in shared folders.
#include "files/link_walk.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <vector>

namespace files {

namespace {

constexpr int kMostLinks = 40;  // as many as the kernel follows in one name

std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// The parts of `path` onto `todo`, the first one last (so it comes off first). A path that ends
// in '/' names a folder: a last "." says so.
void push_parts(const std::string& path, std::vector<std::string>& todo) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= path.size()) {
        const size_t end = path.find('/', at);
        const size_t stop = end == std::string::npos ? path.size() : end;
        if (stop > at) parts.push_back(path.substr(at, stop - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    if (!path.empty() && path.back() == '/') parts.emplace_back(".");
    todo.insert(todo.end(), parts.rbegin(), parts.rend());
}

// A link the kernel would not follow: in a sticky folder that anyone may write to, owned
// neither by this user nor by the folder's owner.
bool link_is_protected(int folder, const struct stat& link) {
    struct stat here {};
    if (::fstat(folder, &here) != 0) return true;
    const bool shared = (here.st_mode & S_ISVTX) != 0 && (here.st_mode & S_IWOTH) != 0;
    return shared && link.st_uid != ::geteuid() && link.st_uid != here.st_uid;
}

FileHandle open_start(bool absolute) {
    return FileHandle(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

}  // namespace

std::optional<PlaceInFolder> walk_to(const std::string& path, bool make_folders, bool follow_last,
                                     RefusedLink* refused) {
    if (path.empty()) {
        errno = ENOENT;
        return std::nullopt;
    }
    FileHandle folder = open_start(path.front() == '/');
    std::string where = path.front() == '/' ? "/" : "";
    std::vector<std::string> todo;
    push_parts(path, todo);
    int links = 0;
    while (folder && !todo.empty()) {
        const std::string part = todo.back();
        todo.pop_back();
        const bool last = todo.empty();
        if (part == "." || part == "..") {
            if (last) break;  // a folder, not a name in one
            if (part == "..") {
                folder = FileHandle(::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
                where = joined(where, "..");
            }
            continue;
        }
        struct stat info {};
        if (::fstatat(folder.get(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return std::nullopt;
            if (last) return PlaceInFolder{std::move(folder), part, joined(where, part)};
            if (!make_folders) return std::nullopt;
            if (::mkdirat(folder.get(), part.c_str(), 0777) != 0 && errno != EEXIST) {
                return std::nullopt;
            }
        } else if (S_ISLNK(info.st_mode) && (!last || follow_last)) {
            if (link_is_protected(folder.get(), info)) {
                if (refused != nullptr) *refused = RefusedLink{joined(where, part), info.st_uid};
                errno = EACCES;
                return std::nullopt;
            }
            std::array<char, PATH_MAX> target{};
            const ssize_t size =
                ::readlinkat(folder.get(), part.c_str(), target.data(), target.size());
            if (size <= 0 || static_cast<size_t>(size) >= target.size()) {
                if (size == 0) errno = ENOENT;
                return std::nullopt;
            }
            if (++links > kMostLinks) {
                errno = ELOOP;
                return std::nullopt;
            }
            const std::string next(target.data(), static_cast<size_t>(size));
            if (next.front() == '/') {
                folder = open_start(true);
                where = std::string(1, '/');
            }
            push_parts(next, todo);
            continue;
        } else if (last) {
            return PlaceInFolder{std::move(folder), part, joined(where, part)};
        }
        // A folder on the way; O_NOFOLLOW: a link put there since the look above is refused.
        folder = FileHandle(
            ::openat(folder.get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        where = joined(where, part);
    }
    if (folder) errno = EISDIR;
    return std::nullopt;
}

FileHandle open_own_folder(const std::string& path, bool make) {
    const std::optional<PlaceInFolder> place = walk_to(path, make, false);
    if (!place) return FileHandle();
    const int parent = place->folder.get();
    if (make && ::mkdirat(parent, place->name.c_str(), 0700) != 0 && errno != EEXIST) {
        return FileHandle();
    }
    FileHandle folder(
        ::openat(parent, place->name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!folder || ::fstat(folder.get(), &info) != 0) return FileHandle();
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        errno = EPERM;
        return FileHandle();
    }
    // Set on the descriptor: the folder checked is the folder changed.
    if ((info.st_mode & 07777) != 0700 && ::fchmod(folder.get(), 0700) != 0) return FileHandle();
    return folder;
}

std::optional<std::string> refused_link_message(const std::string& path) {
    RefusedLink refused;
    if (walk_to(path, false, true, &refused) || refused.link.empty()) return std::nullopt;
    const passwd* user = ::getpwuid(refused.owner);
    std::string owner = "uid " + std::to_string(refused.owner);
    if (user != nullptr && user->pw_name != nullptr) owner = user->pw_name + (" (" + owner + ")");
    return refused.link + " is a link owned by " + owner +
           " in a folder shared with other users; it is not followed";
}

}  // namespace files
