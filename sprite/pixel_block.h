// sprite/pixel_block.h -- memory for a frame's pixels, able to start at a chosen byte within a
// 64-byte line.
//
// A sprite load reads each frame's pixels straight out of the system's file cache. On some
// processors that copy runs at little more than half its speed unless the block and the pixels'
// place in the file sit at the same byte within 32 bytes. The heap's blocks start on 16-byte
// boundaries; in a sprite file of 320 x 200 frames every frame's pixels start 4 bytes past one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

namespace sprite {

inline constexpr size_t kLineBytes = 64;

template <typename T>
struct PixelAllocator {
    static_assert(alignof(T) == 1, "blocks may start at any byte");
    using value_type = T;
    using is_always_equal = std::true_type;

    // Where the blocks this allocator gives start within a line, 0 to 63.
    size_t start = 0;

    PixelAllocator() = default;
    explicit PixelAllocator(size_t start_in_line) : start(start_in_line % kLineBytes) {}
    template <typename U>
    PixelAllocator(const PixelAllocator<U>& other) : start(other.start) {}

    // The allocation's own address is kept in the bytes just before the block.
    T* allocate(size_t n) {
        constexpr size_t kExtra = sizeof(void*) + kLineBytes - 1;
        if (n > (std::numeric_limits<size_t>::max() - kExtra) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        auto* raw = static_cast<unsigned char*>(::operator new(n * sizeof(T) + kExtra));
        const auto first = reinterpret_cast<uintptr_t>(raw) + sizeof(void*);
        const size_t skip = (start + kLineBytes - first % kLineBytes) % kLineBytes;
        unsigned char* block = raw + sizeof(void*) + skip;
        std::memcpy(block - sizeof(void*), &raw, sizeof raw);
        return reinterpret_cast<T*>(block);
    }

    void deallocate(T* block, size_t) noexcept {
        void* raw = nullptr;
        std::memcpy(&raw, reinterpret_cast<unsigned char*>(block) - sizeof(void*), sizeof raw);
        ::operator delete(raw);
    }

    // Any of them frees any block: the start matters only to the next allocation.
    template <typename U>
    bool operator==(const PixelAllocator<U>&) const {
        return true;
    }
};

// A frame's pixels: width * height bytes row-major.
using PixelBlock = std::vector<uint8_t, PixelAllocator<uint8_t>>;

// Where `block`'s bytes start within a line.
inline size_t start_in_line(const PixelBlock& block) {
    return reinterpret_cast<uintptr_t>(block.data()) % kLineBytes;
}

// A block holds the same bytes as plain ones.
inline bool operator==(const PixelBlock& block, const std::vector<uint8_t>& bytes) {
    return std::equal(block.begin(), block.end(), bytes.begin(), bytes.end());
}

}  // namespace sprite
