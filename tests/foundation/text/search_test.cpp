// Comparing, searching, splitting, replacing and wildcard matching.
#include <map>
#include <random>

#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/proper_list.h"
#include "foundation/text/text_search.h"
#include "tests/foundation/failing_allocations.h"
#include "tests/foundation/test_values.h"
#include "text_test_support.h"

using namespace text_support;
using test_values::FailingAllocations;
using test_values::takeError;

namespace {

TEST(Compare, EqualityAndHashFollowTheOptions)
{
    // U+0344 decomposes into U+0308 U+0301. Writing the first 40 out gives texts of 200 and 240
    // marks on one letter that are equal only when the options are not literal.
    std::u16string manyMarks(200, u'\u0344');
    std::u16string expandedMarks;
    for (size_t i = 0; i < manyMarks.size(); ++i)
        expandedMarks += i < 40 ? u"\u0308\u0301" : u"\u0344";

    struct {
        std::u16string left, right;
        // In the order of kAllOptions.
        std::string_view equal;
    } cases[] = {
        {u"Apple", u"APPLE", "--=="},
        {u"µΩ", u"µΩ", "===="},
        {u"é", u"e\u0301", "-=-="},
        {u"É", u"e\u0301", "---="},
        {u"Жук", u"жУК", "--=="},
        {u"\u212B", u"Å", "-=-="},
        {u"a\u0323\u0307", u"a\u0307\u0323", "-=-="},
        {u"각", u"\u1100\u1161\u11A8", "-=-="},
        {u"𐐀", u"𐐨", "--=="},
        {u"ab", u"abc", "----"},
        {u"x" + manyMarks, u"x" + expandedMarks, "-=-="},
    };
    // The value of an option indexes the `equal` column: 0 is exact, 1 nonliteral, 2 caseless and
    // 3 both. É against e with an accent is "---=", since it needs both.
    for (const auto& pair : cases) {
        String left = text(pair.left), right = text(pair.right);
        // What a string has found out about itself must make no difference.
        ZKStringIsTrivial(left), ZKStringIsTrivial(right);
        for (ZKStringOptions options : kAllOptions) {
            SCOPED_TRACE(ZKStringToStdUTF8(left) + " with options " + std::to_string(options));
            bool equal = pair.equal[options] == '=';
            EXPECT_EQ(ZKStringIsEqualTo(left, right, options), equal);
            // The two sides may differ in storage, so each pair is also compared the other way
            // round.
            EXPECT_EQ(ZKStringIsEqualTo(right, left, options), equal);
            // Equal strings must have equal hashes; unequal ones may share a hash, so nothing is
            // asked of them.
            EXPECT_TRUE(!equal || ZKStringHash(left, options) == ZKStringHash(right, options));
            // The hash must not depend on storage either, or a native and a wide string with the
            // same text would miss each other in a table.
            EXPECT_EQ(ZKStringHash(left, options), ZKStringHash(wide(pair.left), options));
        }
    }
}

TEST(Compare, HashIsFnvOverUnits)
{
    // With no units to mix in, the hash is the value that 32-bit FNV starts from.
    EXPECT_EQ(ZKStringHash(kZKEmptyString, kExact), 0x811C9DC5u);
    // 'A' is folded to 0x61, and both bytes of its unit count: (0x811C9DC5 ^ 0x61) * 0x01000193 is
    // 0xE40C292C, and the zero high byte multiplies that once more, to 0x2B24D044.
    EXPECT_EQ(ZKStringHash(ZKSTR("A"), kCaseless), 0x2B24D044u);
}

TEST(Compare, CaselessNativeTextRejectsForeignCharacters)
{
    // ſ folds to s in Unicode, yet it does not match in native text. In wide text, two lines down,
    // it does.
    EXPECT_FALSE(ZKStringIsEqualTo(ZKSTR("s"), text(u"ſ"), kCaseless));
    EXPECT_FALSE(ZKStringContains(ZKSTR("as"), text(u"ſ"), kCaseless));
    EXPECT_TRUE(ZKStringContains(text(u"aſ"), ZKSTR("s"), kCaseless));
    EXPECT_TRUE(ZKStringContains(text(u"aΩ"), text(u"ω"), kFolded));
    // The range picks the second unit of wide text, which is then compared with a native string.
    EXPECT_TRUE(ZKStringSubstringIsEqualTo(text(u"中a"), {1, 1}, ZKSTR("A"), kCaseless));
}

TEST(Compare, OrdersNativeTextByItsBytes)
{
    // é has the native byte 0x8E and ° a higher one, while in Unicode ° (U+00B0) comes before é
    // (U+00E9). Two native strings are ordered by bytes and a wide one by units, so the sign
    // changes with the storage. A sorted list must not rely on one order across both.
    EXPECT_GT(ZKStringCompareTo(text(u"°"), text(u"é"), kExact), 0);
    EXPECT_LT(ZKStringCompareTo(wide(u"°"), text(u"é"), kExact), 0);
    for (auto make : kStorages) {
        EXPECT_LT(ZKStringCompareTo(make(u"ab"), make(u"abc"), kExact), 0);
        // The case of the first two letters is ignored, and d against c decides.
        EXPECT_GT(ZKStringCompareTo(make(u"abD"), make(u"ABc"), kFolded), 0);
    }
}

TEST(Search, ReportsLengthsInTheSearchedText)
{
    // Five units but three characters: E with its accent at 0, t at 2, e with its accent at 3.
    String string = text(u"E\u0301te\u0301");
    uint32_t length, index;
    // The two units of "ét" match three units here, so a caller that goes on after the match must
    // use the reported length and not that of the prefix.
    EXPECT_TRUE(ZKStringBeginsWith(string, text(u"ét"), kFolded, &length) && length == 3);
    EXPECT_TRUE(ZKStringEndsWith(string, text(u"é"), kNonliteral, &length) && length == 2);
    // The range reaches past the end and is cut to the three units there are. The call returns
    // false because "tx" is not matched as a whole, but still reports the one unit shared.
    EXPECT_TRUE(!ZKStringSharedPrefix(string, {2, 9}, ZKSTR("tx"), kExact, length) && length == 1);
    EXPECT_TRUE(ZKStringLastIndexOfChar(string, U'é', kZKIndexMax, kFolded, index) && index == 3);
    // Both letters e carry an accent, and a match may not take a part of a character: neither the
    // bare letter nor the bare mark is found.
    EXPECT_FALSE(ZKStringContains(string, ZKSTR("e"), kFolded));
    EXPECT_FALSE(ZKStringContains(string, text(u"\u0301"), kFolded));

    ZKRange found;
    // The range starts inside the first character, past its letter, so the match is the second é:
    // two units at 3.
    ASSERT_TRUE(ZKStringFind(string, {1, 9}, text(u"é"), kFolded, &found));
    EXPECT_EQ(found, (ZKRange{3, 2}));
}

TEST(Search, EveryMethodAgreesWithAPlainScan)
{
    // A fixed seed, so that a failure comes back on the next run.
    std::mt19937 random(1);
    auto randomText = [&](size_t length, std::u16string_view alphabet) {
        std::u16string units;
        while (units.size() < length)
            units += alphabet[random() % alphabet.size()];
        return units;
    };
    // A and É are the only capitals in the alphabets below, so these two replacements fold the
    // whole text.
    auto lowercase = [](std::u16string units) {
        std::replace(units.begin(), units.end(), u'A', u'a');
        std::replace(units.begin(), units.end(), u'É', u'é');
        return units;
    };

    for (int round = 0; round < 2000; ++round) {
        // The needle never contains an x. The tail of up to 199 of them holds no match, and a
        // search from the end has to cross it.
        std::u16string haystack = randomText(random() % 200, u"aAéÉ,;xxxx") + std::u16string(random() % 200, u'x');
        std::u16string needle = randomText(1 + random() % 3, u"aAéÉ,;");
        // Both alphabets fit the native set, so the storage of each side can be picked
        // independently of its text.
        String string = kStorages[random() % 2](haystack), sought = kStorages[random() % 2](needle);
        ZKStringOptions options = kAllOptions[random() % 4];
        // The alphabets have no combining marks, so the nonliteral option must change nothing, and
        // a plain find on lowercase copies is the right answer for all four options.
        if (ZKStringOptionsFoldCase(options))
            haystack = lowercase(haystack), needle = lowercase(needle);

        // The start may lie past the end of a short text; both searches must then find nothing.
        uint32_t start = random() % 20, count = 0, index = 0;
        // Steps over the whole needle, so matches do not overlap: "aa" occurs once in "aaa".
        for (size_t at = start; (at = haystack.find(needle, at)) != haystack.npos; at += needle.size())
            ++count;
        ASSERT_EQ(ZKStringCount(string, {start, kZKIndexMax}, sought, options), count);
        // A failed search counts as npos, which puts the result of the call and the index into one
        // comparison.
        ASSERT_EQ(ZKStringFirstIndexOf(string, sought, start, options, index) ? index : haystack.npos,
                  haystack.find(needle, start));
        ASSERT_EQ(ZKStringLastIndexOf(string, sought, kZKIndexMax, options, index) ? index : haystack.npos,
                  haystack.rfind(needle));
    }
}

TEST(Delimited, FindsTheChunkOfANeedle)
{
    for (auto make : kStorages) {
        uint32_t index;
        ZKRange found, before, after;
        // The results land in the variables above, so each call overwrites those of the one
        // before.
        auto offset = [&](std::u16string_view units, ZKStringRef needle, uint32_t skip) {
            return ZKStringDelimitedOffset(make(units), kZKRangeAll, needle, kZKCommaString, skip, kFolded, index,
                                           &found, &before, &after);
        };
        ASSERT_TRUE(offset(u"a,b,c", ZKSTR("B"), 0));
        // Chunks are numbered from 0. `before` and `after` are the delimiters on either side of
        // the chunk.
        EXPECT_EQ(std::tuple(index, found, before, after), std::tuple(1u, ZKRange{2, 1}, ZKRange{1, 1}, ZKRange{3, 1}));
        // Two chunks are skipped, so the first "a" does not count. The match is in the last chunk,
        // whose `after` is empty and stands at the end of the text.
        ASSERT_TRUE(offset(u"a,b,a", ZKSTR("a"), 2));
        EXPECT_EQ(std::tuple(index, before, after), std::tuple(2u, ZKRange{3, 1}, ZKRange{5, 0}));
        ASSERT_TRUE(offset(u"a,b", ZKSTR("a"), 0));
        EXPECT_EQ(before, (ZKRange{0, 0}));
        // Both chunks are skipped, then more than there are: neither call finds the "b".
        EXPECT_FALSE(offset(u"a,b", ZKSTR("b"), 2));
        EXPECT_FALSE(offset(u"a,b", ZKSTR("b"), 3));
    }
}

TEST(Delimited, TurnsChunksIntoARegion)
{
    // First the chunks asked for, as a first index and a count, then the units they cover. Chunks
    // 1 and 2 of "a,b,c,d" are "b,c", three units at 2 with the comma between them. Past the last
    // chunk the region is empty at the end, for a count of 0 from chunk 1 it is empty at the
    // start, and a count that is too large stops at the end.
    const std::pair<ZKRange, ZKRange> cases[] = {
        {{1, 2}, {2, 3}}, {{5, 1}, {7, 0}}, {{1, 0}, {0, 0}}, {{2, 9}, {4, 3}}, {{0, 1}, {0, 1}},
    };
    for (auto [chunks, expected] : cases) {
        ZKRange region;
        ASSERT_TRUE(
            ZKStringForwardDelimitedRegion(ZKSTR("a,b,c,d"), kZKRangeAll, kZKCommaString, chunks, kExact, region));
        EXPECT_EQ(region, expected);
    }
}

TEST(Delimited, BreaksAndDivides)
{
    auto chunks = [](std::u16string_view units, ZKCodepoint delimiter) {
        ZKBlockPtr<ZKRange> ranges;
        uint32_t count = 0;
        EXPECT_TRUE(ZKStringBreakIntoChunks(text(units), delimiter, kCaseless, ranges.out(), count));
        return std::vector(ranges.get(), ranges.get() + count);
    };
    // Empty text is one empty chunk, not none.
    EXPECT_EQ(chunks(u"", ','), (std::vector<ZKRange>{{0, 0}}));
    // An empty chunk between two delimiters counts, but a delimiter at the very end starts no
    // further chunk.
    EXPECT_EQ(chunks(u"a,,b,", ','), (std::vector<ZKRange>{{0, 1}, {2, 0}, {3, 1}}));
    // 中 becomes '?' when text is made native, so the search must not take it for the delimiter.
    EXPECT_EQ(chunks(u"a?中", '?'), (std::vector<ZKRange>{{0, 1}, {2, 1}}));
    // The delimiter is two units long here, so the next chunk starts at 3.
    EXPECT_EQ(chunks(u"a😀b", U'😀'), (std::vector<ZKRange>{{0, 1}, {3, 1}}));

    String head, tail;
    // Only the first delimiter divides; the later one stays in the tail.
    ASSERT_TRUE(ZKStringDivideAtChar(ZKSTR("a=b=c"), '=', kExact, head.out(), tail.out()));
    EXPECT_EQ(unitsOf(head) + u"|" + unitsOf(tail), u"a|b=c");
    // An index past the end puts the whole text in the head and leaves the tail empty.
    ASSERT_TRUE(ZKStringDivideAtIndex(ZKSTR("abc"), kZKIndexMax, head.out(), tail.out()));
    EXPECT_EQ(unitsOf(head) + u"|" + unitsOf(tail), u"abc|");
}

TEST(Delimited, Splits)
{
    using Elements = std::map<std::u16string, std::u16string>;
    auto split = [](std::u16string_view units, ZKStringRef delimiter, ZKStringRef keyDelimiter) {
        ZKRef<ZKArrayRef> array;
        EXPECT_TRUE(ZKStringSplit(text(units), delimiter, keyDelimiter, kFolded, array.out()));
        Elements elements;
        for (auto [key, value] : ZKArrayElements(array))
            elements[unitsOf(ZKNameGetString(key))] = unitsOf(ZKValueCast<ZKStringRef>(value));
        return elements;
    };
    // Without a key delimiter the keys are the numbers from 1. The leading delimiter gives an
    // empty first element, the trailing one gives none.
    EXPECT_EQ(split(u"xaX中x", ZKSTR("x"), nullptr), (Elements{{u"1", u""}, {u"2", u"a"}, {u"3", u"中"}}));
    // An empty delimiter does not split at all.
    EXPECT_EQ(split(u"a,b", kZKEmptyString, nullptr), (Elements{{u"1", u"a,b"}}));
    // A key ends at its first "=", so "a=b" is a value. A chunk without one gets an empty value,
    // and the later "x" replaces the earlier. "x" and "X" stay two keys, although the options
    // ignore case.
    EXPECT_EQ(split(u"x=1,z,X=a=b,x=2", kZKCommaString, ZKSTR("=")),
              (Elements{{u"x", u"2"}, {u"z", u""}, {u"X", u"a=b"}}));

    ZKRef<ZKProperListRef> list;
    ASSERT_TRUE(ZKStringSplitByDelimiter(ZKSTR("a,,b,"), kZKCommaString, kExact, list.out()));
    EXPECT_EQ(ZKProperListGetLength(list), 3u);
}

TEST(Replace, NeverLooksAtItsOwnOutput)
{
    const std::u16string_view cases[][4] = {
        {u"aaaaa", u"aa", u"b", u"bba"}, {u"aA", u"a", u"aa", u"aaaa"},  {u"ab", u"", u"x", u"ab"},
        {u"Eve", u"e", u"é", u"évé"},    {u"a-b", u"-", u"中", u"a中b"}, {u"e\u0301x", u"É", u"", u"x"},
        {u"ıIi", u"ı", u"x", u"xIi"},    {u"abc", u"中", u"x", u"abc"},
    };
    for (const auto& [before, pattern, replacement, after] : cases) {
        String string = editable(before);
        ASSERT_TRUE(ZKStringFindAndReplace(string, text(pattern), text(replacement), kFolded));
        EXPECT_EQ(unitsOf(string), after);
    }
}

// The same replace done a unit at a time, ignoring the case of ASCII letters or not.
std::u16string plainReplace(std::u16string_view units, std::u16string_view pattern, std::u16string_view replacement,
                            ZKStringOptions options)
{
    const auto folded = [options](char16_t unit) {
        return options == kCaseless && unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit;
    };
    std::u16string result;
    // The header does not advance the index because the two branches do so by different amounts.
    for (size_t index = 0; index < units.size();) {
        size_t shared = 0;
        while (shared < pattern.size() && index + shared < units.size() &&
               folded(units[index + shared]) == folded(pattern[shared]))
            ++shared;
        // The pattern must not be empty: it would match here without moving the index, and the
        // loop would not end.
        if (shared == pattern.size()) {
            result += replacement;
            index += pattern.size();
        } else {
            result += units[index++];
        }
    }
    return result;
}

// Long texts of few letters, so that matches fall in every place of a block, across blocks, and next to each other.
// The longest hold many more matches than a replace takes at a time, some of them far from evenly spread.
TEST(Replace, AgreesWithAPlainWalkOverLongText)
{
    std::mt19937 random(7);
    const auto randomText = [&random](size_t length) {
        const std::u16string_view letters = u"abAB";
        std::u16string units;
        for (size_t index = 0; index < length; ++index)
            units += letters[random() % letters.size()];
        return units;
    };
    // Sixteen times what a replace takes in one batch.
    constexpr size_t kManyMatches = 16 * kZKReplaceBatchMatches;
    const std::u16string gap(kManyMatches, u'c');
    std::vector<std::u16string> texts;
    // One unit less than 16, exactly 16, one more, and lengths with several blocks.
    for (size_t length : {15, 16, 17, 40, 333})
        texts.push_back(randomText(length));
    texts.push_back(randomText(kManyMatches));
    // No pattern contains a c, so this text has its matches in the first half and none in the
    // second; the next one is the reverse. In the last text "aa" matches again and again without a
    // gap, while "bbab" never does.
    texts.push_back(randomText(kManyMatches / 2) + gap);
    texts.push_back(gap + randomText(kManyMatches / 2));
    texts.push_back(std::u16string(kManyMatches, u'a'));

    // The patterns include some that can overlap themselves, such as "aba", and one that is longer
    // than the shortest text.
    const std::u16string_view patterns[] = {u"ab", u"aba", u"Aa", u"aa", u"bbab", u"abababababababababa"};
    // These shrink the text, keep its length or make it grow, depending on the pattern; the last
    // one adds characters past ASCII.
    const std::u16string_view replacements[] = {u"", u"x", u"xyz", u"été"};
    for (const std::u16string& units : texts) {
        for (std::u16string_view pattern : patterns) {
            for (std::u16string_view replacement : replacements) {
                // The two options that plainReplace can imitate, since it knows nothing of
                // combining marks.
                for (ZKStringOptions options : {kCaseless, kExact}) {
                    String string = editable(units);
                    ASSERT_TRUE(ZKStringFindAndReplace(string, text(pattern), text(replacement), options));
                    EXPECT_EQ(unitsOf(string), plainReplace(units, pattern, replacement, options))
                        << "replacing " << ZKStringToStdUTF8(text(pattern)) << " in a text of " << units.size()
                        << " with options " << options;
                }
            }
        }
    }
}

// A replace that is refused any one allocation fails with the error of that, and leaves the text as it was.
TEST(Replace, RunningOutOfMemoryLeavesTheTextAsItWas)
{
    if (!FailingAllocations::isAvailable(1))
        GTEST_SKIP() << "the sanitizers' allocator stands in for the library's";
    // Sparse matches first, so that the result outgrows the room that the first of them suggest.
    std::u16string units(4 * kZKReplaceBatchMatches, u'-');
    // Runs once more than the factor says, so there is one match more than four full batches.
    for (uint32_t index = 0; index <= 4 * kZKReplaceBatchMatches; ++index)
        units += u"ab";
    // Made before the allocations are limited, as are the replacement and the string, so that only
    // those of the replace are counted.
    const String pattern = text(u"ab");
    for (std::u16string_view replacementUnits : {u"xyz", u"été"}) {
        const String replacement = text(replacementUnits);
        const std::u16string expected = plainReplace(units, u"ab", replacementUnits, kExact);
        bool refused = true;
        // Allows 0 allocations, then 1, and so on, until a run is refused none. Every allocation
        // that the replace makes is thus refused in one of the runs, without the test knowing how
        // many there are.
        for (size_t allowed = 0; refused; ++allowed) {
            String string = editable(units);
            bool replaced = false;
            {
                // The limit ends with this block. The checks after it may allocate as well and
                // must not be refused.
                const FailingAllocations failing(allowed, 1);
                replaced = ZKStringFindAndReplace(string, pattern, replacement, kExact);
                refused = failing.hasFailed();
            }
            EXPECT_EQ(replaced, !refused);
            // Taking the error also clears it for the next round.
            EXPECT_EQ(takeError(), refused ? "out of memory" : "(none)");
            EXPECT_EQ(unitsOf(string), refused ? units : expected) << allowed;
        }
    }
}

TEST(Wildcard, MatchesTheWholeText)
{
    struct {
        std::u16string_view pattern, units;
        bool matches;
    } cases[] = {
        {u"a*c", u"abc", true},
        {u"a**c", u"ac", true},
        {u"a*c", u"acd", false},
        {u"a?c", u"ac", false},
        // A set holds its members as written, case and all, even where the rest of the pattern ignores case.
        {u"[a-c]x", u"Bx", false},
        {u"[a-c]X", u"bx", true},
        {u"[!a]*", u"Abc", true},
        {u"[\u00E9]", u"\u00C9", false},
        {u"[!a-c]x", u"bx", false},
        {u"[]]", u"]", true},
        {u"[a-]", u"-", true},
        {u"[-a]", u"-", true},
        {u"[!]]", u"a", true},
        {u"*", u"", true},
        {u"[ab", u"a", false},
        {u"*ab*b", u"aabab", true},
        {u"*?", u"", false},
        {u"??", u"😀e\u0301", true},
        {u"*[0-9]", u"a1b2", true},
        // A run after a star is tried only where its first character stands, in either case.
        {u"*7*3", u"item 17383", true},
        {u"*7*3", u"item 1738", false},
        {u"*B*C", u"abbc", true},
        {u"*b?d", u"abxbcd", true},
        {u"x*yz", u"xyzyz", true},
        {u"*yz", u"yzy", false},
        {u"*x", u"abc", false},
        {u"*a", u"a", true},
        {u"*\u00C9t\u00E9", u"\u00E9T\u00C9", true},
        // The last run can only match at the end of the text; a null character ends the match where it stands.
        {u"*3", u"3a3", true},
        {u"*a?", u"a", false},
        {u"*?b", u"xbab", true},
        {std::u16string_view(u"*a\0x", 4), std::u16string_view(u"ba\0", 3), true},
    };
    // The rows are written for folded matching, so "[a-c]X" matches "bx" through its X alone. The
    // call after the loop shows that with exact options the case counts.
    for (const auto& expected : cases) {
        for (auto make : kStorages)
            EXPECT_EQ(ZKStringWildcardMatch(make(expected.units), kZKRangeAll, text(expected.pattern), kFolded),
                      expected.matches)
                << ZKStringToStdUTF8(text(expected.pattern));
    }
    EXPECT_FALSE(ZKStringWildcardMatch(ZKSTR("abc"), kZKRangeAll, ZKSTR("A*"), kExact));
    // This would never end if every star were reconsidered.
    EXPECT_FALSE(
        ZKStringWildcardMatch(text(std::u16string(5000, 'a')), kZKRangeAll, ZKSTR("*a*a*a*a*a*a*a*a*a*b"), kExact));
}

} // namespace
