// intro/intro_files.cpp -- the folders the intro's files are looked for in, in order, and the
// one that provides them.
#include "intro/intro_files.h"

#include <filesystem>
#include <system_error>
#include <vector>

// The installed data folder as seen from the installed executable's folder.
#ifndef FERNLEAF_DATA_FROM_BIN
#define FERNLEAF_DATA_FROM_BIN "../share/fernleaf-spriter"
#endif

namespace intro {

bool look_beside_executable = true;

namespace {

namespace fs = std::filesystem;

bool is_file(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// The folders after the current one: beside the executable, when the system says where it is.
std::vector<fs::path> fallback_folders() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error || executable.empty()) return {};
    const fs::path bin = executable.parent_path();
    return {bin / FERNLEAF_DATA_FROM_BIN, bin / "run"};
}

}  // namespace

fs::path find_intro_folder(const char* picture) {
    if (picture == nullptr || is_file(picture) || !look_beside_executable) return {};
    for (const fs::path& folder : fallback_folders()) {
        if (is_file(folder / picture)) return folder;
    }
    return {};
}

}  // namespace intro
