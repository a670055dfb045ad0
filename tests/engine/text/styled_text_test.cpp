// Styled text in pickles.
#include "desktop/styled_text_pickles.h"
#include "foundation/data.h"
#include "foundation/string.h"
#include "support/names.h"
#include "text/formats/text_import.h"
#include "text/styled_text.h"

#include <gtest/gtest.h>

namespace {

// Turns styled paragraphs into a pickle and back, and checks that text, colours and list
// attributes survive. The same pickle is also converted to plain text, and bytes that are no
// pickle must give an empty list.
std::string text(ZKStringRef string)
{
    return string ? ZKStringGetCString(string) : "(null)";
}

TEST(StyledText, PicklesKeepTextStylesAndAttributes)
{
    // A static initialiser runs once in the process, so repeating the test does not set up the
    // names again.
    [[maybe_unused]] static const bool named = [] {
        ZKInitializeNames();
        return true;
    }();
    ZKRef<ZKStringRef> source;
    ASSERT_TRUE(ZKStringCreateWithCString("one\ntwo", source.out()));
    ZKParagraphList paragraphs = ZKTextToParagraphs(source);
    paragraphs.first()->setForeColorOfCharRange({1, 2}, ZKColorFromBytes(0, 128, 255));
    paragraphs.last()->changeAttrs([](ZKParagraphStyle& attrs) { attrs.setListStyle(ZKListStyle::Decimal); });

    const ZKRef<ZKDataRef> pickle = ZKStyledTextPickle(paragraphs.clone());
    ASSERT_TRUE(pickle);
    const ZKParagraphList back = ZKStyledTextUnpickle(pickle);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(text(back.text()), "one\ntwo");
    EXPECT_EQ(back.first()->findBlockAt(1).style().foreColor, ZKColorFromBytes(0, 128, 255));
    EXPECT_EQ(back.last()->attrs().listStyle, ZKListStyle::Decimal);
    // Plain text has no list attributes, so the number and a tab are written in front of the item.
    EXPECT_EQ(text(ZKStyledTextPickleToText(pickle)), "one\n1.\ttwo");

    ZKRef<ZKDataRef> garbage;
    // The length of 8 leaves out the literal's terminator.
    ASSERT_TRUE(ZKDataCreateWithBytes(reinterpret_cast<const uint8_t*>("nonsense"), 8, garbage.out()));
    EXPECT_TRUE(ZKStyledTextUnpickle(garbage).empty());
}

} // namespace
