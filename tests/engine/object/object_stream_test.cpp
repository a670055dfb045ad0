// The object streams' numbers are big-endian whatever the host's order, and read back as they were written.
#include "object/object_stream.h"
#include "system/io_handle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes a 64-bit and a 32-bit number through the object writer, compares the raw bytes, then
// reads them back in the same order, the second as signed.
TEST(ObjectStream, WideAndSignedNumbersAreBigEndian)
{
    ZKIOHandlePtr memory = ZKServicesCreateMemoryHandle();
    ZKObjectWriter writer(*memory);
    ASSERT_EQ(writer.writeUInt64(0x0102030405060708), ZKIOStatus::Normal);
    ASSERT_EQ(writer.writeUInt32(0xFFFFFFFE), ZKIOStatus::Normal);
    // The flush comes before the buffer is taken, so that nothing written is still held in the
    // writer.
    ASSERT_EQ(writer.flush(), ZKIOStatus::Normal);
    std::string bytes;
    ASSERT_EQ(ZKServicesTakeHandleBuffer(memory, bytes), ZKIOStatus::Normal);
    EXPECT_EQ(bytes, std::string("\x01\x02\x03\x04\x05\x06\x07\x08\xFF\xFF\xFF\xFE", 12));

    ZKIOHandlePtr source = ZKServicesOpenMemoryHandle(bytes.data(), bytes.size());
    ZKObjectReader reader(*source, uint32_t(bytes.size()));
    uint64_t wide = 0;
    int32_t negative = 0;
    EXPECT_EQ(reader.readUInt64(wide), ZKIOStatus::Normal);
    EXPECT_EQ(wide, 0x0102030405060708u);
    EXPECT_EQ(reader.readInt32(negative), ZKIOStatus::Normal);
    EXPECT_EQ(negative, -2);
    // The two reads used 8 + 4 = 12 bytes, the whole size given to the reader.
    EXPECT_EQ(reader.readInt32(negative), ZKIOStatus::EndOfFile);
}

} // namespace
