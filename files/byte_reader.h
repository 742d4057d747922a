// files/byte_reader.h -- a file's fields read one after the other, each named where it is read:
// little-endian as the PC's formats store them, big-endian where a format says so. Every read is
// bounds checked: one past the end gives 0 and leaves the reader failed, so a reader checks ok()
// once after taking all the fields it needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace files {

class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> bytes, size_t position = 0)
        : bytes_(bytes),
          position_(position <= bytes.size() ? position : bytes.size()),
          ok_(position <= bytes.size()) {}

    uint8_t u8() {
        const uint8_t* at = take(1);
        return at != nullptr ? at[0] : 0;
    }
    uint16_t u16() {
        const uint8_t* at = take(2);
        return at != nullptr ? static_cast<uint16_t>(at[0] | (at[1] << 8)) : 0;
    }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint32_t u24() {
        const uint8_t* at = take(3);
        return at != nullptr ? uint32_t{at[0]} | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16)
                             : 0;
    }
    uint32_t u32() {
        const uint8_t* at = take(4);
        return at != nullptr ? uint32_t{at[0]} | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16) |
                                   (uint32_t{at[3]} << 24)
                             : 0;
    }
    uint16_t be16() {
        const uint8_t* at = take(2);
        return at != nullptr ? static_cast<uint16_t>((at[0] << 8) | at[1]) : 0;
    }
    uint32_t be32() {
        const uint8_t* at = take(4);
        return at != nullptr ? (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) |
                                   (uint32_t{at[2]} << 8) | at[3]
                             : 0;
    }
    // The next `count` bytes as they stand; empty (and failed) when fewer remain.
    std::span<const uint8_t> bytes(size_t count) {
        const uint8_t* at = take(count);
        return at != nullptr ? std::span<const uint8_t>(at, count) : std::span<const uint8_t>();
    }
    void skip(size_t count) { take(count); }

    // False once any read asked for more bytes than were left.
    bool ok() const { return ok_; }
    size_t position() const { return position_; }
    size_t remaining() const { return bytes_.size() - position_; }

  private:
    // The start of the next `count` bytes, or null (the reader then failed and stays where it is).
    const uint8_t* take(size_t count) {
        if (count > remaining()) {
            ok_ = false;
            return nullptr;
        }
        const uint8_t* at = bytes_.data() + position_;
        position_ += count;
        return at;
    }

    std::span<const uint8_t> bytes_;
    size_t position_;
    bool ok_;
};

}  // namespace files
