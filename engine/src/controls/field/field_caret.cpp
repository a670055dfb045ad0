// The insertion caret: where it stands on the card, keeping it in sight, and its blinking. Only the field that has
// the keyboard focus shows one, and only while nothing is selected.
#include "controls/field/field.h"

#include "controls/field/field_editing_globals.h"
#include "graphics/blend/ink.h"
#include "object/dispatch.h"
#include "render/appearance_globals.h"
#include "render/graphics_context.h"
#include "render/theme.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "support/names.h"

namespace {

// The caret reaches a little above and below the line's text.
constexpr int32_t kCaretOutset = 1;

} // namespace

// From the card to the paragraphs' own coordinates and back: the paragraphs stand one under the other from 0.
int32_t ZKField::textYOfCardY(int32_t y) const
{
    return y - getTextTop() - m_margins.top + m_vScroll;
}

int32_t ZKField::indexAtCardPoint(int32_t x, int32_t cardY)
{
    ensureLayout();
    const int32_t y = textYOfCardY(cardY);
    if (text().empty() || y < 0)
        return 0;
    if (y >= text().height())
        return text().length();
    ZKParagraph* paragraph = text().atY(y);
    const int32_t top = text().yOf(*paragraph);
    return text().startOf(*paragraph) + paragraph->getIndexAtPoint(x - getTextLeft(), y - top);
}

ZKRectangle ZKField::caretRectOnCard(int32_t index)
{
    ensureLayout();
    const ZKTextPosition at = text().findParagraphAt(index);
    if (!at.paragraph)
        return ZKRectangleMake(getTextLeft(), getTextTop() + m_margins.top, 1, std::max<int32_t>(m_fixedLineHeight, 1));
    const ZKRectangle32 caret = at.paragraph->getCaretRect(at.index);
    const int32_t top = getTextTop() + getParagraphY(*at.paragraph);
    return ZKRectangleMake(getTextLeft() + caret.x, top + caret.y - kCaretOutset, 1, caret.height + 2 * kCaretOutset);
}

ZKPoint ZKField::charLocationOnCard(int32_t index)
{
    ensureLayout();
    const ZKTextPosition at = text().findParagraphAt(index);
    if (!at.paragraph)
        return ZKPointMake(getTextLeft(), getTextTop() + m_margins.top);
    const ZKCharLocation location = at.paragraph->getCharLocation(at.index);
    return ZKPointMake(getTextLeft() + int32_t(location.x), getTextTop() + getParagraphY(*at.paragraph) + location.y);
}

// Where typing goes: the caret of the composition while there is one.
int32_t ZKField::insertionIndex() const
{
    if (gZKFieldEditing.composing && gZKInput.activeField == this)
        return gZKFieldEditing.compositionStart + gZKFieldEditing.compositionCaret;
    return caretIndex();
}

void ZKField::scrollIndexIntoView(int32_t index)
{
    const ZKRectangle caret = caretRectOnCard(index);
    const ZKRectangle text = getTextRect();
    bool scrolled = false;
    if (caret.y <= text.y)
        scrolled |= !setVScroll(caret.y - text.y - 1, ZKScrollRedraw::Now);
    else if (caret.bottom() > text.bottom())
        scrolled |= !setVScroll(caret.bottom() - text.bottom(), ZKScrollRedraw::Now);
    if (!isList()) {
        const int32_t left = text.x + m_margins.left;
        const int32_t right = text.right() - m_margins.right;
        if (caret.x < left)
            scrolled |= !setHScroll(caret.x - left, ZKScrollRedraw::Now);
        else if (caret.right() > right)
            scrolled |= !setHScroll(caret.right() - right, ZKScrollRedraw::Now);
    }
    if (scrolled)
        updateScrollbars(true);
}

void ZKField::updateCaret(ZKCaretUpdate how)
{
    if (!isOpen() || !m_selection)
        return;
    const int32_t index = insertionIndex();
    if (how.scrollIntoView)
        scrollIndexIntoView(index);
    const ZKRectangle caret = isList() ? currentLineRect(index) : caretRectOnCard(index);
    if (how.setGoal)
        gZKFieldEditing.goalX = caret.x - getTextLeft();
    const bool hovered = hasState(ZKControlState::AcceptsDrop);
    const bool shows = (hasState(ZKObjectState::Focused) || hovered) && (!isLocked() || hovered || isList()) &&
                       (hovered || isList() || m_selection->isEmpty());
    const ZKRectangle shown = ZKRectangleIntersect(caret, getTextRect());
    if (!shows || shown.isEmpty())
        return hideCaret();
    if (gZKFieldEditing.caretField && gZKFieldEditing.caretField != this)
        gZKFieldEditing.caretField->hideCaret();
    if (gZKFieldEditing.caretField == this)
        invalidateRect(gZKFieldEditing.caret);
    gZKFieldEditing.caretField = this;
    gZKFieldEditing.caret = shown;
    gZKFieldEditing.caretColor = colorAtCaret(index);
    gZKFieldEditing.caretVisible = true;
    invalidateRect(shown);
    // The window may not have existed when the field took the focus.
    if (!hovered && gZKDisplay)
        gZKDisplay->activateIME(true);
}

void ZKField::hideCaret()
{
    if (gZKFieldEditing.caretField != this)
        return;
    gZKFieldEditing.caretField = nullptr;
    if (isOpen())
        invalidateRect(gZKFieldEditing.caret);
}

// The colour that text typed at the index would take, when it is not the field's.
std::optional<ZKColor> ZKField::colorAtCaret(int32_t index)
{
    const ZKTextPosition at = text().findParagraphAt(index);
    if (!at.paragraph || isList())
        return std::nullopt;
    return at.paragraph->findBlockAt(at.index, ZKBoundaryBlock::CaretSide).style().foreColor;
}

// A list's caret is the outline of its current line, across the text.
ZKRectangle ZKField::currentLineRect(int32_t index)
{
    const ZKRectangle caret = caretRectOnCard(index);
    const ZKRectangle text = ZKRectangleInset(getTextRect(), 1);
    return ZKRectangleMake(text.x, caret.y, text.width, caret.height);
}

// In the text's own colour, over the text.
void ZKField::drawCaret(ZKGraphicsContext& context)
{
    if (gZKFieldEditing.caretField != this || !gZKFieldEditing.caretVisible)
        return;
    setForegroundForDrawing(context, ZKColorSlot::Foreground);
    if (gZKFieldEditing.caretColor)
        context.setForeground(*gZKFieldEditing.caretColor);
    if (isList())
        return drawListOutline(context);
    // The caret's rectangle reaches a pixel beyond the paragraph's caret above and below, for scrolling and redraw;
    // the line drawn is the paragraph's caret less its last pixel.
    const ZKRectangle& caret = gZKFieldEditing.caret;
    context.fillRect(ZKRectangleMake(caret.x, caret.y + kCaretOutset, caret.width,
                                     std::max(caret.height - 2 * kCaretOutset - 1, 1)));
}

// The native look shows a list's current line by its hilite alone, and so does a button's menu; an empty line has
// nothing to outline.
bool ZKField::showsListOutline() const
{
    if (hasState(ZKFieldState::MenuField) || gZKAppearance.lookAndFeel == ZKLookAndFeel::Macintosh)
        return false;
    if (const ZKTheme* theme = gZKAppearance.theme; theme && (theme->getThemeFamilyId() == ZKLookAndFeel::Macintosh ||
                                                              theme->getThemeId() == ZKThemeId::NativeToolkit))
        return false;
    const ZKParagraph* line = m_paragraphs.findParagraphAt(caretIndex()).paragraph;
    return line && line->length() != 0;
}

// Windows 95 dots the outline and inverts what lies under it, so that it shows on the hilite as on the text.
void ZKField::drawListOutline(ZKGraphicsContext& context) const
{
    if (!showsListOutline())
        return;
    if (gZKAppearance.lookAndFeel != ZKLookAndFeel::Windows95)
        return drawBorderOutline(context, gZKFieldEditing.caret, 1, ZKColorSlot::Foreground);
    constexpr uint8_t kDots[] = {1, 1};
    const ZKInk ink = context.getInk();
    const ZKLineAttributes line = context.getLineAttributes();
    context.setInk(ZKInk::SrcXor);
    context.setForeground(context.getWhite());
    context.setLineAttributes({.style = ZKLineStyle::Dashed});
    context.setDashes(0, kDots);
    context.drawRect(gZKFieldEditing.caret, ZKShapeInset::HalfLine);
    context.setDashes(0, {});
    context.setLineAttributes(line);
    context.setInk(ink);
}

// The blink: the caret shows and hides at the blink rate while the field has the focus.
void ZKField::blinkCaret()
{
    if (!isOpen() || !hasState(ZKObjectState::Focused))
        return;
    if (!hasState(ZKControlState::AcceptsDrop) && gZKFieldEditing.caretField == this) {
        gZKFieldEditing.caretVisible = !gZKFieldEditing.caretVisible;
        invalidateRect(gZKFieldEditing.caret);
    }
    if (gZKDisplay)
        gZKDisplay->addTimer(this, kZKNameInternal, std::max<uint16_t>(gZKInputSettings.blinkRate, 1));
}

// Focus

void ZKField::gainKeyboardFocus()
{
    if (!isOpen() || hasState(ZKObjectState::Focused) || !hasFlag(ZKObjectFlag::TraversalOn))
        return;
    ZKObjectPin pin(this);
    setState(ZKObjectState::Focused, true);
    setState(ZKFieldState::TextChanged, false);
    if (gZKInput.activeField != this) {
        if (ZKField* previous = gZKInput.activeField)
            previous->unselectText({.stopBeingActive = true});
        gZKInput.activeField = this;
    }
    if (gZKInput.foundField == this)
        clearFound();
    invalidateAll();
    if (isList()) {
        // The hilited lines stay; without one the first line takes the hilite, unless clicks toggle hilites or the
        // list is one empty line.
        int32_t start = 0;
        int32_t end = 0;
        if (!m_selection && getSelectionRange(start, end)) {
            m_selection = ZKTextRange{start, end};
            m_anchor = start;
        } else if (!m_selection && !hasFlag(ZKFieldFlag::ToggleHilites) && !holdsOneEmptyParagraph()) {
            setSelectionRange(0, 0, {.redraw = true});
        }
        updateCaret({});
        sendMessage(kZKNameFocusIn);
        return;
    }
    if (gZKDisplay)
        gZKDisplay->addTimer(this, kZKNameInternal, std::max<uint16_t>(gZKInputSettings.blinkRate, 1));
    const bool byClick = hasState(ZKFieldState::FocusByClick);
    if (!byClick && hasFlag(ZKFieldFlag::AutoTab))
        setSelectionRange(0, text().length(), {.redraw = true});
    else if (!m_selection)
        setSelectionRange(0, 0, {.redraw = true});
    sendMessage(isLocked() ? kZKNameFocusIn : kZKNameOpenField);
    updateCaret({.setGoal = true});
    if (!isLocked() && gZKDisplay)
        gZKDisplay->activateIME(true);
}

// An editable field says whether its text changed while it had the focus.
void ZKField::loseKeyboardFocus()
{
    if (!hasState(ZKObjectState::Focused))
        return;
    ZKObjectPin pin(this);
    stopComposition({.tellPlatform = true});
    if (gZKDisplay && !isLocked())
        gZKDisplay->activateIME(false);
    setState(ZKObjectState::Focused, false);
    invalidateAll();
    if (isList() && gZKInput.activeField == this)
        unselectText({.stopBeingActive = true});
    hideCaret();
    if (isLocked() || isList()) {
        sendMessage(kZKNameFocusOut);
    } else {
        if (gZKDisplay)
            gZKDisplay->cancelMessages(this, kZKNameInternal);
        sendMessage(hasState(ZKFieldState::TextChanged) ? kZKNameCloseField : kZKNameExitField);
    }
    if (gZKInput.activeField == this && !hasState(ZKObjectState::Focused) && (!m_selection || m_selection->isEmpty()))
        gZKInput.activeField = nullptr;
}
