// Mapping between code units and code points, characters, true words and sentences.
#include "foundation/text/locale.h"
#include "foundation/text/string_cache.h"
#include "foundation/text/unicode.h"
#include "foundation/text/unit_traits.h"

namespace {

// A rule tells Stepper where a step may end, and under which kinds the string remembers positions:
// one for mapping, one for counting near the end.
struct CodepointRule {
    static constexpr ZKPositionKind kKind = ZKPositionKind::Codepoint;
    static constexpr ZKPositionKind kLastKind = ZKPositionKind::LastCodepoints;
    // The index must be above 0, which Stepper sees to. The one place that is no boundary is
    // between the halves of a surrogate pair.
    static bool isBoundary(ZKTextView text, uint32_t index) { return !text.hasSurrogatePairAt(index - 1); }
};

struct GraphemeRule {
    static constexpr ZKPositionKind kKind = ZKPositionKind::Grapheme;
    static constexpr ZKPositionKind kLastKind = ZKPositionKind::LastGraphemes;
    static bool isBoundary(ZKTextView text, uint32_t index) { return ZKTextIsGraphemeBoundary(text, index); }
};

// Steps over the code points or the characters of UTF-16 text. It starts from the position that the string remembers,
// so that a loop over all of them, in either direction, takes linear time.
template <typename Rule>
class Stepper {
public:
    explicit Stepper(ZKStringRef string) : m_string(string), m_text(ZKStringGetView(string)) {}

    // For an offset below the length.
    uint32_t next(uint32_t offset) const
    {
        while (++offset < m_text.length() && !Rule::isBoundary(m_text, offset)) {
        }
        return offset;
    }

    // For an offset above 0.
    uint32_t previous(uint32_t offset) const
    {
        while (--offset > 0 && !Rule::isBoundary(m_text, offset)) {
        }
        return offset;
    }

    // A step that begins before the end counts even if it passes it. With "A" followed by a pair,
    // the units 0 to 2 give two steps, 0 to 1 and 1 to 3.
    uint32_t countSteps(uint32_t start, uint32_t end) const
    {
        uint32_t count = 0;
        for (; start < end; start = next(start))
            ++count;
        return count;
    }

    // Turns a range of steps into units. In "A", a pair and "B", the range {1, 1} starts at offset
    // 1 and ends at offset 3, which gives the units {1, 2}. An offset past the last step gives an
    // empty range at the end.
    ZKRange map(ZKRange range) const
    {
        ZKStringPosition start = seek(Rule::kKind, &ZKStringPosition::index, range.offset);
        // There are never more steps than units.
        if (range.length >= m_text.length() - start.offset)
            return ZKRangeMakeMinMax(start.offset, m_text.length());
        // The length is now below the number of units left, and an index is never above its
        // offset, so the sum below cannot overflow.
        ZKStringPosition end = start;
        walk(end, &ZKStringPosition::index, start.index + range.length);
        return ZKRangeMakeMinMax(start.offset, end.offset);
    }

    // For a clamped range.
    ZKRange unmap(ZKRange units) const
    {
        ZKStringPosition start = seek(Rule::kKind, &ZKStringPosition::offset, units.offset);
        // A long range that runs to the end is the total less what lies before it. countAll works
        // from a remembered position, so the range need not be walked again. The start must be a
        // boundary, or the two counts would not meet.
        if (units.end() == m_text.length() && units.length > kZKMinRememberedDistance && start.offset == units.offset)
            return {start.index, countAll() - start.index};
        return {start.index, countSteps(units.offset, units.end())};
    }

private:
    using Coordinate = uint32_t ZKStringPosition::*;

    // Moves to the first boundary whose coordinate reaches the goal, or to the end.
    void walk(ZKStringPosition& position, Coordinate coordinate, uint32_t goal) const
    {
        // Going back may pass the goal when it lies inside a step, and the second loop then goes
        // forward to the boundary after it. For a pair at 1 to 3 and the goal offset 2, position
        // {2, 3} goes back to {1, 1} and returns to {2, 3}.
        while (position.*coordinate > goal)
            position = {position.index - 1, previous(position.offset)};
        while (position.*coordinate < goal && position.offset < m_text.length())
            position = {position.index + 1, next(position.offset)};
    }

    // Finds a position by index or by offset, from the remembered one or from the start of the
    // text.
    ZKStringPosition seek(ZKPositionKind kind, Coordinate coordinate, uint32_t goal) const
    {
        ZKStringPosition position;
        // From less than half the remembered distance, the start is nearer: with 100 remembered
        // and 30 wanted, 30 steps forward replace 70 back.
        if (!ZKStringRecallPosition(m_string, ZKPositionKey(kind), position) || goal < position.*coordinate / 2)
            position = {0, 0};
        walk(position, coordinate, goal);
        // A position near the start is quick to reach again, so it is not stored and does not
        // displace one farther on.
        if (position.offset >= kZKMinRememberedDistance)
            ZKStringRememberPosition(m_string, ZKPositionKey(kind), position);
        return position;
    }

    // The position that is remembered for this lies short of the end, where it outlasts appends.
    uint32_t countAll() const
    {
        // This has a kind of its own, so that counting to the end does not displace the position
        // that a loop through the text relies on.
        ZKStringPosition nearEnd = seek(Rule::kLastKind, &ZKStringPosition::offset,
                                        previous(m_text.length() - ZKUnicodeUnitCount(kZKLastCodepoint)));
        return nearEnd.index + countSteps(nearEnd.offset, m_text.length());
    }

    ZKStringRef m_string;
    ZKTextView m_text;
};

// Tells words from the spaces and punctuation that a word iterator also returns as segments. Empty
// text holds none.
bool holdsWordPart(ZKTextView text)
{
    for (uint32_t index = 0; index < text.length();) {
        ZKCodepoint codepoint = text.codepointAt(index);
        if (ZKStringCodepointIsWordPart(codepoint))
            return true;
        index += ZKUnicodeUnitCount(codepoint);
    }
    return false;
}

// The iterator takes a signed count, and a length such as "all the rest" would turn negative
// without the limit.
uint32_t advanceBoundaries(ZKBreakIteratorRef iterator, uint32_t count)
{
    return ZKLocaleBreakIteratorAdvance(iterator, static_cast<int32_t>(std::min<uint32_t>(count, INT32_MAX)));
}

// Unmapping to words, to sentences and to code points of text that is not basic refuses such a
// range, whereas graphemes clamp it.
bool passesEnd(ZKStringRef string, ZKRange units)
{
    return units.end() > ZKStringGetLength(string);
}

} // namespace

// An index on the second half of a pair gives the code point after the pair, or 0 if the text ends
// there. In "A", a pair and "B", index 1 gives the pair and index 2 gives "B".
ZKCodepoint ZKStringGetCodepointAtIndex(ZKStringRef string, uint32_t index)
{
    ZKTextView text = ZKStringGetView(string);
    if (index > 0 && text.hasSurrogatePairAt(index - 1))
        return index + 1 < text.length() ? text.codepointAt(index + 1) : 0;
    return text.codepointAt(index);
}

ZKCodepoint ZKStringSurrogatesToCodepoint(ZKUniChar high, ZKUniChar low)
{
    return ZKUnicodeCombineSurrogates(high, low);
}

// Returns how many of the two units were written.
uint32_t ZKStringCodepointToSurrogates(ZKCodepoint codepoint, ZKUniChar units[2])
{
    return ZKUnicodeCodepointToUTF16(codepoint, units) ? 2 : 1;
}

bool ZKStringIsValidSurrogatePair(ZKStringRef string, uint32_t index)
{
    return ZKStringGetView(string).hasSurrogatePairAt(index);
}

// Moves `position` back over the code point it returns, by one unit or two, so that repeated calls
// walk to the start. At 0 it answers false and changes nothing.
bool ZKStringPreviousCodepoint(ZKStringRef string, uint32_t& position, ZKCodepoint& codepoint)
{
    if (position == 0)
        return false;
    codepoint = ZKStringGetView(string).codepointBefore(position);
    position -= ZKUnicodeUnitCount(codepoint);
    return true;
}

bool ZKStringCodepointIsWordPart(ZKCodepoint codepoint)
{
    return ZKUnicodeIsAlphabetic(codepoint) || ZKUnicodeIsDigit(codepoint);
}

// Both ends count as boundaries, as does any index past the end and every index in native text.
// The grapheme rule is asked only about places between two units.
bool ZKStringIsGraphemeClusterBoundary(ZKStringRef string, uint32_t index)
{
    ZKTextView text = ZKStringGetView(string);
    return index == 0 || index >= text.length() || text.isNative() || ZKTextIsGraphemeBoundary(text, index);
}

// The end of the text is not reported as a boundary: with three native units, index 1 gives 2 and
// index 2 gives kZKStringNoBoundary.
uint32_t ZKStringNextGraphemeBoundary(ZKStringRef string, uint32_t index)
{
    uint32_t length = ZKStringGetLength(string);
    if (index >= length)
        return kZKStringNoBoundary;
    uint32_t next = ZKStringIsNative(string) ? index + 1 : Stepper<GraphemeRule>(string).next(index);
    return next < length ? next : kZKStringNoBoundary;
}

uint32_t ZKStringPreviousGraphemeBoundary(ZKStringRef string, uint32_t index)
{
    // An index past the end searches back from the end.
    index = std::min(index, ZKStringGetLength(string));
    if (index == 0)
        return kZKStringNoBoundary;
    if (ZKStringIsTrivial(string))
        return index - 1;
    uint32_t previous = Stepper<GraphemeRule>(string).previous(index);
    return previous > 0 ? previous : kZKStringNoBoundary;
}

uint32_t ZKStringCountGraphemesInRange(ZKStringRef string, ZKRange units)
{
    units = units.clampedTo(ZKStringGetLength(string));
    if (ZKStringIsTrivial(string))
        return units.length;
    Stepper<GraphemeRule> stepper(string);
    // From offset 0, unmap can use and update the remembered position. For any other range only
    // the range itself is walked, without first finding the index of its start.
    return units.offset == 0 ? stepper.unmap(units).length : stepper.countSteps(units.offset, units.end());
}

bool ZKStringMapCodepointIndices(ZKStringRef string, ZKRange codepoints, ZKRange& units)
{
    // In a basic string a code point is one unit, so the indices are the same and need only
    // clamping.
    units = ZKStringIsBasic(string) ? codepoints.clampedTo(ZKStringGetLength(string))
                                    : Stepper<CodepointRule>(string).map(codepoints);
    return true;
}

bool ZKStringUnmapCodepointIndices(ZKStringRef string, ZKRange units, ZKRange& codepoints)
{
    if (ZKStringIsBasic(string)) {
        codepoints = units.clampedTo(ZKStringGetLength(string));
        return true;
    }
    if (passesEnd(string, units))
        return false;

    // A pair that the range starts inside is counted before the range, not in it.
    if (units.offset > 0 && ZKStringIsValidSurrogatePair(string, units.offset - 1))
        units = ZKRangeMakeMinMax(units.offset + 1, units.end());
    // In "A", a pair and "B", the units {2, 1} have become an empty range at 3 by now, and the
    // result is {2, 0}: both "A" and the pair lie before it.
    codepoints = Stepper<CodepointRule>(string).unmap(units);
    return true;
}

bool ZKStringMapGraphemeIndices(ZKStringRef string, ZKRange characters, ZKRange& units)
{
    units = ZKStringIsTrivial(string) ? characters.clampedTo(ZKStringGetLength(string))
                                      : Stepper<GraphemeRule>(string).map(characters);
    return true;
}

bool ZKStringUnmapGraphemeIndices(ZKStringRef string, ZKRange units, ZKRange& characters)
{
    units = units.clampedTo(ZKStringGetLength(string));
    characters = ZKStringIsTrivial(string) ? units : Stepper<GraphemeRule>(string).unmap(units);
    return true;
}

// Code units pass through as they are, without clamping; the other types stay within the string.
// An unknown type answers false.
bool ZKStringMapIndices(ZKStringRef string, ZKCharChunkType type, ZKRange range, ZKRange& units)
{
    switch (type) {
    case kZKCharChunkTypeCodeunit:
        units = range;
        return true;
    case kZKCharChunkTypeCodepoint:
        return ZKStringMapCodepointIndices(string, range, units);
    case kZKCharChunkTypeGrapheme:
        return ZKStringMapGraphemeIndices(string, range, units);
    }
    return false;
}

bool ZKStringUnmapIndices(ZKStringRef string, ZKCharChunkType type, ZKRange units, ZKRange& range)
{
    switch (type) {
    case kZKCharChunkTypeCodeunit:
        range = units;
        return true;
    case kZKCharChunkTypeCodepoint:
        return ZKStringUnmapCodepointIndices(string, units, range);
    case kZKCharChunkTypeGrapheme:
        return ZKStringUnmapGraphemeIndices(string, units, range);
    }
    return false;
}

// Goes on from the end of `word`, where the iterator must also stand; begin with {0, 0} and a new
// iterator. In "Hi, you" the first call gives {0, 2}, and the second passes over the comma and the
// space and gives {4, 3}. When no word is left, `word` keeps the last one found.
bool ZKStringNextTrueWord(ZKStringRef string, ZKBreakIteratorRef iterator, ZKRange& word)
{
    uint32_t start = word.end();
    for (uint32_t end; (end = ZKLocaleBreakIteratorNext(iterator)) != kZKBreakIteratorDone; start = end) {
        ZKRange segment = ZKRangeMakeMinMax(start, end);
        if (holdsWordPart(ZKStringGetView(string).slice(segment))) {
            word = segment;
            return true;
        }
    }
    return false;
}

bool ZKStringMapTrueWordIndices(ZKStringRef string, ZKLocaleRef locale, ZKRange words, ZKRange& units)
{
    ZKOwnedBreakIterator iterator = ZKLocaleOpenBreakIterator(locale, ZKBreakIteratorType::Word, string);
    if (!iterator)
        return false;

    ZKRange word = {0, 0};
    // The word at words.offset is itself looked for, hence one round more than the offset. If
    // there are too few words, the result is an empty range at the end of the string, which is no
    // failure.
    for (uint32_t index = 0; index <= words.offset; ++index) {
        if (!ZKStringNextTrueWord(string, iterator.get(), word)) {
            units = {ZKStringGetLength(string), 0};
            return true;
        }
    }

    uint32_t start = word.offset;
    // The first word has been found already, so the count starts at 1. If the words run out,
    // `word` still holds the last one and the range ends with it.
    for (uint32_t count = 1; count < words.length && ZKStringNextTrueWord(string, iterator.get(), word);)
        ++count;
    // The range takes in what lies between its words: in "Hi, you" the words {0, 2} give the units
    // {0, 7}.
    units = ZKRangeMakeMinMax(start, words.length > 0 ? word.end() : start);
    return true;
}

bool ZKStringUnmapTrueWordIndices(ZKStringRef string, ZKLocaleRef locale, ZKRange units, ZKRange& words)
{
    ZKOwnedBreakIterator iterator = ZKLocaleOpenBreakIterator(locale, ZKBreakIteratorType::Word, string);
    if (!iterator || passesEnd(string, units))
        return false;

    words = {0, 0};
    // A word counts once it ends within the range, even if it starts before it. In "Hi, you" the
    // units {1, 6} give {0, 2}, while {0, 5} give {0, 1} because "you" ends at 7.
    for (ZKRange word = {0, 0}; ZKStringNextTrueWord(string, iterator.get(), word) && word.end() <= units.end();)
        ++(word.end() <= units.offset ? words.offset : words.length);
    return true;
}

bool ZKStringMapSentenceIndices(ZKStringRef string, ZKLocaleRef locale, ZKRange sentences, ZKRange& units)
{
    ZKOwnedBreakIterator iterator = ZKLocaleOpenBreakIterator(locale, ZKBreakIteratorType::Sentence, string);
    if (!iterator)
        return false;

    // Running out of boundaries gives an offset beyond any length.
    uint32_t length = ZKStringGetLength(string);
    uint32_t start = std::min(advanceBoundaries(iterator.get(), sentences.offset), length);
    // The iterator still stands where the first advance left it, so this one counts from the start
    // of the range. The two calls must keep their order.
    units = ZKRangeMakeMinMax(start, std::min(advanceBoundaries(iterator.get(), sentences.length), length));
    return true;
}

bool ZKStringUnmapSentenceIndices(ZKStringRef string, ZKLocaleRef locale, ZKRange units, ZKRange& sentences)
{
    ZKOwnedBreakIterator iterator = ZKLocaleOpenBreakIterator(locale, ZKBreakIteratorType::Sentence, string);
    if (!iterator || passesEnd(string, units))
        return false;

    sentences = {0, 0};
    // Each boundary is taken as the start of a sentence, and a sentence belongs to the range if it
    // starts there, wherever it ends. With sentences at 0, 10 and 20, the units {5, 10} give {1,
    // 1}: the one at 0 comes before, the one at 10 is inside.
    for (uint32_t boundary = 0; boundary < units.end(); boundary = ZKLocaleBreakIteratorNext(iterator.get()))
        ++(boundary < units.offset ? sentences.offset : sentences.length);
    return true;
}
