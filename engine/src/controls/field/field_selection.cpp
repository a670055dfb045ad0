// The ranges of a field's text that scripts ask about: what was found, and what lies under the mouse or the last
// click, and the selection.
#include "controls/field/field.h"

#include "foundation/string.h"
#include "runloop/input_globals.h"
#include "stack/card.h"

namespace {

// Whether a range widened to lines takes the break after its last line.
enum class LineBreak : bool { Left, Taken };

// Widens a range to the paragraphs that it touches.
void widenToLines(const ZKParagraphList& text, LineBreak lineBreak, int32_t& start, int32_t& end)
{
    const ZKTextPosition first = text.findParagraphAt(start);
    const ZKTextPosition last = text.findParagraphAt(std::max(end - 1, start));
    if (!first.paragraph || !last.paragraph)
        return;
    start = text.startOf(*first.paragraph);
    end = text.startOf(*last.paragraph) + last.paragraph->length();
    if (lineBreak == LineBreak::Taken && last.paragraph->next())
        end++;
}

} // namespace

bool ZKField::getFoundRange(ZKFoundReach reach, int32_t& start, int32_t& end)
{
    if (gZKInput.foundField != this || !isOpen())
        return false;
    start = m_foundStart;
    end = m_foundStart + m_foundLength;
    if (reach == ZKFoundReach::WholeLines)
        widenToLines(m_paragraphs, LineBreak::Left, start, end);
    return true;
}

bool ZKField::hitTestMouse(ZKTextHit hit, int32_t& start, int32_t& end)
{
    if (!isOpen())
        return false;
    ensureLayout();
    const ZKPoint point = hit.atClick ? gZKInput.click : m_mousePosition;
    const int32_t y = point.y - getTextTop() - m_margins.top + m_vScroll;
    ZKParagraph* paragraph = m_paragraphs.atY(y);
    if (!paragraph)
        return false;
    const int32_t paragraphTop = getTextTop() + getParagraphY(*paragraph);
    // The last paragraph answers for every point below the text, except where only the text itself counts.
    if (hit.onlyOnText && point.y - paragraphTop >= paragraph->getHeight())
        return false;
    const ZKTextRange found = paragraph->locatePoint(point.x - getTextLeft(), point.y - paragraphTop,
                                                     hit.wholeWord && !hit.wholeLine, hit.onlyOnText);
    if (found.isEmpty() && (hit.onlyOnText || found.start == 0))
        return false;
    const int32_t offset = m_paragraphs.startOf(*paragraph);
    start = offset + found.start;
    end = offset + found.end;
    // A list's word is its line; a character in it stays a character. A list's line never takes its break.
    if (hit.wholeLine || (hit.wholeWord && isList()))
        widenToLines(m_paragraphs, hit.withLineBreak && !isList() ? LineBreak::Taken : LineBreak::Left, start, end);
    return true;
}

// Selection

// A list's selection is the run of hilited lines that begins at the first one. Other fields have one only while they
// are the active field, unless the query asks for it anyway. Grown to whole lines, the range takes the paragraphs it
// touches and the break after the last, unless that is the last paragraph.
bool ZKField::getSelectionRange(int32_t& start, int32_t& end, ZKSelectionQuery query)
{
    start = 0;
    end = 0;
    const ZKParagraphList& text = getParagraphsOfPart(0);
    if (isList()) {
        const std::optional<ZKTextRange> run = firstHilitedRun();
        if (!run)
            return false;
        start = run->start;
        end = run->end;
        // The run is whole lines already; an empty last line is told apart by its position.
        const ZKParagraph* last = text.findParagraphAt(end).paragraph;
        if (query.wholeLines && last && last->next())
            end++;
    } else {
        if ((!query.evenIfInactive && gZKInput.activeField != this) || !m_selection)
            return false;
        start = m_selection->start;
        end = m_selection->end;
        if (query.wholeLines)
            widenToLines(text, LineBreak::Taken, start, end);
    }
    if (query.inCharacters) {
        const ZKRef<ZKStringRef> plain = text.text();
        const uint32_t units = static_cast<uint32_t>(start);
        start = static_cast<int32_t>(ZKStringCountGraphemesInRange(plain, {0, units}));
        end = start +
              static_cast<int32_t>(ZKStringCountGraphemesInRange(plain, {units, static_cast<uint32_t>(end) - units}));
    }
    return true;
}

std::optional<ZKTextRange> ZKField::firstHilitedRun()
{
    const ZKParagraphList& text = getParagraphsOfPart(0);
    std::optional<ZKTextRange> run;
    int32_t lineStart = 0;
    for (const ZKParagraph& line : text) {
        if (line.isHilited())
            run = ZKTextRange{run ? run->start : lineStart, lineStart + line.length()};
        else if (run)
            break;
        lineStart += line.length() + 1;
    }
    return run;
}

void ZKField::markSelection(ZKTextRange range, Marking marking)
{
    const bool on = marking == Marking::Set;
    if (isList()) {
        // Whole lines are hilited, and only those of the range.
        const ZKParagraphList& text = getParagraphsOfPart(0);
        int32_t paragraphStart = 0;
        for (ZKParagraph& paragraph : text) {
            const int32_t paragraphEnd = paragraphStart + paragraph.length();
            paragraph.setHilite(on && paragraphEnd >= range.start &&
                                paragraphStart <= std::max(range.end - 1, range.start));
            paragraphStart = paragraphEnd + 1;
        }
        return;
    }
    ZKTextPosition position = getParagraphsOfPart(0).findParagraphAt(range.start);
    int32_t paragraphStart = range.start - position.index;
    for (ZKParagraph* paragraph = position.paragraph; paragraph && paragraphStart <= range.end;
         paragraph = paragraph->next()) {
        const int32_t length = paragraph->length();
        if (!on) {
            paragraph->clearSelection();
        } else {
            const ZKTextRange local = {std::max(range.start - paragraphStart, 0),
                                       std::min(range.end - paragraphStart, length)};
            const bool fromBefore = range.start < paragraphStart;
            const bool intoNext = range.end > paragraphStart + length;
            paragraph->setSelection(local, {.fromStart = fromBefore, .toEnd = intoNext});
        }
        paragraphStart += length + 1;
    }
}

// A caret is an empty selection. Taking the focus makes this the field that typing goes to.
void ZKField::setSelectionRange(int32_t start, int32_t end, ZKSelectionEffects effects)
{
    const int32_t length = getParagraphsOfPart(0).length();
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    if (effects.takeFocus && gZKInput.activeField != this) {
        if (ZKField* previous = gZKInput.activeField)
            previous->unselectText({.stopBeingActive = true});
        gZKInput.activeField = this;
        // Keys go to the card's focused control.
        if (ZKCard* card = isOpen() ? getCard() : nullptr; card && card->getFocusedControl() != this)
            card->setFocus(this);
    }
    if (m_selection)
        markSelection(*m_selection, Marking::Clear);
    m_selection = ZKTextRange{start, end};
    m_anchor = start;
    markSelection(*m_selection, Marking::Set);
    if (effects.redraw && isOpen())
        invalidateAll();
    // A script's selection shows its caret where it is, and in sight.
    if (effects.takeFocus && isOpen())
        updateCaret({.scrollIntoView = true, .setGoal = true});
}

void ZKField::unselectText(ZKUnselection how)
{
    setState(ZKFieldState::ExtendingSelection, false);
    if (how.releasePrimary && gZKInput.activeField == this)
        emptyPrimarySelection();
    hideCaret();
    if (m_selection) {
        // A list's hilited lines stay when it is no longer the selection: they are the list's choice.
        if (!isList())
            markSelection(*m_selection, Marking::Clear);
        m_selection.reset();
        if (isOpen())
            invalidateAll();
    }
    if (how.stopBeingActive && gZKInput.activeField == this)
        gZKInput.activeField = nullptr;
}
