// The entry of a combo box: a field of the button's own, in which the user types a choice or sees the one made in
// the list. It exists only while the button is open; the label keeps its text in between.
#include "controls/button/button.h"

#include "controls/field/field.h"
#include "foundation/string.h"
#include "object/undo_list.h"
#include "render/theme.h"
#include "runloop/input_globals.h"

namespace {

// The Macintosh look leaves this much more room beside the arrows.
constexpr int32_t kMacArrowGap = 5;

} // namespace

void ZKButton::createEntryField()
{
    if (m_entryField || !isOpen() || !isMenu(ZKMenuMode::ComboBox))
        return;
    m_entryField = std::make_unique<ZKField>();
    m_entryField->attachToButton(*this, m_label);
    if (isDisabled())
        m_entryField->setFlag(ZKObjectFlag::Disabled, true);
    m_entryField->open();
    placeEntryField();
}

void ZKButton::refreshLabelFromEntryField()
{
    if (!m_entryField)
        return;
    m_label = m_entryField->getParagraphsOfPart(0).text();
    setFlag(ZKButtonFlag::HasLabel, !ZKStringIsEmpty(m_label));
}

void ZKButton::takeEntryFieldText()
{
    if (!m_entryField)
        return;
    refreshLabelFromEntryField();
    std::unique_ptr<ZKField> field = std::move(m_entryField);
    // What was typed can no longer be undone in a field that is going away.
    gZKUndo.removeObject(field.get());
    while (field->isOpen())
        field->close();
    // A handler of the field may still be running, so it goes with the objects deleted after this event.
    field->setOwner(nullptr);
    field.release()->scheduleDeletion();
}

void ZKButton::placeEntryField()
{
    if (!m_entryField)
        return;
    ZKRectangle area = m_rect;
    if (ZKTheme* theme = ZKThemeForWidget(ZKWidgetType::ComboBox)) {
        ZKWidgetInfo widget{.type = ZKWidgetType::ComboBox, .part = ZKWidgetPart::ComboText, .object = this};
        theme->getWidgetRect(widget, ZKThemeMetric::PartRect, m_rect, area);
    } else {
        area = ZKRectangleInset(m_rect, borderWidth());
        int32_t arrow = m_rect.height + (ZKLookIsEmulatedMacintosh() ? kMacArrowGap : 0);
        area.width = static_cast<uint16_t>(std::max(0, area.width - arrow));
    }
    m_entryField->applyRect(area);
}

bool ZKButton::isInEntryField(int16_t x, int16_t y) const
{
    return m_entryField && ZKRectangleContainsPoint(m_entryField->rect(), x, y);
}

// Typing goes to the entry while the button has the focus; the caret waits after the text.
void ZKButton::focusEntryField()
{
    ZKField* field = m_entryField.get();
    int32_t start = 0;
    int32_t end = 0;
    const bool hadSelection = field->getSelectionRange(start, end);
    field->gainKeyboardFocus();
    // The field's "openField" handler may have taken the entry away.
    if (m_entryField.get() != field || hadSelection)
        return;
    end = field->getParagraphsOfPart(0).length();
    field->setSelectionRange(end, end, {.redraw = true});
}

// The list of a combo box takes the selection while it is open; as it closes, typing goes back to the entry, after
// its text.
void ZKButton::restoreEntryCaret()
{
    ZKField* field = m_entryField.get();
    if (!field || !hasState(ZKObjectState::Focused))
        return;
    if (ZKField* previous = gZKInput.activeField; previous && previous != field)
        previous->unselectText({.stopBeingActive = true});
    gZKInput.activeField = field;
    int32_t end = field->getParagraphsOfPart(0).length();
    field->setSelectionRange(end, end, {.redraw = true});
}
