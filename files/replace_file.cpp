// files/replace_file.cpp -- the safe save: every save goes through here so that a failed save
// never leaves a half-written file in place of a good one.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>

#include "files/file_io.h"

#if __has_include(<unistd.h>)
#include <unistd.h>
#endif

namespace files {

std::optional<SaveStep> injected_save_failure;

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file != nullptr) std::fclose(file);
    }
};

bool injected(SaveStep step) {
    return injected_save_failure == step;
}

// Creates a new file beside `path` (same folder, so the final rename stays on one file system)
// that did not exist before. Null when none can be created.
std::FILE* create_temporary(const std::string& path, std::string& temporary) {
    if (injected(SaveStep::kCreate)) return nullptr;
    std::random_device seed;
    std::minstd_rand next(seed());
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = path + ".tmp-" + std::to_string(next() % 1000000000u);
        errno = 0;
        // "x": fail rather than open a file that someone else made.
        std::FILE* file = std::fopen(temporary.c_str(), "wbx");
        if (file != nullptr) return file;
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

bool write_all(std::FILE* file, std::span<const std::span<const uint8_t>> pieces) {
    if (injected(SaveStep::kWrite)) return false;
    for (const auto& bytes : pieces) {
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            return false;
        }
    }
    if (std::fflush(file) != 0) return false;
#if __has_include(<unistd.h>)
    // On the disk before it replaces the old file.
    if (fsync(fileno(file)) != 0) return false;
#endif
    return true;
}

}  // namespace

bool replace_file(const char* path, std::span<const uint8_t> bytes) {
    const std::span<const uint8_t> one[] = {bytes};
    return replace_file_pieces(path, one);
}

bool replace_file_pieces(const char* path, std::span<const std::span<const uint8_t>> pieces) {
    if (path == nullptr || *path == '\0') return false;
    std::string target = path;
    std::error_code error;
    // A link is saved through, as a plain overwrite would: the file it names is replaced, and
    // the link stays.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(target, error))) {
        target = std::filesystem::weakly_canonical(target, error).string();
        if (error) return false;
    }
#if __has_include(<unistd.h>)
    // A file the user may not write is not replaced behind their back.
    if (std::filesystem::exists(target, error) && access(target.c_str(), W_OK) != 0) return false;
#endif
    std::string temporary;
    std::FILE* file = create_temporary(target, temporary);
    if (file == nullptr) return false;

    bool ok = write_all(file, pieces);
    if (std::fclose(file) != 0 || injected(SaveStep::kClose)) ok = false;

    if (ok) {
        // Keep the permissions of the file being replaced.
        const auto status = std::filesystem::status(target, error);
        if (!error && std::filesystem::is_regular_file(status)) {
            std::filesystem::permissions(temporary, status.permissions(), error);
        }
        if (injected(SaveStep::kReplace)) {
            ok = false;
        } else {
            // One step: the name refers to the old file or to the whole new one, never to
            // a part. Fails when `path` is a folder.
            std::filesystem::rename(temporary, target, error);
            ok = !error;
        }
    }
    if (!ok) std::filesystem::remove(temporary, error);
    return ok;
}

}  // namespace files
