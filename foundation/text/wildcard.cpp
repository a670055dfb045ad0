// Matching text against patterns with "*", "?" and "[...]".
#include "foundation/string.h"
#include "foundation/text/native.h"
#include "foundation/text/text_compare.h"
#include "foundation/text/text_filter.h"

#include <array>
#include <optional>
#include <type_traits>

namespace {

using NativeCodepoints = std::array<ZKCodepoint, kZKNativeToUnicodeTable.size()>;

// The code point of each native character, folded or as it is.
const NativeCodepoints& nativeCodepoints(bool folded)
{
    static const auto table = [](bool fold) {
        NativeCodepoints codepoints;
        for (size_t code = 0; code < codepoints.size(); ++code) {
            const ZKUniChar unit = ZKNativeCharToUnicode(ZKNativeChar(code));
            codepoints[code] = fold ? ZKUnicodeGetUnitTraits(unit).folded : unit;
        }
        return codepoints;
    };
    static const std::array<NativeCodepoints, 2> tables = {table(false), table(true)};
    return tables[folded];
}

// How a set orders the members of a range.
enum class RangeOrder : bool {
    ByCodepoint,
    // By native code when the range's ends and the character all have one; their order differs above 127.
    ByNativeCode,
};

bool inRange(RangeOrder order, ZKCodepoint character, ZKCodepoint first, ZKCodepoint last)
{
    ZKNativeChar nativeCharacter, nativeFirst, nativeLast;
    if (order == RangeOrder::ByNativeCode && ZKUnicodeMapToNative(character, nativeCharacter) &&
        ZKUnicodeMapToNative(first, nativeFirst) && ZKUnicodeMapToNative(last, nativeLast))
        return nativeCharacter >= nativeFirst && nativeCharacter <= nativeLast;
    return character >= first && character <= last;
}

constexpr ZKStringOptions withoutFolding(ZKStringOptions options)
{
    return ZKStringOptions(options & ~kZKStringOptionCompareCaseless);
}

// What ZKTextFilter does for native text, but cheaper to step and to copy: each character's code point is looked up.
class NativeReader {
public:
    NativeReader(ZKTextView text, ZKStringOptions options)
        : m_next(text.nativeChars()), m_end(m_next + text.length()),
          m_codepoints(&nativeCodepoints(ZKStringOptionsFoldCase(options)))
    {}

    bool hasData() const { return m_next != m_end; }
    void advanceCursor() { ++m_next; }
    // Each character is one unit, so a reader can tell what is left and skip to its last few characters.
    uint32_t remaining() const { return static_cast<uint32_t>(m_end - m_next); }
    void keepLast(uint32_t count) { m_next = m_end - count; }

    ZKCodepoint getNextCodepoint() const { return (*m_codepoints)[*m_next]; }

    // The same place read with the case of each character kept.
    NativeReader unfolded() const
    {
        NativeReader reader = *this;
        reader.m_codepoints = &nativeCodepoints(false);
        return reader;
    }
    // Moves on to where a reader of the same text stands.
    void advanceTo(const NativeReader& other) { m_next = other.m_next; }

private:
    const ZKNativeChar* m_next;
    const ZKNativeChar* m_end;
    const NativeCodepoints* m_codepoints;
};

// A text filter that knows where it stands in the whole text, so that another filter can read on from its place.
class FilterReader {
public:
    FilterReader(ZKTextView text, ZKStringOptions options, uint32_t offset = 0)
        : m_text(text), m_options(options), m_offset(offset), m_filter(text.from(offset), options)
    {}

    bool hasData() const { return m_filter.hasData(); }
    void advanceCursor() { m_filter.advanceCursor(); }
    ZKCodepoint getNextCodepoint() const { return m_filter.getNextCodepoint(); }

    FilterReader unfolded() const { return FilterReader(m_text, withoutFolding(m_options), position()); }
    void advanceTo(const FilterReader& other)
    {
        while (hasData() && position() < other.position())
            advanceCursor();
    }

private:
    uint32_t position() const { return m_offset + m_filter.consumedLength(); }

    ZKTextView m_text;
    ZKStringOptions m_options;
    uint32_t m_offset;
    ZKTextFilter m_filter;
};

template <typename Reader>
ZKCodepoint take(Reader& reader)
{
    ZKCodepoint codepoint = reader.getNextCodepoint();
    reader.advanceCursor();
    return codepoint;
}

template <typename Reader>
bool skip(Reader& reader, ZKCodepoint expected)
{
    if (!reader.hasData() || reader.getNextCodepoint() != expected)
        return false;
    reader.advanceCursor();
    return true;
}

// Reads a set from after its "[". One that is not closed holds nothing.
template <typename Reader>
bool setHolds(Reader& pattern, ZKCodepoint character, RangeOrder order)
{
    bool isNegated = skip(pattern, '!');
    bool isMember = false;
    while (pattern.hasData()) {
        ZKCodepoint first = take(pattern);
        ZKCodepoint last = first;
        if (skip(pattern, '-') && pattern.hasData()) {
            if (pattern.getNextCodepoint() == ']')
                isMember = isMember || character == '-';
            else
                last = take(pattern);
        }
        isMember = isMember || inRange(order, character, first, last);
        if (skip(pattern, ']'))
            return isMember != isNegated;
    }
    return false;
}

// A set names the characters it holds as they are written, so its members and the character tested against them
// are compared with their case, whatever the options say of the rest of the pattern.
template <typename Reader>
bool matchSet(Reader& text, Reader& pattern, RangeOrder order)
{
    Reader members = pattern.unfolded();
    Reader character = text.unfolded();
    const bool holds = setHolds(members, take(character), order);
    pattern.advanceTo(members);
    text.advanceTo(character);
    return holds;
}

enum class Outcome { Match, Mismatch, Star };

// Matches up to the next "*", or to the end of the pattern.
template <typename Reader>
Outcome matchRun(Reader& text, Reader& pattern, RangeOrder order)
{
    while (pattern.hasData()) {
        ZKCodepoint element = take(pattern);
        if (element == '*')
            return Outcome::Star;
        if (!text.hasData())
            return Outcome::Mismatch;
        if (element == '[') {
            if (!matchSet(text, pattern, order))
                return Outcome::Mismatch;
            continue;
        }
        ZKCodepoint character = take(text);
        if (element != '?' && element != character)
            return Outcome::Mismatch;
        // A null character ends both texts.
        if (element == 0)
            return Outcome::Match;
    }
    return text.hasData() ? Outcome::Mismatch : Outcome::Match;
}

// The character that a run must start with, when it starts with one.
template <typename Reader>
std::optional<ZKCodepoint> literalStart(Reader run)
{
    if (!run.hasData())
        return std::nullopt;
    const ZKCodepoint first = run.getNextCodepoint();
    if (first == '*' || first == '?' || first == '[' || first == 0)
        return std::nullopt;
    return first;
}

// The length of the last run of a pattern when each of its elements stands for one character, as no set does, and no
// null character, which ends the match where it stands; none when a "*" follows.
template <typename Reader>
std::optional<uint32_t> fixedLastRun(Reader run)
{
    uint32_t length = 0;
    for (; run.hasData(); run.advanceCursor(), ++length) {
        const ZKCodepoint element = run.getNextCodepoint();
        if (element == '*' || element == '[' || element == 0)
            return std::nullopt;
    }
    return length;
}

// The earliest place for each run leaves the most text for the later ones, so no "*" but the last is ever reconsidered.
// In native text, where each character is one unit, the last run can only match the characters at the end.
template <typename Reader>
bool match(Reader text, Reader pattern, RangeOrder order)
{
    Outcome outcome = matchRun(text, pattern, order);
    while (outcome == Outcome::Star) {
        if (!pattern.hasData())
            return true;
        if constexpr (std::is_same_v<Reader, NativeReader>) {
            if (const std::optional<uint32_t> length = fixedLastRun(pattern)) {
                if (text.remaining() < *length)
                    return false;
                text.keepLast(*length);
                return matchRun(text, pattern, order) == Outcome::Match;
            }
        }
        const Reader run = pattern;
        const std::optional<ZKCodepoint> first = literalStart(run);
        Reader start = text;
        for (;;) {
            // Where the run's first character is not, the run cannot match.
            while (first && start.hasData() && start.getNextCodepoint() != *first)
                start.advanceCursor();
            text = start;
            pattern = run;
            outcome = matchRun(text, pattern, order);
            if (outcome != Outcome::Mismatch || !start.hasData())
                break;
            start.advanceCursor();
        }
    }
    return outcome == Outcome::Match;
}

bool matchChars(ZKTextView text, ZKTextView pattern, ZKStringOptions options, RangeOrder order)
{
    if (text.isNative() && pattern.isNative())
        return match(NativeReader(text, options), NativeReader(pattern, options), order);
    return match(FilterReader(text, options), FilterReader(pattern, options), order);
}

} // namespace

bool ZKStringsWildcardMatchChars(ZKTextView text, ZKTextView pattern, ZKStringOptions options)
{
    return matchChars(text, pattern, options, RangeOrder::ByCodepoint);
}

bool ZKStringsWildcardMatchNativeRanges(ZKTextView text, ZKTextView pattern, ZKStringOptions options)
{
    return matchChars(text, pattern, options, RangeOrder::ByNativeCode);
}

bool ZKStringWildcardMatch(ZKStringRef string, ZKRange range, ZKStringRef pattern, ZKStringOptions options)
{
    return ZKStringsWildcardMatchChars(ZKStringGetView(string).slice(range), ZKStringGetView(pattern), options);
}
