// How a click or a drag places a paragraph's caret and changes its selection, and the word boundaries it uses. The
// field asks its paragraphs in turn, from the one with the caret, and each answers where to go on.
#include "text/paragraph.h"

#include "foundation/string.h"
#include "foundation/text/unicode.h"
#include "text/layout/paragraph_layout.h"

#include <algorithm>

namespace {

// An index outside the text gives kZKNoCodepoint, which lets isWordBoundary ask for neighbours
// before the first character and after the last.
ZKCodepoint unitAt(ZKStringRef text, int32_t index)
{
    if (index < 0 || uint32_t(index) >= ZKStringGetLength(text))
        return kZKNoCodepoint;
    return ZKStringGetCharAtIndex(text, uint32_t(index));
}

bool isWordBoundary(ZKStringRef text, int32_t index)
{
    const int32_t length = int32_t(ZKStringGetLength(text));
    // Both ends of the text count as boundaries. Between them, two units on either side decide; at
    // index 1 the unit at -1 comes back as kZKNoCodepoint.
    if (index <= 0 || index >= length)
        return true;
    return ZKUnicodeIsWordBreak(unitAt(text, index - 2), unitAt(text, index - 1), unitAt(text, index),
                                unitAt(text, index + 1));
}

} // namespace

// The search starts one past the index, so a boundary at the index itself is passed over. In "one
// two", with breaks at the edges of each word, 4 gives 7.
int32_t ZKParagraph::nextWordIndex(int32_t index) const
{
    for (int32_t next = std::max(index, 0) + 1; next < length(); next++) {
        if (isWordBoundary(m_text, next))
            return next;
    }
    return length();
}

// Starts one before the index and stops at 0, so in "one two" 7 gives 4, and 4 gives 3, the near
// side of the space.
int32_t ZKParagraph::prevWordIndex(int32_t index) const
{
    for (int32_t previous = std::min(index, length()) - 1; previous > 0; previous--) {
        if (isWordBoundary(m_text, previous))
            return previous;
    }
    return 0;
}

// Clears the selection and marks the lines it covered.
void ZKParagraph::dropSelectionAndMark()
{
    // Marking comes first, while the range that is about to be lost can still be read.
    markLinesInRange(getSelectionOrCaret());
    m_isSelectedFromStart = false;
    m_isSelectedToEnd = false;
    dropSelection();
}

ZKParagraphStep ZKParagraph::setFocusAtPoint(int32_t x, int32_t y, const ZKFocusRequest& request)
{
    if (y < 0)
        return focusAbove(request);
    if (y >= getHeight())
        return focusBelow(request);

    const ZKParagraphLayout& lines = layout();
    // The last line is the default, so a point in the spacing below the lines still lands on it. A
    // point in the top spacing falls to the first line, whose bottom is already below it.
    const ZKLine* line = &lines.lines().back();
    for (const ZKLine& each : lines.lines()) {
        if (getTopSpacing() + each.bottom() > y) {
            line = &each;
            break;
        }
    }
    const int32_t relative = std::max(x - (getVGrid() ? 0 : getLineStartX(*line)), 0);
    m_focus = line->getIndexAtX(*this, float(relative), ZKIndexAtX::NearestBoundary);
    if (!request.extend) {
        selectAtFocus(request);
        return ZKParagraphStep::Here;
    }
    // With no anchor, the drag has only now entered this paragraph. A focus equal to the anchor is
    // handled by extendAfterAnchor.
    if (m_anchor == kZKNoTextIndex)
        enterByDrag(request.direction);
    else if (m_focus < m_anchor)
        extendBeforeAnchor(request);
    else
        extendAfterAnchor(request);
    // The extend methods mark the old range before they change it and this marks the new one, so
    // lines that leave the selection are covered as well as those that join it.
    markLinesInRange(getSelectionOrCaret());
    return ZKParagraphStep::Here;
}

ZKParagraphStep ZKParagraph::focusAbove(const ZKFocusRequest& request)
{
    const bool isFirst = previous() == nullptr;
    if (!request.extend) {
        if (request.toggleAllowed)
            dropSelectionAndMark();
        if (!isFirst)
            return ZKParagraphStep::Previous;
        m_focus = 0;
        return ZKParagraphStep::Here;
    }
    // A paragraph selected from its start gives up its selection and passes the request up, as
    // when a drag that came in from above goes back there. The first paragraph has nowhere to pass
    // it and keeps its selection.
    if (m_isSelectedFromStart) {
        if (isFirst)
            return ZKParagraphStep::Here;
        dropSelectionAndMark();
        return ZKParagraphStep::Previous;
    }
    if (m_anchor == kZKNoTextIndex) {
        m_isSelectedToEnd = true;
        m_anchor = length();
    } else if (m_anchor != length()) {
        m_isSelectedToEnd = false;
        // In word steps, an anchor at the front of its word must move to the back when the drag
        // turns upwards, or the word would drop out. In "one two six", anchor 4 with focus 7
        // becomes 7 and the range {0, 7}. The test needs the old focus, so m_focus is set only
        // afterwards.
        if (request.byParagraphs)
            m_anchor = length();
        else if (request.byWords && m_anchor <= m_focus && m_anchor < length() && !isWhiteSpace(m_anchor))
            m_anchor = nextWordIndex(m_anchor);
    }
    m_isSelectedFromStart = true;
    m_focus = 0;
    m_selection = {0, m_anchor};
    markLinesInRange({0, m_anchor});
    return ZKParagraphStep::Previous;
}

ZKParagraphStep ZKParagraph::focusBelow(const ZKFocusRequest& request)
{
    const bool isLast = next() == nullptr;
    if (!request.extend) {
        // Without toggleAllowed, a plain request below the paragraph leaves its selection as it
        // is.
        if (!request.toggleAllowed)
            return isLast ? ZKParagraphStep::Here : ZKParagraphStep::Next;
        dropSelectionAndMark();
        if (!isLast)
            return ZKParagraphStep::Next;
        m_focus = length();
        m_selection = {length(), length()};
        m_anchor = length();
        return ZKParagraphStep::Here;
    }
    if (m_isSelectedToEnd) {
        if (isLast)
            return ZKParagraphStep::Here;
        dropSelectionAndMark();
        return ZKParagraphStep::Next;
    }
    if (m_anchor == kZKNoTextIndex) {
        m_anchor = 0;
        m_isSelectedFromStart = true;
    } else if (m_anchor != 0) {
        m_isSelectedFromStart = false;
        // The opposite turn to the one in focusAbove: anchor 7 with focus 4 goes back to 4, so the
        // word between them stays selected.
        if (request.byParagraphs)
            m_anchor = 0;
        else if (request.byWords && m_focus < m_anchor)
            m_anchor = prevWordIndex(m_anchor);
    }
    m_isSelectedToEnd = true;
    m_focus = length();
    m_selection = {m_anchor, length()};
    markLinesInRange(m_selection);
    return ZKParagraphStep::Next;
}

void ZKParagraph::selectAtFocus(const ZKFocusRequest& request)
{
    if (hasSelection())
        markLinesInRange(getSelectionOrCaret());
    m_isSelectedFromStart = false;
    m_isSelectedToEnd = false;
    m_selection = {m_focus, m_focus};
    m_anchor = m_focus;
    if (request.byParagraphs) {
        m_selection = {0, length()};
        m_anchor = 0;
    } else if (request.byWords) {
        int32_t start = m_focus;
        // At the end or on white space, the search starts from the character before, so the word
        // in front is taken. The end is tested first because no character stands there to ask
        // about.
        if (start > 0 && (start == length() || isWhiteSpace(start)))
            start = prevCharIndex(start);
        start = prevWordIndex(start);
        // prevWordIndex never stays where it is, so a click right before "two" in "one two" goes
        // from 4 to 3, the space. This step returns to 4, and the selection becomes {4, 7}.
        if (start < length() && isWhiteSpace(start))
            start = nextCharIndex(start);
        m_anchor = start;
        m_focus = nextWordIndex(m_focus);
        m_selection = {std::min(start, m_focus), m_focus};
    }
    if (!m_selection.isEmpty())
        markLinesInRange(m_selection);
}

void ZKParagraph::enterByDrag(ZKParagraphStep direction)
{
    // Going to the previous paragraph means coming in through the end of this one, so the anchor
    // is the end; going to the next means coming in at 0.
    if (direction == ZKParagraphStep::Previous) {
        m_isSelectedToEnd = true;
        m_selection = {m_focus, length()};
        m_anchor = length();
    } else if (direction == ZKParagraphStep::Next) {
        m_isSelectedFromStart = true;
        m_selection = {0, m_focus};
        m_anchor = 0;
    }
}

void ZKParagraph::extendBeforeAnchor(const ZKFocusRequest& request)
{
    markLinesInRange(getSelectionOrCaret());
    if (request.byWords) {
        // The anchor moves to the end of the selection so that the word first picked stays in.
        // With {4, 7} selected in "one two six" and anchor 4, a drag to 2 gives anchor 7, focus 0
        // and the range {0, 7}.
        m_anchor = std::max(m_anchor, m_selection.end == kZKNoTextIndex ? m_anchor : m_selection.end);
        m_focus = prevWordIndex(m_focus);
    }
    if (request.direction == ZKParagraphStep::Next || previous() == nullptr)
        m_isSelectedFromStart = false;
    if (request.byParagraphs) {
        m_focus = 0;
        m_anchor = length();
        m_selection = {0, length()};
    } else {
        // With shift, an end at or past the anchor is kept: from {4, 9} with anchor 4, focus 1
        // gives {1, 9}, and without shift {1, 4}.
        const bool keepEnd = request.shiftIsDown && m_selection.end != kZKNoTextIndex && m_selection.end >= m_anchor;
        m_selection = {m_focus, keepEnd ? m_selection.end : m_anchor};
    }
    // This reads the new end, so it has to follow the change of m_selection.
    if (request.direction == ZKParagraphStep::Previous || m_selection.end != length())
        m_isSelectedToEnd = false;
}

void ZKParagraph::extendAfterAnchor(const ZKFocusRequest& request)
{
    markLinesInRange(getSelectionOrCaret());
    const int32_t oldEnd = m_selection.end;
    if (request.byWords) {
        if (m_focus < length() && !isWhiteSpace(m_focus))
            m_focus = nextWordIndex(m_focus);
        // An anchor away from the start was moved to the back of its word by extendBeforeAnchor,
        // so it returns to the front. In "one two six", {0, 7} with anchor 7 and a drag to 9 gives
        // anchor 4 and {4, 11}; with shift the start stays 0.
        if (m_anchor != m_selection.start)
            m_anchor = prevWordIndex(m_anchor);
    }
    if (request.direction == ZKParagraphStep::Previous || next() == nullptr)
        m_isSelectedToEnd = false;
    if (request.byParagraphs) {
        m_focus = 0;
        m_selection = {0, length()};
    } else {
        int32_t start = m_selection.start == kZKNoTextIndex ? m_anchor : m_selection.start;
        if (m_anchor < start || !request.shiftIsDown) {
            start = m_anchor;
            if (request.byWords && m_isSelectedToEnd && oldEnd != kZKNoTextIndex)
                m_anchor = oldEnd;
        }
        m_selection = {std::min(start, m_focus), m_focus};
    }
    if (request.direction == ZKParagraphStep::Next || m_selection.start != 0)
        m_isSelectedFromStart = false;
}
