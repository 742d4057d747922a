// hw/file_bytes.h -- a file's bytes in memory of their own, which a reader that goes straight
// through them gives back as it passes, so that a large picture file and the picture decoded
// from it are never both held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace hw {

class FileBytes {
  public:
    FileBytes() = default;
    // `size` bytes, all zero; they take memory only as they are written.
    explicit FileBytes(std::size_t size);
    FileBytes(FileBytes&& other) noexcept;
    FileBytes& operator=(FileBytes&& other) noexcept;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();

    bool ok() const { return size_ == 0 || data_ != nullptr; }
    std::span<uint8_t> writable() { return {data_, size_}; }
    std::span<const uint8_t> bytes() const { return {data_, size_}; }
    // The first `size` bytes are all there is (a file cut short while it was read).
    void shrink(std::size_t size);

    // Gives back the memory of the bytes before `offset`, a megabyte at a time: they read as
    // zeros from then on, so only a reader that never goes back may ask.
    void release_before(std::size_t offset);

  private:
    void free_all();

    uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0;    // bytes of the mapping (0: plain memory)
    std::size_t released_ = 0;  // bytes from the start whose memory was given back
};

// A picture decoder's input: the bytes, and the file they are when it is one of our own.
struct PictureSource {
    std::span<const uint8_t> bytes;
    FileBytes* file = nullptr;

    // The decoder is done with the bytes before `offset` and will not read them again.
    void read_past(std::size_t offset) const {
        if (file != nullptr) file->release_before(offset);
    }
};

}  // namespace hw
