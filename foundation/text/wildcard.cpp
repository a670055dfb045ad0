// Matching text against patterns with "*", "?" and "[...]".
#include "foundation/string.h"
#include "foundation/text/text_compare.h"
#include "foundation/text/text_filter.h"

namespace {

// What ZKTextFilter does for native text, but cheaper to step and to copy.
class NativeReader {
public:
    NativeReader(ZKTextView text, ZKStringOptions options)
        : m_next(text.nativeChars()), m_end(m_next + text.length()), m_folds(ZKStringOptionsFoldCase(options))
    {}

    bool hasData() const { return m_next != m_end; }
    void advanceCursor() { ++m_next; }

    ZKCodepoint getNextCodepoint() const
    {
        ZKUniChar unit = ZKNativeCharToUnicode(*m_next);
        return m_folds ? ZKUnicodeGetUnitTraits(unit).folded : unit;
    }

private:
    const ZKNativeChar* m_next;
    const ZKNativeChar* m_end;
    bool m_folds;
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
bool setHolds(Reader& pattern, ZKCodepoint character)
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
        isMember = isMember || (character >= first && character <= last);
        if (skip(pattern, ']'))
            return isMember != isNegated;
    }
    return false;
}

enum class Outcome { Match, Mismatch, Star };

// Matches up to the next "*", or to the end of the pattern.
template <typename Reader>
Outcome matchRun(Reader& text, Reader& pattern)
{
    while (pattern.hasData()) {
        ZKCodepoint element = take(pattern);
        if (element == '*')
            return Outcome::Star;
        if (!text.hasData())
            return Outcome::Mismatch;
        ZKCodepoint character = take(text);
        if (element == '[' ? !setHolds(pattern, character) : element != '?' && element != character)
            return Outcome::Mismatch;
        // A null character ends both texts.
        if (element == 0)
            return Outcome::Match;
    }
    return text.hasData() ? Outcome::Mismatch : Outcome::Match;
}

// The earliest place for each run leaves the most text for the later ones, so no "*" but the last is ever reconsidered.
template <typename Reader>
bool match(Reader text, Reader pattern)
{
    Outcome outcome = matchRun(text, pattern);
    while (outcome == Outcome::Star) {
        if (!pattern.hasData())
            return true;
        const Reader run = pattern;
        Reader start = text;
        while ((outcome = matchRun(text, pattern)) == Outcome::Mismatch && start.hasData()) {
            start.advanceCursor();
            text = start;
            pattern = run;
        }
    }
    return outcome == Outcome::Match;
}

} // namespace

bool ZKStringsWildcardMatchChars(ZKTextView text, ZKTextView pattern, ZKStringOptions options)
{
    if (text.isNative() && pattern.isNative())
        return match(NativeReader(text, options), NativeReader(pattern, options));
    return match(ZKTextFilter(text, options), ZKTextFilter(pattern, options));
}

bool ZKStringWildcardMatch(ZKStringRef string, ZKRange range, ZKStringRef pattern, ZKStringOptions options)
{
    return ZKStringsWildcardMatchChars(ZKStringGetView(string).slice(range), ZKStringGetView(pattern), options);
}
