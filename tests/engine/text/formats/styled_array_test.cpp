// Styled text as arrays, and back.
#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "text/formats/text_export.h"
#include "text/formats/text_import.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

ZKRef<ZKStringRef> string(const std::string& text)
{
    ZKRef<ZKStringRef> result;
    EXPECT_TRUE(ZKStringCreateWithUTF8(text, result.out()));
    return result;
}

// Null turns into "(null)", so a missing string and an empty one compare as different.
std::string utf8(ZKStringRef text)
{
    return text ? ZKStringGetCString(text) : "(null)";
}

ZKRef<ZKNameRef> name(const char* text)
{
    ZKRef<ZKNameRef> result;
    EXPECT_TRUE(ZKNameCreate(string(text), result.out()));
    return result;
}

// An array of the given keys and values.
ZKRef<ZKArrayRef> array(std::initializer_list<std::pair<const char*, ZKValueRef>> entries)
{
    ZKRef<ZKArrayRef> result;
    EXPECT_TRUE(ZKArrayCreateMutable(result.out()));
    // Keys are stored without regard to case, so two entries whose names differ only in case would
    // share one key.
    for (const auto& [key, value] : entries)
        EXPECT_TRUE(ZKArrayStoreValue(result, ZKKeyCase::Insensitive, name(key), value));
    return result;
}

ZKRef<ZKArrayRef> sequence(std::initializer_list<ZKValueRef> elements)
{
    ZKRef<ZKArrayRef> result;
    EXPECT_TRUE(ZKArrayCreateMutable(result.out()));
    int32_t index = 0;
    for (ZKValueRef element : elements)
        EXPECT_TRUE(ZKArrayStoreValueAtIndex(result, ++index, element));
    return result;
}

// The result is a bare pointer and adds no reference. Passing a temporary, as in
// value(string("x")), works inside a call because the temporary lives until the end of the full
// expression, which includes the storing done by array() or sequence(). Don't keep the pointer in
// a variable beyond that.
ZKValueRef value(const ZKRef<ZKStringRef>& text)
{
    return reinterpret_cast<ZKValueRef>(text.get());
}

// The same cast for arrays, under the same name so that styles, runs and paragraphs can be nested
// in one expression. The lifetime rule for temporaries holds here too.
ZKValueRef value(const ZKRef<ZKArrayRef>& array)
{
    return reinterpret_cast<ZKValueRef>(array.get());
}

// Compares two lists down to the bounds and style of each block. The ASSERT macros return from
// this function alone, so a caller would carry on after a mismatch in size; here it is the last
// statement of its test.
void expectSameParagraphs(const ZKParagraphList& actual, const ZKParagraphList& expected)
{
    // The sizes must agree first, since the loop uses the expected count to index the actual list.
    ASSERT_EQ(actual.size(), expected.size());
    for (uint32_t number = 0; number < expected.size(); number++) {
        const ZKParagraph& got = *actual.at(number);
        const ZKParagraph& want = *expected.at(number);
        EXPECT_EQ(utf8(got.text()), utf8(want.text())) << number;
        EXPECT_TRUE(got.attrs() == want.attrs()) << "attributes of paragraph " << number;
        // Checked before the inner loop for the same reason: it indexes both block vectors with
        // the expected count. Equal text cut into different blocks counts as a difference.
        ASSERT_EQ(got.blocks().size(), want.blocks().size()) << number;
        for (size_t block = 0; block < want.blocks().size(); block++) {
            EXPECT_EQ(got.blocks()[block].getRange(), want.blocks()[block].getRange()) << number;
            EXPECT_TRUE(got.blocks()[block].style() == want.blocks()[block].style()) << number << ", " << block;
        }
    }
}

TEST(StyledArray, ExportedTextReadsBackTheSame)
{
    ZKParagraphList list = ZKTextToParagraphs(string("plain\nfirst item\nsecond\nhidden & tabbed"));
    // This range and the colour range on the next line overlap on purpose. In "plain", character 0
    // has neither, 1 has the italic and underline, 2 has both changes, and 3 and 4 have the colour
    // alone, so the export has to keep several style boundaries within one word.
    list.at(0)->setTextStyleOfCharRange({1, 3}, kZKTextStylePlain | kZKTextStyleItalic | kZKTextStyleUnderline);
    list.at(0)->setForeColorOfCharRange({2, 5}, ZKColorFromBytes(10, 20, 30));
    list.at(1)->changeAttrs([](ZKParagraphStyle& attrs) {
        attrs.setListStyle(ZKListStyle::UpperRoman);
        attrs.setListDepth(2);
        attrs.setListIndent(24);
        attrs.setListIndex(4);
        attrs.textAlign = ZKTextAlign::Center;
        attrs.setMetadata(ZKSTR("about"));
    });
    list.at(1)->applyToBlocks({0, 5}, [](ZKBlock& block) {
        block.changeStyle([](ZKCharacterStyle& style) {
            style.setLinkText(ZKSTR("http://example.org"));
            style.setMetadata(ZKSTR("note"));
            style.setTextFont(ZKSTR("Courier"));
            style.textSize = 18;
            // A negative shift, like the negative first indent further down, checks that the sign
            // survives the trip.
            style.setTextShift(-3);
            style.backColor = ZKColorFromBytes(255, 255, 0);
        });
    });
    list.at(2)->setTextSizeOfCharRange({0, 6}, 9);
    list.at(3)->changeAttrs([](ZKParagraphStyle& attrs) {
        attrs.hidden = true;
        attrs.setTabStops({40, 80});
        attrs.setFirstIndent(-10);
        attrs.vGrid = true;
        attrs.dontWrap = false;
        attrs.borderWidth = 2;
        attrs.borderColor = ZKColorFromBytes(1, 2, 3);
        attrs.padding = 4;
        attrs.setSpaceAbove(7);
    });
    const ZKRef<ZKArrayRef> exported = ZKExportStyledArray(list);
    // Ends the test on a null export before it is handed to the reader.
    ASSERT_TRUE(exported);
    // The original list is the expected side, so an attribute set above but lost in either
    // direction fails without needing a check of its own.
    expectSameParagraphs(ZKStyledArrayToParagraphs(value(exported)), list);
}

TEST(StyledArray, BareRunsShareOneParagraph)
{
    const ZKRef<ZKArrayRef> plain = array({{"text", value(string("one "))}});
    const ZKRef<ZKArrayRef> unicode = array({{"text", value(string(""))}, {"unicodeText", value(string("two"))}});
    // With text under both keys, "text" wins: " three" reaches the paragraph and "x" does not.
    const ZKRef<ZKArrayRef> both = array({{"text", value(string(" three"))}, {"unicodeText", value(string("x"))}});
    const ZKRef<ZKArrayRef> empty = array({{"text", value(string(""))}});
    // These elements have no "runs" key, so they are taken as runs themselves and joined in order
    // instead of becoming a paragraph each.
    const ZKParagraphList list =
        ZKStyledArrayToParagraphs(value(sequence({value(plain), value(unicode), value(both), value(empty)})));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(utf8(list.text()), "one two three");
    // None of the runs has a style, so joining them leaves no boundary inside the paragraph.
    EXPECT_EQ(list.first()->blocks().size(), 1u) << "equal runs are one block";
}

TEST(StyledArray, LineFeedsInRunsStartParagraphsLikeTheLast)
{
    // Numbers and booleans are given as strings here, so the reader has to convert "3" and, below,
    // "true".
    const ZKRef<ZKArrayRef> style = array({{"listStyle", value(string("decimal"))}, {"listIndex", value(string("3"))}});
    const ZKRef<ZKArrayRef> runStyle = array({{"textFont", value(string("Times,Bold"))}});
    // One run holds the line feed, so a single paragraph entry gives two paragraphs, "ab" and
    // "cd".
    const ZKRef<ZKArrayRef> run = array({{"text", value(string("ab\ncd"))}, {"style", value(runStyle)}});
    const ZKRef<ZKArrayRef> paragraph =
        array({{"style", value(style)}, {"runs", value(sequence({value(run)}))}, {"hidden", value(string("true"))}});
    const ZKParagraphList list = ZKStyledArrayToParagraphs(value(sequence({value(paragraph)})));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(utf8(list.text()), "ab\ncd");
    EXPECT_EQ(list.at(0)->attrs().listIndex, 3);
    EXPECT_TRUE(list.at(0)->isHidden()) << "hidden is read as well as written";
    EXPECT_EQ(list.at(1)->attrs().listStyle, ZKListStyle::Decimal);
    // The list style is carried over to the second paragraph but the explicit index is not. With a
    // copied index both would be number 3; without one the second goes on counting from the first.
    EXPECT_EQ(list.at(1)->attrs().listIndex, std::nullopt);
    ZKNameRef font = nullptr;
    // The run's style also holds for the text after the break. Of "Times,Bold" just the part
    // before the comma becomes the font name. ASSERT guards the next line, which would otherwise
    // use a null name.
    ASSERT_TRUE(list.at(1)->blocks()[0].getTextFont(font));
    EXPECT_EQ(utf8(ZKNameGetString(font)), "Times");
}

TEST(StyledArray, WrongShapesAreSkipped)
{
    // Neither a string nor an array with a named key is a sequence of paragraphs or runs, so both
    // give an empty list.
    EXPECT_TRUE(ZKStyledArrayToParagraphs(value(string("text"))).empty());
    EXPECT_TRUE(ZKStyledArrayToParagraphs(value(array({{"a", value(string("b"))}}))).empty());
    // Runs that are not a sequence skip their paragraph; a bad value skips only its key.
    const ZKRef<ZKArrayRef> badRuns = array({{"runs", value(array({{"x", value(string("y"))}}))}});
    const ZKRef<ZKArrayRef> badSize =
        array({{"text", value(string("ok"))}, {"style", value(array({{"textSize", value(string("big"))}}))}});
    const ZKParagraphList list = ZKStyledArrayToParagraphs(value(sequence({value(badRuns), value(badSize)})));
    // The first element adds no paragraph, not even an empty one, so the second element's text is
    // the first paragraph.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(utf8(list.text()), "ok");
    // "big" is no number, so the size stays unset, and as it was the sole key of the style the
    // block has no attributes at all.
    EXPECT_FALSE(list.first()->blocks()[0].hasAttrs());
}

TEST(StyledArray, SizesAndShiftsOfAnyNumberFormAreRounded)
{
    const ZKRef<ZKArrayRef> runStyle =
        array({{"textSize", value(string("14.7"))}, {"textShift", value(string("-2.7"))}});
    const ZKRef<ZKArrayRef> exponent = array({{"textSize", value(string("1e1"))}});
    const ZKRef<ZKArrayRef> first = array({{"text", value(string("a"))}, {"style", value(runStyle)}});
    const ZKRef<ZKArrayRef> second = array({{"text", value(string("b"))}, {"style", value(exponent)}});
    const ZKParagraphList list = ZKStyledArrayToParagraphs(value(sequence({value(first), value(second)})));
    ASSERT_EQ(list.size(), 1u);
    const ZKCharacterStyle& style = list.first()->findBlockAt(0).style();
    // Rounding goes to the nearest whole number: 14.7 gives 15 and -2.7 gives -3. Cutting off the
    // fraction would give 14 and -2.
    EXPECT_EQ(style.textSize, 15);
    EXPECT_EQ(style.textShift, -3);
    // The exponent form is read in full: "1e1" is 10, where a reader stopping at the "e" would get
    // 1. The two sizes differ, so characters 0 and 1 lie in different blocks.
    EXPECT_EQ(list.first()->findBlockAt(1).style().textSize, 10);
}

} // namespace
