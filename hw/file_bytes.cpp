// hw/file_bytes.cpp -- a file's bytes in a private mapping, whose pages go back as they are read.
#include "hw/file_bytes.h"

#include <algorithm>
#include <new>

#if __has_include(<sys/mman.h>) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#include <unistd.h>
#define FERNLEAF_MAPPED_BYTES 1
#else
#define FERNLEAF_MAPPED_BYTES 0
#endif

namespace hw {

namespace {

// Memory goes back in steps this large: a call for every row would cost a system call each.
constexpr std::size_t kReleaseStep = std::size_t{1} << 20;

}  // namespace

FileBytes::FileBytes(std::size_t size) : size_(size) {
    if (size == 0) return;
#if FERNLEAF_MAPPED_BYTES
    void* at = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at != MAP_FAILED) {
        data_ = static_cast<uint8_t*>(at);
        mapped_ = size;
        return;
    }
#endif
    data_ = new (std::nothrow) uint8_t[size]();
    if (data_ == nullptr) size_ = 0;
}

FileBytes::FileBytes(FileBytes&& other) noexcept
    : data_(other.data_), size_(other.size_), mapped_(other.mapped_), released_(other.released_) {
    other.data_ = nullptr;
    other.size_ = other.mapped_ = other.released_ = 0;
}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
    if (this != &other) {
        free_all();
        data_ = other.data_;
        size_ = other.size_;
        mapped_ = other.mapped_;
        released_ = other.released_;
        other.data_ = nullptr;
        other.size_ = other.mapped_ = other.released_ = 0;
    }
    return *this;
}

FileBytes::~FileBytes() {
    free_all();
}

void FileBytes::free_all() {
    if (data_ == nullptr) return;
#if FERNLEAF_MAPPED_BYTES
    if (mapped_ != 0) {
        ::munmap(data_, mapped_);
        data_ = nullptr;
        return;
    }
#endif
    delete[] data_;
    data_ = nullptr;
}

void FileBytes::shrink(std::size_t size) {
    size_ = std::min(size, size_);
}

void FileBytes::release_before(std::size_t offset) {
#if FERNLEAF_MAPPED_BYTES
    offset = std::min(offset, size_);
    if (mapped_ == 0 || (offset - std::min(offset, released_) < kReleaseStep && offset < size_)) {
        return;
    }
    // Whole pages only: the part of a page that is still to be read stays.
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t end = offset == size_ ? mapped_ : offset / page * page;
    if (end <= released_) return;
    ::madvise(data_ + released_, end - released_, MADV_DONTNEED);
    released_ = end;
#else
    (void)offset;
#endif
}

}  // namespace hw
