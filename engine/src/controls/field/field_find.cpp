// Finding text in a field, the found range it keeps and showing it.
#include "controls/field/field.h"
#include "foundation/string.h"
#include "foundation/text/unicode.h"
#include "lang/execution_context.h"
#include "runloop/input_globals.h"

#include <unicode/utf16.h>

namespace {

// Around a match in one paragraph's text, which ends at `length`.
class ZKMatchText {
public:
    ZKMatchText(ZKStringRef text, uint32_t length) : m_text(text), m_length(length) {}

    // The index must be above 0, since `index - 1` would wrap round otherwise; `startsWord`
    // answers for 0 before it calls this.
    ZKCodepoint codepointBefore(uint32_t index) const
    {
        uint32_t at = index - 1;
        // When the unit before the index is the second half of a surrogate pair, the step goes
        // back to its first half, so that the whole code point is read.
        if (at > 0 && U16_IS_TRAIL(ZKStringGetCharAtIndex(m_text, at)) &&
            U16_IS_LEAD(ZKStringGetCharAtIndex(m_text, at - 1)))
            at--;
        return ZKStringGetCodepointAtIndex(m_text, at);
    }
    uint32_t nextIndex(uint32_t index) const
    {
        const bool pair = index + 1 < m_length && U16_IS_LEAD(ZKStringGetCharAtIndex(m_text, index)) &&
                          U16_IS_TRAIL(ZKStringGetCharAtIndex(m_text, index + 1));
        return index + (pair ? 2 : 1);
    }
    static bool isBreak(ZKCodepoint codepoint)
    {
        return ZKUnicodeIsWhitespace(codepoint) || ZKUnicodeIsPunctuation(codepoint);
    }
    // What may come before a word: only white space, or punctuation as well.
    enum class Before : bool { Space, SpaceOrPunctuation };

    // A match at the paragraph's start begins a word in either case. After "(", a match passes
    // with `SpaceOrPunctuation` and fails with `Space`.
    bool startsWord(uint32_t start, Before allowed) const
    {
        if (start == 0)
            return true;
        const ZKCodepoint before = codepointBefore(start);
        return allowed == Before::SpaceOrPunctuation ? isBreak(before) : ZKUnicodeIsWhitespace(before);
    }
    bool endsWord(uint32_t end) const { return end >= m_length || isBreak(ZKStringGetCodepointAtIndex(m_text, end)); }
    // From the second code point of the match on, up to a separator, punctuation or the end.
    uint32_t endOfWord(uint32_t start) const
    {
        // The first code point is taken unseen, so the result is past `start` even when the match
        // begins with a separator. With "wor" found at 6 in "hello world", the end is 11 and the
        // found length 5.
        uint32_t end = nextIndex(start);
        while (end < m_length && !isBreak(ZKStringGetCodepointAtIndex(m_text, end)))
            end = nextIndex(end);
        return std::min(end, m_length);
    }
    uint32_t length() const { return m_length; }

private:
    ZKStringRef m_text;
    uint32_t m_length;
};

// The length of the found text for a match that the mode accepts.
std::optional<uint32_t> acceptMatch(const ZKMatchText& text, ZKRange match, ZKFindMode mode)
{
    switch (mode) {
    case ZKFindMode::Normal:
        if (!text.startsWord(match.offset, ZKMatchText::Before::SpaceOrPunctuation))
            return std::nullopt;
        return text.endOfWord(match.offset) - match.offset;
    case ZKFindMode::Whole:
    case ZKFindMode::Word:
        // The two ends are judged differently: punctuation may follow the word but not come before
        // it. "cat" is accepted in "a cat, then" and refused in "(cat)".
        if (!text.startsWord(match.offset, ZKMatchText::Before::Space) || !text.endsWord(match.end()))
            return std::nullopt;
        return match.length;
    case ZKFindMode::Characters:
    case ZKFindMode::String:
        return match.length;
    }
    return match.length;
}

bool isKnownMode(ZKFindMode mode)
{
    // This relies on `Normal` and `String` having the lowest and highest values of the modes that
    // `acceptMatch` handles.
    return mode >= ZKFindMode::Normal && mode <= ZKFindMode::String;
}

} // namespace

ZKParagraphList* ZKField::searchableText(uint32_t cardId)
{
    const uint32_t recordId = recordIdForPart(cardId);
    // The card on show is searched in the live paragraphs, and other cards in the paragraphs that
    // their own records give.
    if (isOpen() && m_current && m_current->cardId() == recordId)
        return &m_paragraphs;
    for (const std::unique_ptr<ZKFieldTextData>& record : m_cardData) {
        if (record->cardId() == recordId && record.get() != m_current)
            return &record->getParagraphs(*this);
    }
    return nullptr;
}

// The search runs from paragraph to paragraph and stops at the end of the text without wrapping
// round. With `mark` the found range is kept, and the next marked search goes on behind it;
// without it nothing is changed and the search starts at the top.
bool ZKField::find(ZKExecutionContext& context, uint32_t cardId, ZKFindMode mode, ZKStringRef text, bool mark)
{
    if (hasFlag(ZKFieldFlag::DontSearch))
        return false;
    ZKParagraphList* paragraphs = searchableText(cardId);
    if (!paragraphs || paragraphs->empty())
        return false;
    ZKTextPosition from{paragraphs->first(), 0};
    if (mark && gZKInput.foundField == this && m_foundLength > 0)
        from = paragraphs->findParagraphAt(m_foundStart + m_foundLength);
    for (ZKParagraph* paragraph = from.paragraph; paragraph; paragraph = paragraph->next()) {
        const ZKMatchText match(paragraph->text(), static_cast<uint32_t>(paragraph->length()));
        uint32_t start = paragraph == from.paragraph ? static_cast<uint32_t>(from.index) : 0;
        ZKRange found{};
        // Each search stays inside one paragraph, so a match cannot run across a break. The length
        // test passes over empty paragraphs and ends the loop at the paragraph's end.
        while (start < match.length() && ZKStringFind(paragraph->text(), {start, match.length() - start}, text,
                                                      context.compareOptions(), &found)) {
            // For a mode outside the known range any occurrence counts as found, and nothing is
            // marked even when `mark` is set.
            if (!isKnownMode(mode))
                return true;
            if (const std::optional<uint32_t> length = acceptMatch(match, found, mode)) {
                if (mark) {
                    // The field that held the found range is cleared while the global still points
                    // to it; once the global names this field, the old one can no longer be
                    // reached here.
                    if (gZKInput.foundField && gZKInput.foundField != this)
                        gZKInput.foundField->clearFound();
                    // The match counts from its paragraph and the kept range from the whole text:
                    // offset 3 in a paragraph that starts at 12 gives 15.
                    m_foundStart = paragraphs->startOf(*paragraph) + static_cast<int32_t>(found.offset);
                    m_foundLength = static_cast<int32_t>(*length);
                    gZKInput.foundField = this;
                }
                return true;
            }
            // A refused match is left by one code point, not by its whole length, so overlapping
            // matches are tried too. Looking for the word "cat" in "concat cat", the match at 3 is
            // refused, the search resumes at 4, and the one at 7 is accepted.
            start = match.nextIndex(found.offset);
        }
    }
    return false;
}

void ZKField::clearFound()
{
    // A length of 0 means that the field has no found range.
    if (m_foundLength == 0)
        return;
    m_foundStart = 0;
    m_foundLength = 0;
    if (gZKInput.foundField == this)
        gZKInput.foundField = nullptr;
    if (isOpen() && isVisibleOrShown())
        invalidateAll();
}

void ZKField::scrollToFound()
{
    if (!isOpen() || m_foundLength == 0)
        return;
    // The layout must be current before the paragraph's position is read.
    ensureLayout();
    const ZKTextPosition middle = m_paragraphs.findParagraphAt(m_foundStart + m_foundLength / 2);
    if (middle.paragraph) {
        const ZKRectangle area = getTextRect();
        const int32_t y = getTextTop() + getParagraphY(*middle.paragraph);
        const int32_t half = getTextAreaHeight() / 2;
        const int32_t bottom = area.y + area.height;
        // The paragraph's top is tested, and the scroll is a distance, not a position. With an
        // area from 50 to 250 and a half of 100, a top at 20 scrolls by -130 and one at 300 by
        // 150; either would land at 150, the middle.
        if (y < area.y)
            setVScroll((y - area.y) - half, ZKScrollRedraw::LeftToCaller);
        else if (y > bottom)
            setVScroll((y - bottom) + half, ZKScrollRedraw::LeftToCaller);
        updateScrollbars(false);
    }
    // The scroll above left the drawing to this call, which is also needed when nothing scrolled,
    // to show the found range.
    invalidateAll();
}
