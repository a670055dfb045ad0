// Input-method composition: the text being composed stands in the field, underlined, until the input method commits
// it or takes it back. It is not an edit of its own: only the committed text is typed, with its undo step.
#include "controls/field/field.h"

#include "controls/field/field_editing_globals.h"
#include "render/graphics_context.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "text/layout/paragraph_layout.h"
#include "text/text_drawing.h"

namespace {

constexpr int32_t kThinUnderline = 1;
constexpr int32_t kHeavyUnderline = 2;

bool isComposingIn(const ZKField& field)
{
    return gZKFieldEditing.composing && gZKInput.activeField == &field;
}

void clearComposition()
{
    gZKFieldEditing.composing = false;
    gZKFieldEditing.compositionLength = 0;
    gZKFieldEditing.compositionCaret = 0;
    gZKFieldEditing.conversionStart = 0;
    gZKFieldEditing.conversionLength = 0;
}

} // namespace

void ZKField::startComposition()
{
    if (gZKFieldEditing.composing)
        return;
    gZKFieldEditing.composing = true;
    gZKFieldEditing.compositionStart = m_selection ? m_selection->start : 0;
    gZKFieldEditing.compositionLength = 0;
    gZKFieldEditing.compositionCaret = 0;
}

void ZKField::stopComposition(ZKCompositionEnd end)
{
    if (!isComposingIn(*this))
        return;
    if (end.tellPlatform && gZKDisplay)
        gZKDisplay->clearIME(getWindow());
    if (!end.keepText) {
        hideCaret();
        deleteComposedText();
        updateCaret({.setGoal = true});
    }
    clearComposition();
    invalidateAll();
}

void ZKField::deleteComposedText()
{
    const int32_t start = gZKFieldEditing.compositionStart;
    const int32_t length = gZKFieldEditing.compositionLength;
    gZKFieldEditing.compositionLength = 0;
    gZKFieldEditing.compositionCaret = 0;
    if (length <= 0)
        return;
    setRangeText(0, start, start + length, kZKEmptyString, ZKUndoSteps::Keep);
    setState(ZKFieldState::TextChanged, true);
    setSelectionRange(start, start, {.redraw = true});
}

// Typing while composing replaces what is composed, and records nothing.
void ZKField::insertComposedText(ZKStringRef text)
{
    if (m_selection && !m_selection->isEmpty())
        deleteRange(m_selection->start, m_selection->end);
    deleteComposedText();
    const int32_t start = m_selection ? m_selection->start : 0;
    setRangeText(0, start, start, text, ZKUndoSteps::Keep);
    const int32_t length = static_cast<int32_t>(ZKStringGetLength(text));
    gZKFieldEditing.compositionStart = start;
    gZKFieldEditing.compositionLength = length;
    gZKFieldEditing.compositionCaret = length;
    setState(ZKFieldState::TextChanged, true);
    setSelectionRange(start + length, start + length, {.redraw = true});
    updateCaret({.scrollIntoView = true, .setGoal = true});
}

void ZKField::setCompositionCursor(uint32_t offset)
{
    if (!isComposingIn(*this))
        return;
    gZKFieldEditing.compositionCaret = std::min(static_cast<int32_t>(offset), gZKFieldEditing.compositionLength);
}

void ZKField::setCompositionConversion(int32_t start, int32_t length)
{
    if (!isComposingIn(*this))
        return;
    gZKFieldEditing.conversionStart = start;
    gZKFieldEditing.conversionLength = length;
    invalidateAll();
}

bool ZKField::getCompositionRange(int32_t& start, int32_t& end) const
{
    if (!isComposingIn(*this))
        return false;
    start = gZKFieldEditing.compositionStart;
    end = start + gZKFieldEditing.compositionLength;
    return true;
}

// An index of -1 is the composition's caret; without composed text, the caret of the selection.
bool ZKField::getCompositionRect(ZKRectangle& rect, int32_t index)
{
    if (!isComposingIn(*this) || index > gZKFieldEditing.compositionLength)
        return false;
    int32_t at = caretIndex();
    if (gZKFieldEditing.compositionLength > 0)
        at = gZKFieldEditing.compositionStart + (index < 0 ? gZKFieldEditing.compositionCaret : index);
    rect = caretRectOnCard(at);
    return true;
}

// The input method asks where a range of the text stands, to put its window beside it.
bool ZKField::getRectOfRange(int32_t& start, int32_t& end, ZKRectangle& rect)
{
    if (!isOpen())
        return false;
    ensureLayout();
    const ZKTextPosition at = text().findParagraphAt(start);
    if (!at.paragraph)
        return false;
    const int32_t offset = text().startOf(*at.paragraph);
    const ZKTextRange line = at.paragraph->getLineAt(at.index).range;
    // The input method may ask of a range that the text no longer reaches, when a script has just changed it.
    start = std::clamp(start, offset + line.start, offset + line.end);
    end = std::clamp(end, start, offset + line.end);
    const ZKRectangle first = caretRectOnCard(start);
    const ZKRectangle last = caretRectOnCard(end);
    rect = ZKRectangleMake(first.x, first.y, std::max(last.x - first.x, 1), first.height);
    return true;
}

// The marks that a paragraph draws for the composition, in its own indices.
void ZKField::fillCompositionMarks(const ZKParagraph& paragraph, ZKParagraphMarks& marks)
{
    if (!isComposingIn(*this) || gZKFieldEditing.compositionLength <= 0)
        return;
    const int32_t offset = text().startOf(paragraph);
    const int32_t start = gZKFieldEditing.compositionStart - offset;
    marks.composition = {start, start + gZKFieldEditing.compositionLength};
    if (gZKFieldEditing.conversionLength > 0) {
        const int32_t conversion = start + gZKFieldEditing.conversionStart;
        marks.conversion = {conversion, conversion + gZKFieldEditing.conversionLength};
    }
}

// The composed text is underlined, and the clause being converted more heavily, line by line under the text.
void ZKField::drawComposition(ZKGraphicsContext& context)
{
    if (!isComposingIn(*this) || gZKFieldEditing.compositionLength <= 0)
        return;
    const int32_t start = gZKFieldEditing.compositionStart;
    const int32_t end = start + gZKFieldEditing.compositionLength;
    const int32_t conversion = start + gZKFieldEditing.conversionStart;
    const ZKTextRange heavy = {conversion, conversion + gZKFieldEditing.conversionLength};
    setForegroundForDrawing(context, ZKColorSlot::Foreground);
    for (int32_t from = start; from < end;) {
        int32_t to = end;
        ZKRectangle rect;
        if (!getRectOfRange(from, to, rect) || to <= from)
            return;
        const bool isHeavy = heavy.start < to && from < heavy.end;
        const int32_t thickness = isHeavy ? kHeavyUnderline : kThinUnderline;
        context.fillRect(ZKRectangleMake(rect.x, rect.bottom() - thickness, rect.width, thickness));
        from = to;
    }
}
