// Character properties, locales and bidirectional levels.
#include <cmath>

#include "foundation/text/bidi.h"
#include "foundation/text/locale.h"
#include "foundation/text/unicode.h"
#include "text_test_support.h"

using namespace std::literals;
using namespace text_support;

namespace {

using Property = ZKUnicodeProperty;

// Each lookup answers only for properties of its own kind. For the rest it returns a marker of its
// own: nullptr for text, kZKNoCodepoint for a code point, NaN for a number and false for a run.
TEST(Unicode, AnswersProperties)
{
    // The capital form of one letter can be two, so this mapping yields text and not a code point.
    EXPECT_EQ(ZKUnicodeMapString(U'ß', Property::UppercaseMapping), u"SS"sv);
    EXPECT_EQ(ZKUnicodeMapString('A', Property::Name), u"LATIN CAPITAL LETTER A"sv);
    // The other string properties are not mappings, but they have text of their own.
    for (Property property : {Property::Age, Property::IsoComment, Property::TitlecaseMapping, Property::Script})
        EXPECT_EQ(ZKUnicodeMapString(U'ß', property), nullptr);
    EXPECT_EQ(ZKUnicodeGetPropertyText(U'ß', Property::TitlecaseMapping), u"Ss"sv);
    EXPECT_EQ(ZKUnicodeGetPropertyText(U'ß', Property::UppercaseMapping), u"SS"sv);
    EXPECT_EQ(ZKUnicodeGetPropertyText(U'€', Property::Age), u"2.1"sv);
    // Empty text and nullptr differ: 'A' has an IsoComment with nothing in it, while Script has no
    // text at all. Its value is an integer, whose name is looked up below.
    EXPECT_EQ(ZKUnicodeGetPropertyText('A', Property::IsoComment), u""sv);
    EXPECT_EQ(ZKUnicodeGetPropertyText('A', Property::Script), nullptr);
    EXPECT_EQ(ZKUnicodeMapCodepoint('(', Property::BidiPairedBracket), U')');
    EXPECT_EQ(ZKUnicodeMapCodepoint('A', Property::Age), kZKNoCodepoint);
    EXPECT_EQ(ZKUnicodeGetNumericValue(U'½', Property::NumericValue), 0.5);
    // NaN is unequal even to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(ZKUnicodeGetNumericValue(U'½', Property::Math)));
    EXPECT_STREQ(ZKUnicodeGetPropertyValueName(Property::Script, ZKUnicodeGetIntegerProperty(U'ж', Property::Script)),
                 "Cyrillic");

    // The run is counted in UTF-16 units. U+10400 takes two of them, and both halves get the
    // letter's answer, so three units need three entries.
    uint8_t values[3];
    ASSERT_TRUE(ZKUnicodeGetPropertyOfRun(u"𐐀1", 3, Property::Alphabetic, ZKUnicodeValueForm::Boolean, values));
    EXPECT_TRUE(values[0] && values[1] && !values[2]);
    EXPECT_FALSE(ZKUnicodeGetPropertyOfRun(u"1", 1, Property::GeneralCategoryMask, ZKUnicodeValueForm::UInt8, values));
}

TEST(Unicode, KnowsWhereLinesAndWordsBreak)
{
    // U+034F is a nonspacing mark in Unicode, yet it does not count as combining here.
    EXPECT_TRUE(ZKUnicodeIsCombiningMark(U'\U0001D165') && !ZKUnicodeIsCombiningMark(U'\u034F'));
    EXPECT_TRUE(ZKUnicodeIsComplexScript(U'中') && !ZKUnicodeIsComplexScript(U'ж'));
    EXPECT_EQ(ZKUnicodeGetLineBreakHint(')'), ZKLineBreakHint::NoBreakBefore);
    EXPECT_EQ(ZKUnicodeGetLineBreakHint('('), ZKLineBreakHint::NoBreakAfter);
    EXPECT_EQ(ZKUnicodeGetLineBreakHint(U'\u00A0'), ZKLineBreakHint::NoBreak);

    // The boundary in question lies in the middle.
    for (const char32_t* joined : {U"an't", U"n't ", U" 3.5", U"3,5 ", U" a1 ", U" _ア ", U" アイ "})
        EXPECT_FALSE(ZKUnicodeIsWordBreak(joined[0], joined[1], joined[2], joined[3]));
    // The outer characters matter too. The middle pair of "an' " is the same as in "an't" above,
    // but a space follows the apostrophe instead of a letter, so the word ends before it.
    for (const char32_t* broken : {U"an' ", U" a,b", U" 3:5", U" アa ", U" _  "})
        EXPECT_TRUE(ZKUnicodeIsWordBreak(broken[0], broken[1], broken[2], broken[3]));
}

TEST(Unicode, NormalisesNativeTextToo)
{
    String normal;
    // Only the compatibility forms take the ligature and the trademark sign apart; canonical
    // normalisation would keep both. Two units become four.
    ASSERT_TRUE(ZKStringNormalizedCopyNFKC(text(u"ﬁ™"), normal.out()));
    EXPECT_EQ(unitsOf(normal), u"fiTM");
}

TEST(Locale, HasNamesAndAnOrientation)
{
    // The low ten bits, 0x0D, are the language and the bits above them, 1, the country.
    constexpr uint32_t kHebrewIsrael = 0x040D;
    ZKLocaleRef created;
    ASSERT_TRUE(ZKLocaleCreateWithWindowsLCID(kHebrewIsrael, created));
    ZKOwnedLocale hebrew(created);
    EXPECT_EQ(unitsOf(ZKLocaleGetCountry(created)), u"IL");
    EXPECT_EQ(ZKLocaleGetCharacterOrientation(created), ZKLocaleOrientation::RightToLeft);
    String name;
    // The second locale chooses the language of the answer, so the expected text relies on a
    // default locale that gives English names.
    ASSERT_TRUE(ZKLocaleCopyDisplayName(created, kZKDefaultLocale, name.out()));
    EXPECT_EQ(unitsOf(name), u"Hebrew (Israel)");
}

TEST(Locale, IteratorsOfOneTypeShareTheirText)
{
    // Opening the second iterator also replaces the "x" of the first, which from then on walks
    // "Hello, world!".
    auto first = ZKLocaleOpenBreakIterator(kZKDefaultLocale, ZKBreakIteratorType::Word, ZKSTR("x"));
    auto second = ZKLocaleOpenBreakIterator(kZKDefaultLocale, ZKBreakIteratorType::Word, ZKSTR("Hello, world!"));
    // The boundaries are 0, 5, 6, 7, 12 and 13, so two steps from the start reach 6, and the first
    // boundary after 7 is 12.
    EXPECT_EQ(ZKLocaleBreakIteratorAdvance(first.get(), 2), 6u);
    EXPECT_EQ(ZKLocaleBreakIteratorAfter(first.get(), 7), 12u);
    // Closing the second iterator takes the text from the first as well. Otherwise the next
    // boundary would be 13.
    second.reset();
    EXPECT_EQ(ZKLocaleBreakIteratorNext(first.get()), kZKBreakIteratorDone);
}

TEST(Locale, Collates)
{
    auto order = [](ZKCollatorFlags flags, std::u16string_view left, std::u16string_view right) {
        return ZKLocaleCompareStrings(kZKDefaultLocale, flags, left.data(), left.size(), right.data(), right.size());
    };
    // Caseless comparison still puts the small letter first when collating; only the folded option
    // makes the two equal.
    EXPECT_EQ(order(ZKLocaleCollatorFlagsForOptions(kCaseless), u"a", u"A"), -1);
    EXPECT_EQ(order(ZKLocaleCollatorFlagsForOptions(kFolded), u"a", u"A"), 0);
    // Digits are compared as whole numbers. Character by character, "10" would come before "9".
    EXPECT_EQ(order(kZKCollatorNumeric, u"10", u"9"), 1);

    ZKBlockPtr<uint8_t> key;
    uint32_t size;
    ASSERT_TRUE(ZKLocaleGetSortKey(kZKDefaultLocale, kZKCollatorStrengthTertiary, u"", 0, key.out(), size));
    // Even empty text has a key of at least its closing zero byte. With a size of 0 the unsigned
    // index would wrap around.
    EXPECT_EQ(key[size - 1], 0);
}

// Gives one level for each UTF-16 unit, formatting characters included. The levels are copied
// because the block is gone when this returns.
std::vector<uint8_t> levelsOf(std::u16string_view units, uint32_t paragraphLevel)
{
    ZKBlockPtr<uint8_t> levels;
    uint32_t count = 0;
    EXPECT_TRUE(ZKBidiComputeLevels(text(units), paragraphLevel, levels.out(), count));
    return {levels.get(), levels.get() + count};
}

TEST(Bidi, FollowsEmbeddingsAndIsolates)
{
    using Levels = std::vector<uint8_t>;
    // The embedding raises the level to 1, and left-to-right letters inside it go up to 2. The
    // opening character already has the new level, the closing one the old level again.
    EXPECT_EQ(levelsOf(u"\u202Bab\u202Cc", 0), (Levels{1, 2, 2, 0, 0}));
    // An override makes the letters count as right-to-left, so they stay at 1 instead of rising to
    // 2.
    EXPECT_EQ(levelsOf(u"\u202Eab", 0), (Levels{1, 1, 1}));
    // The search for the paragraph's direction skips the isolate, so the Hebrew letter decides and
    // the paragraph has level 1. The isolate's own marks keep that level, and its content gets the
    // next even one.
    EXPECT_EQ(levelsOf(u"\u2066a\u2069\u05D0", kZKBidiAutomaticLevel), (Levels{1, 2, 1, 1}));
    // The isolate takes its direction from its first strong letter, here a Hebrew one. The second
    // closing mark matches nothing and changes nothing.
    EXPECT_EQ(levelsOf(u"\u2068\u05D0\u2069\u2069a", 0), (Levels{0, 1, 0, 0, 0}));

    // The last embedding overflows, so the first PDF closes nothing.
    EXPECT_EQ(levelsOf(std::u16string(126, u'\u202A') + u"\u202Ca", 0).back(), 250);
}

} // namespace
