// The labels of list paragraphs.
#include "foundation/string.h"
#include "text/list_label.h"
#include "text/paragraph_list.h"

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

struct Item {
    ZKListStyle style;
    uint8_t depth;
    std::optional<uint16_t> index;
    uint32_t number;
};

// The numbers of the paragraphs, asked for in text order and then each on its own.
void expectNumbers(const std::vector<Item>& items)
{
    ZKParagraphList list;
    for (const Item& item : items) {
        ZKParagraph& paragraph = list.append(std::make_unique<ZKParagraph>());
        paragraph.changeAttrs([&](ZKParagraphStyle& attrs) {
            attrs.setListStyle(item.style);
            if (item.style != ZKListStyle::None)
                attrs.setListDepth(item.depth);
            attrs.setListIndex(item.index);
        });
    }
    ZKListCounter inOrder;
    uint32_t line = 0;
    for (const ZKParagraph& paragraph : list) {
        EXPECT_EQ(inOrder.computeListNumber(paragraph), items[line].number) << "line " << line;
        EXPECT_EQ(ZKListCounter().computeListNumber(paragraph), items[line].number) << "line " << line << " alone";
        line++;
    }
}

TEST(ListCounter, NumbersItemsOfOneListAndDepth)
{
    ZKParagraph alone;
    alone.changeAttrs([](ZKParagraphStyle& attrs) { attrs.setListStyle(ZKListStyle::Decimal); });
    EXPECT_EQ(alone.next(), nullptr);
    EXPECT_EQ(alone.previous(), nullptr);
    EXPECT_EQ(ZKListCounter().computeListNumber(alone), 1u) << "a paragraph in no list is its own list";

    using enum ZKListStyle;
    // A deeper item does not interrupt the count.
    expectNumbers({{Decimal, 1, {}, 1}, {Decimal, 1, {}, 2}, {Decimal, 2, {}, 1}, {Decimal, 1, {}, 3}});
    // Another style at the same depth starts again.
    expectNumbers({{LowerLatin, 1, {}, 1}, {Decimal, 1, {}, 1}, {Decimal, 1, {}, 2}});
    // An explicit index sets the number, and the next item goes on from it.
    expectNumbers({{Decimal, 1, {}, 1}, {Decimal, 1, 10, 10}, {Decimal, 1, {}, 11}});
    // A skipped paragraph at the same depth is passed over; one at a smaller depth ends the count.
    expectNumbers({{Decimal, 2, {}, 1}, {Skip, 2, {}, 0}, {Decimal, 2, {}, 2}, {Skip, 1, {}, 0}, {Decimal, 2, {}, 1}});
    // A plain paragraph and a shallower item end a list.
    expectNumbers({{Decimal, 1, {}, 1},
                   {None, 1, {}, 0},
                   {Decimal, 1, {}, 1},
                   {UpperRoman, 2, {}, 1},
                   {Disc, 1, {}, 0},
                   {UpperRoman, 2, {}, 1}});
}

} // namespace
