// The ranges of a field's text that scripts ask about: what was found, and what lies under the mouse or the last
// click. Selecting text by the mouse and the keyboard is not built yet.
#include "controls/field/field.h"

#include "runloop/input_globals.h"
#include "support/unavailable.h"

namespace {

// Widens a range to the paragraphs that it touches, with the break after the last when asked.
void widenToLines(const ZKParagraphList& text, bool includeReturn, int32_t& start, int32_t& end)
{
    const ZKTextPosition first = text.findParagraphAt(start);
    const ZKTextPosition last = text.findParagraphAt(std::max(end - 1, start));
    if (!first.paragraph || !last.paragraph)
        return;
    start = text.startOf(*first.paragraph);
    end = text.startOf(*last.paragraph) + last.paragraph->length();
    if (includeReturn && last.paragraph->next())
        end++;
}

} // namespace

bool ZKField::getFoundRange(bool wholeLine, bool includeReturn, int32_t& start, int32_t& end)
{
    if (gZKInput.foundField != this || !isOpen())
        return false;
    start = m_foundStart;
    end = m_foundStart + m_foundLength;
    if (wholeLine)
        widenToLines(m_paragraphs, includeReturn, start, end);
    return true;
}

bool ZKField::hitTestMouse(bool wholeLine, bool wholeWord, bool useClick, bool onlyOnText, bool includeReturn,
                           int32_t& start, int32_t& end)
{
    if (!isOpen())
        return false;
    ensureLayout();
    const ZKPoint point = useClick ? gZKInput.click : m_mousePosition;
    const int32_t y = point.y - getTextTop() - m_margins.top + m_vScroll;
    ZKParagraph* paragraph = m_paragraphs.atY(y);
    if (!paragraph)
        return false;
    const int32_t paragraphTop = getTextTop() + getParagraphY(*paragraph);
    const ZKTextRange found =
        paragraph->locatePoint(point.x - getTextLeft(), point.y - paragraphTop, wholeWord && !wholeLine, onlyOnText);
    if (found.isEmpty() && (onlyOnText || found.start == 0))
        return false;
    const int32_t offset = m_paragraphs.startOf(*paragraph);
    start = offset + found.start;
    end = offset + found.end;
    if (wholeLine || isList())
        widenToLines(m_paragraphs, includeReturn, start, end);
    return true;
}

// Selection by the mouse and the keyboard

bool ZKField::getSelectionRange(bool, int32_t&, int32_t&)
{
    return ZKUnavailable("field selection");
}

void ZKField::setSelectionRange(int32_t, int32_t, bool, bool)
{
    ZKUnavailable("field selection");
}

void ZKField::unselectText(bool, bool)
{
    ZKUnavailable("field selection");
}

void ZKField::hideCaret()
{
    ZKUnavailable("field editing");
}

void ZKField::setCursorForPoint()
{
    ZKUnavailable("field editing");
}

void ZKField::selectLastInsertion()
{
    ZKUnavailable("field editing");
}
