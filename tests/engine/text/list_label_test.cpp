#include "foundation/string.h"
#include "text/list_label.h"

#include <gtest/gtest.h>

namespace {

ZKRef<ZKStringRef> string(const char* text)
{
    ZKRef<ZKStringRef> result;
    EXPECT_TRUE(ZKStringCreateWithCString(text, result.out()));
    return result;
}

TEST(ListLabel, FormatsNumbersInEachStyle)
{
    struct Case {
        ZKListStyle style;
        uint32_t number;
        const char* label;
    };
    const Case cases[] = {
        {ZKListStyle::Decimal, 12, "12."},
        {ZKListStyle::LowerLatin, 1, "a."},
        {ZKListStyle::LowerLatin, 26, "z."},
        {ZKListStyle::LowerLatin, 27, "aa."},
        {ZKListStyle::LowerLatin, 52, "az."},
        {ZKListStyle::UpperLatin, 53, "BA."},
        {ZKListStyle::LowerRoman, 1994, "mcmxciv."},
        {ZKListStyle::UpperRoman, 5000, "MMMM."},
        {ZKListStyle::UpperRoman, 3888, "MMMDCCCLXXXVIII."},
        {ZKListStyle::LowerRoman, 0, "."},
        {ZKListStyle::LowerLatin, 0, "."},
        {ZKListStyle::Disc, 3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZKFormatListLabel(c.style, c.number), c.label) << c.number;
}

TEST(ListLabel, NamesRoundTripWithoutRegardToCase)
{
    for (uint8_t value = 0; value <= static_cast<uint8_t>(ZKListStyle::Skip); value++) {
        const auto style = static_cast<ZKListStyle>(value);
        EXPECT_EQ(ZKListStyleFromName(string(ZKListStyleGetName(style))), style);
    }
    EXPECT_EQ(ZKListStyleFromName(ZKSTR("Upper Roman")), ZKListStyle::UpperRoman);
    EXPECT_EQ(ZKListStyleFromName(ZKSTR("roman")), std::nullopt);
}

TEST(ListLabel, BulletsDependOnTheStyle)
{
    EXPECT_EQ(ZKListStyleGetBulletChar(ZKListStyle::Disc), 0x2022);
    EXPECT_EQ(ZKListStyleGetBulletChar(ZKListStyle::Circle), 0x25E6);
    EXPECT_EQ(ZKListStyleGetBulletChar(ZKListStyle::Square), 0x25AA);
    EXPECT_EQ(ZKListStyleGetBulletChar(ZKListStyle::Decimal), 0x25AA);
}

} // namespace
