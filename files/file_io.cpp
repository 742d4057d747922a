// files/file_io.cpp -- opening a file for reading that never waits and is always a plain file,
// and whole-file reads through it in one read.
#include "files/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#if __has_include(<unistd.h>) && __has_include(<fcntl.h>)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
// Chooses between two builds of the same reading functions. With the POSIX headers, a path is
// opened as a descriptor, checked to be a regular file, and read up to the smaller of its size and
// the caller's limit; the vector and hw::FileBytes versions share read_into(). Without them, the
// functions that work on a FileHandle give nothing, and whole-file reads go through the C library
// in chunks. Failures come back as an empty handle or an empty optional.
#define FERNLEAF_POSIX_OPEN 1
#else
#define FERNLEAF_POSIX_OPEN 0
#endif

namespace files {

std::optional<uint64_t> injected_read_failure_at;

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        // The temporary takes the descriptor held so far and closes it at the end of this block.
        // The self-assignment test is needed because the handle would otherwise close its own
        // descriptor and keep the number.
        FileHandle old(fd_);
        fd_ = other.release();
    }
    return *this;
}

FileHandle::~FileHandle() {
#if FERNLEAF_POSIX_OPEN
    // A negative number marks a handle that owns nothing: default-built, released or moved from.
    if (fd_ >= 0) ::close(fd_);
#endif
}

#if FERNLEAF_POSIX_OPEN

FileHandle open_regular_file(const char* path, uint64_t* size) {
    if (path == nullptr || *path == '\0') {
        errno = ENOENT;
        return FileHandle();
    }
    // O_NONBLOCK: a named pipe with no writer (or a device) would keep open() waiting for good.
    FileHandle file(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file) return file;
    struct stat info {};
    // The check is made on the open descriptor rather than the path, so the file examined is the
    // one later read, even if the name is changed in between.
    if (::fstat(file.get(), &info) != 0) return FileHandle();
    if (!S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return FileHandle();
    }
    // A regular file never blocks; clear the flag so reads behave as usual.
    const int status = ::fcntl(file.get(), F_GETFL);
    if (status < 0 || ::fcntl(file.get(), F_SETFL, status & ~O_NONBLOCK) != 0) return FileHandle();
    if (size != nullptr) *size = info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
    return file;
}

namespace {

// Reads the file from where it stands into `out`: one read, more only when the system hands over
// less (a signal, a file cut short meanwhile). How many bytes came, or nothing on a read error.
std::optional<size_t> read_into(const FileHandle& file, std::span<uint8_t> out) {
    // The size compared is that of the buffer, before any byte is read: with the limit at 100, a
    // buffer of 101 bytes fails and one of 100 does not.
    if (injected_read_failure_at && out.size() > *injected_read_failure_at) return std::nullopt;
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t got = ::read(file.get(), out.data() + done, out.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        // The end of the file is no error: the count so far is returned, and the callers shorten
        // their buffers to it.
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

}  // namespace

std::optional<std::vector<uint8_t>> read_open_file(const FileHandle& file, uint64_t size,
                                                   size_t limit) {
    if (!file) return std::nullopt;
    // The minimum is taken in 64 bits before the cast, so a size too large for size_t is first
    // brought down to the limit. Reading begins at the descriptor's current position, so the
    // handle should be freshly opened.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uint64_t>(size, limit)));
    const std::optional<size_t> got = read_into(file, bytes);
    if (!got) return std::nullopt;
    bytes.resize(*got);
    return bytes;
}

std::optional<hw::FileBytes> read_open_file_bytes(const FileHandle& file, uint64_t size,
                                                  size_t limit) {
    if (!file) return std::nullopt;
    hw::FileBytes bytes(static_cast<size_t>(std::min<uint64_t>(size, limit)));
    if (!bytes.ok()) return std::nullopt;
    const std::optional<size_t> got = read_into(file, bytes.writable());
    if (!got) return std::nullopt;
    bytes.shrink(*got);
    return bytes;
}

std::optional<std::vector<uint8_t>> read_whole_file(const char* path, size_t limit) {
    uint64_t size = 0;
    const FileHandle file = open_regular_file(path, &size);
    if (!file) return std::nullopt;
    return read_open_file(file, size, limit);
}

std::optional<hw::FileBytes> read_file_bytes(const char* path, size_t limit) {
    uint64_t size = 0;
    const FileHandle file = open_regular_file(path, &size);
    if (!file) return std::nullopt;
    return read_open_file_bytes(file, size, limit);
}

#else

// Without the POSIX calls no descriptor is produced, so callers see the same empty handle as after
// a failed open.
FileHandle open_regular_file(const char*, uint64_t*) {
    return FileHandle();
}

std::optional<std::vector<uint8_t>> read_open_file(const FileHandle&, uint64_t, size_t) {
    return std::nullopt;
}

namespace {
struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file != nullptr) std::fclose(file);
    }
};
}  // namespace

// No size is known here, so the vector grows chunk by chunk. With a limit of 20000, a longer file
// is read as 16384 and then 3616 bytes.
std::optional<std::vector<uint8_t>> read_whole_file(const char* path, size_t limit) {
    if (path == nullptr) return std::nullopt;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file) return std::nullopt;
    std::vector<uint8_t> bytes;
    uint8_t chunk[16384];
    while (bytes.size() < limit) {
        const size_t want = std::min(sizeof chunk, limit - bytes.size());
        const size_t got = std::fread(chunk, 1, want, file.get());
        bytes.insert(bytes.end(), chunk, chunk + got);
        // A short fread means the end or an error; ferror below tells the two apart, and on an
        // error the bytes gathered are dropped.
        if (got < want) break;
    }
    if (std::ferror(file.get()) != 0) return std::nullopt;
    return bytes;
}

std::optional<hw::FileBytes> read_open_file_bytes(const FileHandle&, uint64_t, size_t) {
    return std::nullopt;
}

// Reads into a vector first and copies from it, so both buffers exist at once until the return.
std::optional<hw::FileBytes> read_file_bytes(const char* path, size_t limit) {
    const auto bytes = read_whole_file(path, limit);
    if (!bytes) return std::nullopt;
    hw::FileBytes copy(bytes->size());
    if (!copy.ok()) return std::nullopt;
    std::copy(bytes->begin(), bytes->end(), copy.writable().begin());
    return copy;
}

#endif

}  // namespace files
