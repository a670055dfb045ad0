// Numbers read from outside bytes in either byte order, and reads past the end.
#include "support/byte_order_view.h"

#include <gtest/gtest.h>

namespace {

// Reads of five ascending bytes show by their value which bytes were taken and in what order,
// first inside the range and then past its end.
constexpr std::string_view kBytes("\x01\x02\x03\x04\x05", 5);

TEST(ByteOrderView, EachOrderReadsItsOwnWay)
{
    ZKBigEndianView big(kBytes);
    ZKLittleEndianView little(kBytes);
    EXPECT_EQ(big.u16(1), 0x0203);
    EXPECT_EQ(little.u16(1), 0x0302);
    EXPECT_EQ(big.u24(0), 0x010203U);
    EXPECT_EQ(little.u24(0), 0x030201U);
    EXPECT_EQ(big.u32(1), 0x02030405U);
    EXPECT_EQ(little.u32(1), 0x05040302U);
    EXPECT_FALSE(big.failed());
    EXPECT_FALSE(little.failed());
}

TEST(ByteOrderView, AReadPastTheEndAnswersZeroAndStaysFailed)
{
    ZKLittleEndianView view(kBytes);
    // Offset 2 leaves three bytes, one short of the four that u32 needs.
    EXPECT_EQ(view.u32(2), 0U);
    EXPECT_TRUE(view.failed());
    // This read is in range and still gives its byte, yet the earlier failure remains set.
    EXPECT_EQ(view.u8(0), 1);
    EXPECT_TRUE(view.failed());
    ZKLittleEndianView huge(kBytes);
    // SIZE_MAX plus the width of 2 wraps round to 1, so a bounds check done by that sum would let
    // this read through.
    EXPECT_EQ(huge.u16(SIZE_MAX), 0);
    EXPECT_TRUE(huge.failed());
}

} // namespace
