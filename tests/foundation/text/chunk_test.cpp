// Index mapping, chunk numbers and chunk iterators.
#include "foundation/text/locale.h"
#include "foundation/text/string_chunks.h"
#include "text_test_support.h"

using namespace text_support;

namespace {

using Type = ZKTextChunkType;
using Chunks = std::vector<std::u16string>;

// Checks how positions in a text convert between code units and larger chunks, how chunk numbers
// resolve to ranges, and how iterators walk, count and search the chunks. Offsets start at 0 and
// count UTF-16 units unless a test maps them, while chunk numbers start at 1, with -1 for the
// last. The helpers `mapped` and `iterate` shorten the calls; `mapped` turns a refusal into an
// empty optional, so that it can be compared like a result.
template <typename Mapping, typename... Arguments>
std::optional<ZKRange> mapped(Mapping mapping, Arguments&&... arguments)
{
    ZKRange result;
    return mapping(arguments..., result) ? std::optional(result) : std::nullopt;
}

TEST(Indices, MapCodepointsAndCharacters)
{
    // Each face takes two units and the letter one, five in all.
    String faces = text(u"😀😀a");
    EXPECT_EQ(mapped(ZKStringMapCodepointIndices, faces, ZKRange{1, 1}), (ZKRange{2, 2}));
    // An index beyond the text ends up at its end, with nothing in the range.
    EXPECT_EQ(mapped(ZKStringMapCodepointIndices, faces, ZKRange{kZKIndexMax, 1}), (ZKRange{5, 0}));
    EXPECT_EQ(mapped(ZKStringUnmapCodepointIndices, faces, ZKRange{2, 3}), (ZKRange{1, 2}));
    // Both ends fall inside a face. Offset 1 counts as one codepoint and offset 3 as two, so the
    // range is codepoint 1 alone.
    EXPECT_EQ(mapped(ZKStringUnmapCodepointIndices, faces, ZKRange{1, 2}), (ZKRange{1, 1}));
    // The range would end at 6, one past the five units, and is refused rather than cut.
    EXPECT_EQ(mapped(ZKStringUnmapCodepointIndices, faces, ZKRange{2, 4}), std::nullopt);
    EXPECT_EQ(ZKStringGetCodepointAtIndex(faces, 3), U'a');

    // Three characters over five units: 0 to 2, 2 to 3 and 3 to 5.
    String accented = text(u"e\u0301xo\u0302");
    EXPECT_EQ(mapped(ZKStringMapGraphemeIndices, accented, ZKRange{1, 2}), (ZKRange{2, 3}));
    EXPECT_EQ(mapped(ZKStringUnmapGraphemeIndices, accented, kZKRangeAll), (ZKRange{0, 3}));
    EXPECT_EQ(ZKStringNextGraphemeBoundary(accented, 0), 2u);
    // The next boundary after 3 would be the end of the text, which is not reported. The same
    // holds for the start in the last of these checks.
    EXPECT_EQ(ZKStringNextGraphemeBoundary(accented, 3), kZKStringNoBoundary);
    EXPECT_EQ(ZKStringPreviousGraphemeBoundary(accented, 5), 3u);
    EXPECT_EQ(ZKStringPreviousGraphemeBoundary(accented, 2), kZKStringNoBoundary);

    std::u16string many;
    for (int i = 0; i < 100; ++i)
        many += u"e\u0301😀";
    // Each round adds four units and two characters, 200 characters in all. Offset 4 skips the
    // first two, and the oversized length stops at the end.
    EXPECT_EQ(mapped(ZKStringUnmapGraphemeIndices, text(many), ZKRange{4, kZKIndexMax}), (ZKRange{2, 198}));
}

TEST(Indices, MapTrueWordsAndSentences)
{
    ZKStringRef string = ZKSTR("Hello, world! Bye.");
    EXPECT_EQ(mapped(ZKStringMapTrueWordIndices, string, kZKDefaultLocale, ZKRange{1, 1}), (ZKRange{7, 5}));
    // The range runs from the start of "world" at 7 to the end of "Bye" at 17, without the full
    // stop.
    EXPECT_EQ(mapped(ZKStringMapTrueWordIndices, string, kZKDefaultLocale, ZKRange{1, 9}), (ZKRange{7, 10}));
    EXPECT_EQ(mapped(ZKStringMapTrueWordIndices, string, kZKDefaultLocale, ZKRange{3, 1}), (ZKRange{18, 0}));
    // Units 7 to 15 take in all of "world" but only the B of "Bye", and the word that is cut does
    // not count.
    EXPECT_EQ(mapped(ZKStringUnmapTrueWordIndices, string, kZKDefaultLocale, ZKRange{7, 8}), (ZKRange{1, 1}));
    EXPECT_EQ(mapped(ZKStringMapSentenceIndices, string, kZKDefaultLocale, ZKRange{1, 5}), (ZKRange{14, 4}));
    EXPECT_EQ(mapped(ZKStringMapSentenceIndices, string, kZKDefaultLocale, ZKRange{7, 1}), (ZKRange{18, 0}));
    EXPECT_EQ(mapped(ZKStringUnmapSentenceIndices, string, kZKDefaultLocale, ZKRange{14, 4}), (ZKRange{1, 1}));
    // Asked last, so that it covers all the mappings above: none of them may change how the string
    // is stored.
    EXPECT_TRUE(ZKStringIsNative(string));
}

TEST(ChunkNumbers, ResolveAgainstTheLength)
{
    enum Mode { Lenient, Strict, AllowBefore, AllowAfter };
    auto range = [](int32_t first, int32_t last, Mode mode) -> std::optional<ZKRange> {
        ZKRange result;
        // The two Allow modes are strict as well, each with one exception, for numbers before the
        // first chunk or after the last.
        if (!ZKChunkClampCodeunitRange(
                ZKSTR("abcde"), nullptr, first, last,
                {.strict = mode != Lenient, .allowBefore = mode == AllowBefore, .allowAfter = mode == AllowAfter},
                result.offset, result.length))
            return std::nullopt;
        return result;
    };
    // Of five units, -2 is the fourth and -1 the fifth, which gives offset 3 and length 2.
    EXPECT_EQ(range(-2, -1, Strict), (ZKRange{3, 2}));
    EXPECT_EQ(range(0, 2, Lenient), (ZKRange{0, 2}));
    EXPECT_EQ(range(0, 2, Strict), std::nullopt);
    EXPECT_EQ(range(0, 2, AllowBefore), (ZKRange{0, 2}));
    EXPECT_EQ(range(4, 2, Strict), (ZKRange{3, 0}));
    EXPECT_EQ(range(3, 2, Strict), std::nullopt);
    EXPECT_EQ(range(6, 6, Strict), std::nullopt);
    // The range keeps its length of 1 although no unit lies at offset 5, so a caller can't take
    // the result to be inside the text.
    EXPECT_EQ(range(6, 6, AllowAfter), (ZKRange{5, 1}));
    // The start is brought up to 0, while the length stays at INT32_MAX and must not overflow on
    // the way.
    EXPECT_EQ(range(INT32_MIN, INT32_MAX, Lenient), (ZKRange{0, INT32_MAX}));

    ZKRange tail = {2, 10}, result;
    // The tail from offset 2 holds an accented e and an x. The result counts characters from the
    // start of the tail, so x is at 1, where units would put it at 2.
    ASSERT_TRUE(ZKChunkClampCharIndex(text(u"abe\u0301x"), &tail, -1, {.strict = true}, result.offset, result.length));
    EXPECT_EQ(result, (ZKRange{1, 1}));
    // The tail has three units, so 5 is not the place directly after them, and allowAfter does not
    // let it through.
    EXPECT_FALSE(ZKChunkClampCodeunitIndex(ZKSTR("abcde"), &tail, 5, {.strict = true, .allowAfter = true},
                                           result.offset, result.length));
}

std::unique_ptr<ZKTextChunkIterator> iterate(Type type, std::u16string_view units, ZKRange range = kZKRangeAll)
{
    // Lines part at line ends and items at commas, and kFolded makes the searches below ignore
    // case.
    return ZKChunkCreateTextChunkIterator(text(units), &range, type, kZKLineEndString, kZKCommaString, kFolded);
}

TEST(ChunkIterator, WalksAndCounts)
{
    // A closing line end adds no empty line, but a leading or doubled comma does give an empty
    // item. A quoted word keeps its spaces and ends at its closing quote, or with the line break
    // if there is none. A range cuts the chunks at its edges: units 1 to 4 of "ab,cd,ef" give "b"
    // and "c".
    struct {
        Type type;
        std::u16string_view units;
        Chunks chunks;
        ZKRange range = kZKRangeAll;
    } cases[] = {
        {Type::Line, u"a\nb\n", {u"a", u"b"}},
        {Type::Paragraph, u"", {}},
        {Type::Item, u",a,,中", {u"", u"a", u"", u"中"}},
        {Type::Item, u"ab,cd,ef", {u"b", u"c"}, {1, 3}},
        {Type::Word,
         u" say \"hello world\"now \"open\nx\" ",
         {u"say", u"\"hello world\"", u"now", u"\"open\n", u"x\""}},
        {Type::Word, u"a\u3000b,c", {u"a", u"b"}, {0, 3}},
        // Native text: white space within ASCII and beyond it.
        {Type::Word, u"a\u00A0b\tc\r\vd\u00E9 ", {u"a", u"b", u"c", u"d\u00E9"}},
        {Type::TrueWord, u"Hello, world!", {u"Hello", u"world"}},
        {Type::TrueWord, u"Hello, world!", {u"lo", u"wo"}, {3, 6}},
        {Type::Sentence, u"Hi. Bye.", {u"Hi. ", u"Bye."}},
        {Type::Character, u"e\u0301\r\n😀", {u"e\u0301", u"\r", u"\n", u"😀"}},
        {Type::Codepoint, u"e\u0301😀", {u"e", u"\u0301", u"😀"}},
        {Type::Codeunit, u"abc", {u"b", u"c"}, {1, 99}},
    };
    for (const auto& expected : cases) {
        Chunks chunks;
        for (auto iterator = iterate(expected.type, expected.units, expected.range); iterator->next();) {
            String chunk;
            ASSERT_TRUE(iterator->copyChunk(chunk.out()));
            chunks.push_back(unitsOf(chunk));
        }
        EXPECT_EQ(chunks, expected.chunks);
        // Counting needs a fresh iterator, because the first one has been walked to its end.
        EXPECT_EQ(iterate(expected.type, expected.units, expected.range)->countChunks(), chunks.size());
    }
    EXPECT_EQ(iterate(Type::Token, u"a"), nullptr);
}

TEST(ChunkIterator, FindsChunks)
{
    // Both texts hold the chunks a, bc and B at the same offsets, so one set of answers serves
    // items and words.
    const uint32_t one = 1;
    for (auto [type, units] : {std::pair(Type::Item, u"a,bc,B"), std::pair(Type::Word, u"a bc B")}) {
        EXPECT_EQ(iterate(type, units)->chunkOffset(ZKSTR("b"), 0, nullptr, ZKChunkMatch::Within), 2u);
        EXPECT_EQ(iterate(type, units)->chunkOffset(ZKSTR("b"), 0, nullptr, ZKChunkMatch::Whole), 3u);
        // The answer counts from the chunks that were skipped: after two of them, B is the first.
        // An answer of 0 means that nothing was found.
        EXPECT_EQ(iterate(type, units)->chunkOffset(ZKSTR("b"), 2, &one, ZKChunkMatch::Within), 1u);
        // The limit of one chunk ends the search at "a", before the match in "bc".
        EXPECT_EQ(iterate(type, units)->chunkOffset(ZKSTR("b"), 0, &one, ZKChunkMatch::Within), 0u);
        EXPECT_EQ(iterate(type, units)->chunkOffset(ZKSTR("b"), 3, nullptr, ZKChunkMatch::Within), 0u);
        EXPECT_TRUE(iterate(type, units)->isAmong(ZKSTR("BC")));
        EXPECT_FALSE(iterate(type, units)->isAmong(ZKSTR("c")));
        // The range leaves only the c of "bc", which then counts as a whole chunk.
        EXPECT_TRUE(iterate(type, units, {3, 1})->isAmong(ZKSTR("c")));
        EXPECT_FALSE(iterate(type, units)->isAmong(kZKEmptyString));
    }
    EXPECT_TRUE(iterate(Type::Item, u"a,,b")->isAmong(kZKEmptyString));
    EXPECT_EQ(iterate(Type::Character, u"abc")->chunkOffset(ZKSTR("c"), 1, nullptr, ZKChunkMatch::Within), 2u);
    // A chunk here is a single character, so a longer string can't equal one.
    EXPECT_FALSE(iterate(Type::Character, u"abc")->isAmong(ZKSTR("ab")));
}

TEST(ChunkIterator, FindsTheEndOfAWord)
{
    struct Case {
        std::u16string_view units;
        // Offset of the word's first unit. The call takes it in `position` and leaves the end
        // there.
        uint32_t start;
        ZKTrailingSpace trailingSpace;
        uint32_t end;
    };
    // In the text with the open quote the word starts at 2 and takes the line break at 7 with it,
    // so it ends at 8 even without trailing space. The two spaces that follow make it 10.
    constexpr Case cases[] = {
        {u"ab  cd", 0, ZKTrailingSpace::Excluded, 2},
        {u"ab  cd", 0, ZKTrailingSpace::Included, 4},
        {u"\"a b\" \tc", 0, ZKTrailingSpace::Included, 7},
        {u"x \"open\n  y", 2, ZKTrailingSpace::Excluded, 8},
        {u"x \"open\n  y", 2, ZKTrailingSpace::Included, 10},
        // Never past the end of the text.
        {u"ab \u3000", 0, ZKTrailingSpace::Included, 4},
    };
    for (const Case& expected : cases) {
        uint32_t position = expected.start;
        ZKChunkFindEndOfWord(text(expected.units), kZKLineEndString, kFolded, expected.trailingSpace, position);
        EXPECT_EQ(position, expected.end) << ZKStringToStdUTF8(text(expected.units));
    }
}

} // namespace
