// files/link_walk.h -- names resolved one folder at a time on open descriptors, following a
// symbolic link only where the kernel's protection of shared folders (fs.protected_symlinks)
// would: what a save checks is then what it writes, with no second look-up by name.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "files/file_io.h"

namespace files {

// The last name of a path inside its open folder. `path` is the way there with every link
// followed (for messages and backup names); `name` may not exist yet.
struct PlaceInFolder {
    FileHandle folder;  // opened O_PATH | O_DIRECTORY
    std::string name;
    std::string path;
};

// A link that was not followed: in a sticky folder that anyone may write to, owned neither by
// the user nor by the folder's owner.
struct RefusedLink {
    std::string link;
    uid_t owner = 0;
};

// Walks `path` from the working folder (or the root), following links on the way (and at the
// last name, with `follow_last`) as the kernel would for this user. With `make_folders`,
// missing folders on the way are made. Nothing when a part of the way is missing, no folder, or
// a link that may not be followed (then `refused`, when given, says which), with errno set.
std::optional<PlaceInFolder> walk_to(const std::string& path, bool make_folders = false,
                                     bool follow_last = true, RefusedLink* refused = nullptr);

// The folder `path` as a folder of the user's own: made (mode 0700) where missing when `make`,
// never taken through a link at its last name, refused when it is another user's, and narrowed
// to 0700 on the descriptor when its mode is wider. The descriptor is open for reading.
FileHandle open_own_folder(const std::string& path, bool make = true);

// Why a save to `path` would be refused for a link, in one line ("LINK is a link of user N in
// a shared folder; it is not followed"), or nothing.
std::optional<std::string> refused_link_message(const std::string& path);

}  // namespace files
