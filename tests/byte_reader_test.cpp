// tests/byte_reader_test.cpp -- the fields of a file read and written little-endian, and a read
// past the end that fails without reading outside the bytes.
#include "files/byte_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "files/byte_writer.h"

namespace {

TEST(ByteReaderTest, FieldsWrittenAreReadBackInOrder) {
    std::vector<uint8_t> out;
    files::ByteWriter w(out);
    w.u8(0xAB);
    w.u16(0x1234);
    w.i16(-2);
    w.zeros(3);
    w.bytes(std::vector<uint8_t>{7, 8});
    EXPECT_EQ(out, (std::vector<uint8_t>{0xAB, 0x34, 0x12, 0xFE, 0xFF, 0, 0, 0, 7, 8}));

    files::ByteReader r(out);
    EXPECT_EQ(r.u8(), 0xAB);
    EXPECT_EQ(r.u16(), 0x1234);
    EXPECT_EQ(r.i16(), -2);
    r.skip(3);
    const auto tail = r.bytes(2);
    ASSERT_EQ(tail.size(), 2u);
    EXPECT_EQ(tail[1], 8);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteReaderTest, WiderFieldsInBothByteOrders) {
    const std::vector<uint8_t> bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                     0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D};
    files::ByteReader r(bytes);
    EXPECT_EQ(r.u32(), 0x04030201u);
    EXPECT_EQ(r.be32(), 0x05060708u);
    EXPECT_EQ(r.u24(), 0x0B0A09u);
    EXPECT_EQ(r.be16(), 0x0C0Du);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.be32(), 0u);  // nothing left
    EXPECT_FALSE(r.ok());
}

TEST(ByteReaderTest, AReadPastTheEndGivesZeroAndFailsForGood) {
    const std::vector<uint8_t> bytes{1, 2, 3};
    files::ByteReader r(bytes);
    EXPECT_EQ(r.u16(), 0x0201);
    EXPECT_EQ(r.u16(), 0);  // one byte left: not half a field
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.position(), 2u);
    EXPECT_EQ(r.u8(), 3);  // what is still there can be read, the failure stays
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.bytes(1).empty());

    files::ByteReader beyond(bytes, 10);  // starting past the end
    EXPECT_FALSE(beyond.ok());
    EXPECT_EQ(beyond.remaining(), 0u);
}

}  // namespace
