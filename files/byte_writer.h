// files/byte_writer.h -- a file's fields appended one after the other, little-endian, each named
// where it is written: the writers' side of ByteReader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace files {

class ByteWriter {
  public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}

    void u8(uint8_t value) { out_.push_back(value); }
    void u16(uint16_t value) {
        out_.push_back(static_cast<uint8_t>(value & 0xFF));
        out_.push_back(static_cast<uint8_t>(value >> 8));
    }
    void i16(int16_t value) { u16(static_cast<uint16_t>(value)); }
    void bytes(std::span<const uint8_t> values) {
        out_.insert(out_.end(), values.begin(), values.end());
    }
    void zeros(size_t count) { out_.insert(out_.end(), count, 0); }

  private:
    std::vector<uint8_t>& out_;
};

}  // namespace files
