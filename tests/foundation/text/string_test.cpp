// Storage, sharing, editing and formatting of strings.
#include <random>

#include "foundation/error.h"
#include "foundation/text/locale.h"
#include "text_test_support.h"

using namespace text_support;

namespace {

TEST(String, IsNativeWhenEveryUnitCanBe)
{
    EXPECT_STREQ(reinterpret_cast<const char*>(ZKStringGetNativeCharPtr(text(u"café"))), "caf\x8E");
    // One character outside the native set makes the whole string wide, and there are no native
    // characters to point to.
    EXPECT_EQ(ZKStringGetNativeCharPtr(text(u"caféĀ")), nullptr);
    // This compares pointers: empty text gives the one shared empty string, and equal literals
    // below give the same object.
    EXPECT_EQ(text(u"").get(), kZKEmptyString);
    EXPECT_EQ(ZKSTR("same"), ZKSTR("same"));

    String joined;
    ASSERT_TRUE(ZKStringCreateWithStringsAndSeparator(joined.out(), u'é', text(u"ab"), text(u"cd")));
    EXPECT_TRUE(ZKStringIsNative(joined));
    // The separator alone makes the result wide, so the native é of the first part has to be
    // converted, not copied as a byte.
    ASSERT_TRUE(ZKStringCreateWithStringsAndSeparator(joined.out(), u'中', text(u"abécd"), text(u"e")));
    EXPECT_EQ(unitsOf(joined), u"abécd中e");
}

TEST(String, TakesOverABuffer)
{
    // The string takes over this memory, so the test does not release it.
    ZKNativeChar* buffer;
    ASSERT_TRUE(ZKMemoryAllocateCopy("abc", 3, buffer));
    String string;
    ASSERT_TRUE(ZKStringCreateWithNativeCharsAndRelease(buffer, 3, string.out()));
    // Each function passed to transform consumes the reference it gets and gives one back, so the
    // variable still owns exactly one afterwards.
    ASSERT_TRUE(string.transform(ZKStringMutableCopyAndRelease));
    ASSERT_TRUE(ZKStringAppendChar(string, 'd'));
    EXPECT_STREQ(ZKStringGetCString(string), "abcd");
}

TEST(String, AnalysisLooksAtTheWholeText)
{
    // Basic text has no surrogates, trivial text has one unit to a character, and text that can be
    // native may still be stored wide. In several rows the unit that decides comes last, so
    // looking at the start is not enough.
    struct {
        std::u16string_view units;
        bool basic, trivial, canBeNative;
    } cases[] = {
        {u"été", true, true, true},          {u"Ωμ", true, true, false},  {u"中a\u0301", true, false, false},
        {u"a\u0301b😀", false, false, false}, {u"\r\n", true, true, true}, {u"가각", true, true, false},
    };
    for (const auto& expected : cases) {
        for (auto make : kStorages) {
            String string = make(expected.units);
            EXPECT_EQ(ZKStringIsBasic(string), expected.basic);
            EXPECT_EQ(ZKStringIsTrivial(string), expected.trivial);
            EXPECT_EQ(ZKStringCanBeNative(string), expected.canBeNative);
        }
    }
}

TEST(String, AskingForACStringKeepsTheText)
{
    String string = text(u"e\u0301中文x\u0302😀");
    // One '?' for each character without a native code, not for each unit: x with its mark gives
    // one, and so does the emoji with its two units. The e and its accent compose into the single
    // byte 0x8E.
    EXPECT_STREQ(ZKStringGetCString(string), "\x8E????");
    // The string is not mutable here, so the call succeeds but leaves the text alone. On the
    // mutable one below it replaces the text for good.
    ASSERT_TRUE(ZKStringNativize(string));
    EXPECT_EQ(unitsOf(string), u"e\u0301中文x\u0302😀");

    ASSERT_TRUE(string.transform(ZKStringMutableCopyAndRelease));
    ASSERT_TRUE(ZKStringAppendChar(string, 'z'));
    // The C string made before the append must not be handed out again.
    EXPECT_STREQ(ZKStringGetCString(string), "\x8E????z");
    ASSERT_TRUE(ZKStringNativize(string));
    EXPECT_EQ(unitsOf(string), u"é????z");
}

TEST(String, ConvertingASharedStringSparesItsReaders)
{
    std::u16string units(200, u'é');
    String string = text(units);
    // This pointer is taken before the string is made wide and read again afterwards, so the
    // conversion must not free or overwrite the native characters.
    const char* chars = ZKStringGetCString(string);
    const ZKUniChar* widened = ZKStringGetCharPtr(string);
    EXPECT_FALSE(ZKStringIsNative(string));
    EXPECT_STREQ(chars, ZKStringGetCString(string));
    // Compares up to the terminating null, so the widened units must have one.
    EXPECT_EQ(widened, units);
}

TEST(String, EditsInPlaceOnlyWhatNobodyElseSees)
{
    String sole = text(u"only mine");
    // Borrowed, not owned. A second reference would make the string shared and force a copy.
    ZKStringRef before = sole;
    ASSERT_TRUE(sole.transform(ZKStringMutableCopyAndRelease));
    EXPECT_EQ(sole.get(), before);

    // An interned string is found by its text, so it must not be edited even when nobody else
    // holds it. The mutable version has to be a copy, and is not interned itself.
    String interned = text(u"interned once");
    ASSERT_TRUE(interned.transform(ZKValueInterAndRelease<ZKStringRef>));
    ASSERT_TRUE(interned.transform(ZKStringMutableCopyAndRelease));
    ASSERT_TRUE(ZKStringAppendChar(interned, '!'));
    EXPECT_FALSE(ZKValueIsUnique(interned));
}

TEST(String, EveryEditForgetsTheCachedNumber)
{
    using Edit = bool (*)(ZKStringRef);
    // Lambdas without captures, which convert to the function pointer type. The uppercase one
    // leaves "123" as it is and must forget the number all the same.
    const Edit edits[] = {
        [](ZKStringRef string) { return ZKStringAppendNativeChar(string, '0'); },
        [](ZKStringRef string) {
            return ZKStringSubstring(string, {1, 1});
        },
        [](ZKStringRef string) { return ZKStringUppercase(string, kZKDefaultLocale); },
        [](ZKStringRef string) { return ZKStringFindAndReplaceChar(string, '1', '9', kExact); },
        [](ZKStringRef string) { return ZKStringFindAndReplace(string, ZKSTR("12"), ZKSTR("3"), kExact); },
    };
    for (Edit edit : edits) {
        String string = text(u"123");
        double number;
        // Has to come before the string is made mutable, since a mutable one takes no number, as
        // the last line of the test shows.
        ASSERT_TRUE(ZKStringSetNumericValue(string, 123));
        // Shows that the number really was remembered; without this the check after the edit could
        // pass for nothing.
        ASSERT_TRUE(ZKStringGetNumericValue(string, number));
        // The only reference is held here, so the string becomes mutable in place and does not
        // lose the number by being copied.
        ASSERT_TRUE(string.transform(ZKStringMutableCopyAndRelease));
        ASSERT_TRUE(edit(string));
        EXPECT_FALSE(ZKStringGetNumericValue(string, number));
    }
    EXPECT_FALSE(ZKStringSetNumericValue(editable(u"1"), 1));
}

TEST(String, RefillsOnlyAStringOfItsOwnThatTheTextFits)
{
    String string;
    ASSERT_TRUE(ZKStringCreateRefillable(ZKTextView("x"), nullptr, 16, string.out()));
    // Even a text of one letter must get an object of its own, or a refill would change a string
    // that others hold.
    EXPECT_NE(string.get(), text(u"x").get());
    // The refill must forget this number along with the old text.
    ASSERT_TRUE(ZKStringSetNumericValue(string, 1));
    ASSERT_TRUE(ZKStringRefill(string, ZKTextView("refilled once"), nullptr));
    double number;
    EXPECT_FALSE(ZKStringGetNumericValue(string, number));
    EXPECT_EQ(unitsOf(string), u"refilled once");
    EXPECT_STREQ(ZKStringGetCString(string), "refilled once");

    // Text that can be native is stored so, wherever it comes from; other text needs a string of UTF-16 storage.
    const String origin = text(u"Жук café");
    const ZKTextView wideText = ZKStringGetView(origin);
    // The slice covers "café", the four units from 4 on. The string that a view comes from is
    // passed along with it; views of plain literals get null.
    ASSERT_TRUE(ZKStringRefill(string, wideText.slice({4, 4}), origin));
    EXPECT_TRUE(ZKStringIsNative(string));
    EXPECT_EQ(unitsOf(string), u"café");
    // One more than fits, worked out from the real capacity, which may be more than the 16 asked
    // for.
    const std::string tooLong(string.get()->capacity + 1, 'z');
    EXPECT_FALSE(ZKStringRefill(string, wideText, origin));
    EXPECT_FALSE(ZKStringRefill(string, ZKTextView(tooLong), nullptr));
    // Neither of the refused refills has touched the text.
    EXPECT_EQ(unitsOf(string), u"café");

    String wide;
    ASSERT_TRUE(ZKStringCreateRefillable(wideText.slice({0, 3}), origin, 16, wide.out()));
    EXPECT_FALSE(ZKStringIsNative(wide));
    // Asked before the refill, so that the answer is known by then. The emoji makes it wrong, and
    // it must be found anew.
    EXPECT_TRUE(ZKStringIsBasic(wide));
    const String pair = text(u"Ж😀");
    ASSERT_TRUE(ZKStringRefill(wide, ZKStringGetView(pair), pair));
    EXPECT_EQ(unitsOf(wide), u"Ж😀");
    EXPECT_FALSE(ZKStringIsBasic(wide));
    // The storage is fixed when the string is created: native text does not go into the wide one,
    // just as wide text was refused above.
    EXPECT_FALSE(ZKStringRefill(wide, ZKTextView("abc"), nullptr));

    // Once interned, a string is found by its text.
    String interned;
    ASSERT_TRUE(ZKValueInter(string, interned.out()));
    ASSERT_EQ(interned.get(), string.get());
    EXPECT_FALSE(ZKStringRefill(string, ZKTextView("other"), nullptr));
    EXPECT_EQ(unitsOf(string), u"café");
}

// Appending several texts at once takes the quick way only when all of them are native and fit; every other way must
// give the same text.
TEST(String, AppendsAndJoinsSeveralTextsAtOnce)
{
    String nativeText = text(u"cd");
    String wideText = wide(u"\u00e9\u4e2d");
    // The empty view must add nothing and must not upset the texts around it. The fourth is the
    // only wide one.
    const ZKTextView texts[] = {ZKTextView(std::string_view("ab")), ZKTextView(), ZKStringGetView(nativeText),
                                ZKStringGetView(wideText)};
    const std::u16string parts[] = {u"ab", u"", u"cd", u"\u00e9\u4e2d"};
    for (uint32_t count : {2u, 3u, 4u}) {
        std::u16string expected = u"xy";
        for (uint32_t index = 0; index != count; ++index)
            expected += parts[index];
        // A native target and a wide one: the second needs the native texts widened even when no
        // wide text is among them.
        for (String (*target)(std::u16string_view) : {editable, wide}) {
            String string = target(u"xy");
            ASSERT_TRUE(ZKStringAppendViews(string, texts, count));
            EXPECT_EQ(unitsOf(string), expected);
        }
        String joined;
        ASSERT_TRUE(ZKStringCreateWithViews(texts, count, joined.out()));
        // Drops the "xy" that only the appending targets start with.
        EXPECT_EQ(unitsOf(joined), expected.substr(2));
        EXPECT_EQ(ZKStringIsNative(joined), count != 4);
    }

    // Each length of a short copy takes its own way.
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";
    for (uint32_t length = 0; length <= 40; ++length) {
        const ZKTextView piece(std::string_view(letters).substr(0, length));
        // The bar shows where the copy ended: one that is a unit too short or too long displaces
        // it or overwrites it.
        const ZKTextView pair[] = {piece, ZKTextView(std::string_view("|"))};
        String string;
        // With room for 100 units nothing has to grow, since the longest result here is 41.
        ASSERT_TRUE(ZKStringCreateMutable(100, string.out()));
        ASSERT_TRUE(ZKStringAppendViews(string, pair, 2));
        EXPECT_EQ(ZKStringToStdNative(string), letters.substr(0, length) + "|");
        String joined;
        ASSERT_TRUE(ZKStringCreateWithViews(pair, 2, joined.out()));
        EXPECT_EQ(ZKStringToStdNative(joined), letters.substr(0, length) + "|");
        // Wide text takes two bytes a unit, and so another way for each length.
        std::u16string wide(length, u'中');
        const ZKTextView widePair[] = {ZKTextView(wide.data(), length), ZKTextView(u"é", 1)};
        ASSERT_TRUE(ZKStringCreateWithViews(widePair, 2, joined.out()));
        EXPECT_EQ(unitsOf(joined), wide + u"é");
    }

    // Past the capacity the string grows, one text at a time.
    String growing = editable(u"");
    std::u16string expected;
    // The three native texts add four units in each round, 800 in the end.
    for (int round = 0; round != 200; ++round) {
        ASSERT_TRUE(ZKStringAppendViews(growing, texts, 3));
        expected += u"abcd";
    }
    EXPECT_EQ(unitsOf(growing), expected);
}

TEST(String, RefusesToGrowPastTheLimit)
{
    String string = editable(u"ab");
    // The two units already there and the padding together exceed the largest length. The call
    // must notice that before it changes anything.
    EXPECT_FALSE(ZKStringPad(string, 1, kZKIndexMax, ZKSTR("xy")));
    EXPECT_TRUE(ZKErrorIsPending());
    // The error would otherwise stay pending after this test.
    ZKErrorReset();
    // The 3 is the number of units put in at offset 1, not the final length.
    ASSERT_TRUE(ZKStringPad(string, 1, 3, ZKSTR("-")));
    EXPECT_EQ(unitsOf(string), u"a---b");
}

// Edits a string and a std::u16string alike. After each edit the string must answer as a fresh one with that text does,
// whatever it shares or remembers.
class RandomEdits {
public:
    // Even seeds use native characters only, so that the string can stay in native storage for a
    // whole run; odd ones mix in the rest.
    explicit RandomEdits(unsigned seed) : m_random(seed), m_isNativeOnly(seed % 2 == 0) {}

    void step()
    {
        edit();
        // The snapshot is checked as well as the string: an edit that wrote into storage shared by
        // both would show there.
        ASSERT_EQ(unitsOf(m_string), m_model);
        ASSERT_EQ(unitsOf(m_snapshot), m_snapshotModel);
        // In a third of the steps a new copy is taken, which may share the storage. In another
        // third the copy is dropped, so that the next edit finds the string unshared.
        if (below(3) == 0) {
            ASSERT_TRUE(ZKStringCopy(m_string, m_snapshot.out()));
            m_snapshotModel = m_model;
        } else if (below(2) == 0) {
            m_snapshot = text(m_snapshotModel = u"");
        }
        // Up to three rounds, and sometimes none, so that an edit meets strings with remembered
        // answers and strings without.
        for (uint32_t i = below(4); i > 0; --i)
            compareWithFresh();
    }

private:
    // From 0 to limit - 1. The limit must not be 0, which is why the callers add 1 to lengths that
    // may be.
    uint32_t below(size_t limit) { return static_cast<uint32_t>(m_random() % limit); }

    std::u16string randomText()
    {
        // The first six are native, and randomText relies on that. The last two are the halves of
        // a surrogate pair, which can stand alone or come together, also through a later edit.
        constexpr std::u16string_view kPieces[] = {u"a", u"B",      u",",      u",", u"=",      u"é",
                                                   u"ж", u"\u0301", u"\u0338", u"😀", u"\xD83C", u"\xDFFB"};
        std::u16string units;
        for (uint32_t i = below(20); i > 0; --i)
            units += kPieces[below(m_isNativeOnly || below(4) > 0 ? 6 : std::size(kPieces))];
        return units;
    }

    void edit()
    {
        std::u16string units = randomText();
        // The offset may be one past the end. Clamping brings it back, since std::u16string throws
        // for an offset beyond its size.
        ZKRange range = ZKRange{below(m_model.size() + 2), below(12)}.clampedTo(m_model.size());
        switch (below(6)) {
        case 0:
            ASSERT_TRUE(ZKStringReplace(m_string, range, text(units)));
            m_model.replace(range.offset, range.length, units);
            break;
        case 1:
            ASSERT_TRUE(ZKStringRemove(m_string, range));
            m_model.erase(range.offset, range.length);
            break;
        case 2:
            // Inserts a part of the string into itself, usually in the middle of that part, so the
            // source moves while it is being copied. The model is spared this, because substr
            // makes a copy first.
            ASSERT_TRUE(ZKStringInsertSubstring(m_string, range.offset + 1, m_string, range));
            m_model.insert(std::min<size_t>(range.offset + 1, m_model.size()),
                           m_model.substr(range.offset, range.length));
            break;
        case 3:
            // Seldom, because it makes a native string wide, which would leave little native text
            // to test. Neither this nor the C string changes the text, only the storage and what
            // is remembered.
            if (below(20) == 0)
                ZKStringGetCharPtr(below(2) == 0 ? m_string : m_snapshot);
            ZKStringGetCString(m_string);
            break;
        // Stands for two of the six numbers, so appending is the most frequent edit and the text
        // tends to grow.
        default:
            ASSERT_TRUE(ZKStringAppend(m_string, text(units)));
            m_model += units;
        }
    }

    void compareWithFresh()
    {
        // A string made from the model has no history, so a difference means that the edited one
        // kept an answer from before an edit.
        ASSERT_EQ(ZKStringIsTrivial(m_string), ZKStringIsTrivial(text(m_model)));
        ASSERT_EQ(ZKStringIsBasic(m_string), ZKStringIsBasic(text(m_model)));
        ASSERT_EQ(ZKStringCanBeNative(m_string), ZKStringCanBeNative(text(m_model)));

        ZKRange range = ZKRange{below(m_model.size() + 1), below(2) == 0 ? kZKIndexMax : 3}.clampedTo(m_model.size());
        ZKRange actual, expected;
        // Maps ranges in both directions between units and code points or graphemes.
        for (auto type : {kZKCharChunkTypeCodepoint, kZKCharChunkTypeGrapheme}) {
            for (auto map : {ZKStringMapIndices, ZKStringUnmapIndices}) {
                ASSERT_TRUE(map(m_string, type, range, actual) && map(text(m_model), type, range, expected));
                ASSERT_EQ(actual, expected);
            }
        }

        // May lie past the last chunk, where both strings must still agree on an empty region.
        ZKRange chunks = {below(m_model.size() / 3 + 1), 1};
        // A quarter of the searches stop early, so a position remembered from a longer search must
        // not lead past that end.
        ZKRange searched = {0, below(4) == 0 ? range.offset : kZKIndexMax};
        // Two delimiters in turn on the same string: what was remembered for one must not answer
        // for the other.
        for (ZKStringRef delimiter : {ZKSTR(","), ZKSTR("=")}) {
            ZKStringForwardDelimitedRegion(m_string, searched, delimiter, chunks, kFolded, actual);
            ZKStringForwardDelimitedRegion(text(m_model), searched, delimiter, chunks, kFolded, expected);
            ASSERT_EQ(actual, expected);
        }
    }

    std::mt19937 m_random;
    bool m_isNativeOnly;
    String m_string = editable(u"");
    // Equal to the text of m_string after each step, as m_snapshotModel is to that of m_snapshot.
    std::u16string m_model;
    String m_snapshot = text(u"");
    std::u16string m_snapshotModel;
};

TEST(String, RandomEditsAgreeWithAPlainModel)
{
    for (unsigned seed = 0; seed < 30; ++seed) {
        SCOPED_TRACE(seed);
        RandomEdits edits(seed);
        // A failed ASSERT only leaves step(), so the loop has to ask. Once there is a failure, the
        // remaining seeds do no steps either.
        for (int i = 0; i < 150 && !HasFailure(); ++i)
            edits.step();
    }
}

TEST(String, RemembersAPositionUntilTheTextBeforeItChanges)
{
    String string = editable(u"one two three");
    ZKStringPosition position;
    // 7 is the key and 4 the offset to remember. Another key finds nothing.
    ZKStringRememberPosition(string, 7, {1, 4});
    // Appending leaves the text before the offset as it is, so the position survives, even though
    // the string is appended to itself. The prepend below moves everything and must drop it.
    ASSERT_TRUE(ZKStringAppend(string, string));
    EXPECT_FALSE(ZKStringRecallPosition(string, 8, position));
    ASSERT_TRUE(ZKStringRecallPosition(string, 7, position));
    EXPECT_EQ(position.offset, 4u);
    ASSERT_TRUE(ZKStringPrependChar(string, ' '));
    EXPECT_FALSE(ZKStringRecallPosition(string, 7, position));
}

TEST(String, MapsCase)
{
    String string = editable(u"Ärger ÿß");
    ASSERT_TRUE(ZKStringUppercase(string, kZKDefaultLocale));
    // ß stays, because its uppercase would be two letters and the mapping here is one to one.
    EXPECT_EQ(unitsOf(string), u"ÄRGER Ÿß");
    // The Ж makes the string wide, so the caseless fold that follows runs on wide text. A fold
    // without the caseless option changes nothing.
    ASSERT_TRUE(ZKStringAppend(string, text(u"Ж")) && ZKStringFold(string, kNonliteral));
    EXPECT_EQ(unitsOf(string), u"ÄRGER ŸßЖ");
    ASSERT_TRUE(ZKStringFold(string, kCaseless));
    EXPECT_EQ(unitsOf(string), u"ärger ÿßж");

    string = editable(u"İ");
    ASSERT_TRUE(ZKStringLowercase(string, kZKDefaultLocale) && ZKStringAppendCodepoint(string, U'😀'));
    // One unit becomes two here, so the string must be able to grow while its case is mapped.
    EXPECT_EQ(unitsOf(string), u"i\u0307😀");
}

TEST(StringFormat, EachConversionTakesItsOwnArguments)
{
    String result;
    ZKRange range = {1, 2};
    // A conversion that took too few or too many arguments would shift those after it, so the
    // kinds are mixed on purpose. `%*@` takes a pointer to a range and writes that part of its
    // string: {1, 2} of "abcd" is "bc". `%%` takes no argument, so the "@" after it is plain text,
    // and `%hhd` cuts 257 down to 1.
    ASSERT_TRUE(ZKStringFormat(result.out(), "%d %5@ %s|%*.*f %*@ %%@ %llu %#x %hhd %c %-3s|%Lg %@", -7,
                               text(u"中").get(), "caf\x8E", 6, 2, 3.14159, &range, ZKSTR("abcd"), 1ull << 40, 255, 257,
                               'z', "a", 0.5L, kZKTrue));
    EXPECT_EQ(unitsOf(result), u"-7 中 café|  3.14 bc %@ 1099511627776 0xff 1 z a  |0.5 true");
    // A hundred characters from a single conversion, far wider than the number itself.
    ASSERT_TRUE(ZKStringFormat(result.out(), "%0100d", 1));
    EXPECT_EQ(unitsOf(result), std::u16string(99, '0') + u"1");

    for (const char* invalid : {"%n", "50%", "%,d", "%S"})
        EXPECT_FALSE(ZKStringFormat(result.out(), invalid, nullptr)) << invalid;
}

TEST(StringFormat, WritesAndReadsOtherBases)
{
    String digits;
    // The largest magnitude in the smallest base, with a sign: 33 characters.
    ASSERT_TRUE(ZKNumberFormatIntegerWithBase(UINT32_MAX, true, 2, digits.out()));
    EXPECT_EQ(unitsOf(digits), u"-" + std::u16string(32, '1'));

    bool negative, error;
    uint32_t magnitude;
    ASSERT_TRUE(ZKNumberParseIntegerWithBase(ZKSTR("-zZ"), 36, negative, magnitude, error));
    // A digit may be a letter of either case, each worth 35: 35 * 36 + 35 is 1295, or 36 * 36 - 1.
    EXPECT_TRUE(negative && magnitude == 36 * 36 - 1);
    // No digits at all, a digit that base 8 does not have, and a trailing space.
    for (ZKStringRef invalid : {kZKEmptyString, ZKSTR("18"), ZKSTR("1 ")})
        EXPECT_TRUE(!ZKNumberParseIntegerWithBase(invalid, 8, negative, magnitude, error) && error);
}

} // namespace
