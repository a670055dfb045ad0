// A group with radio behaviour keeps one of its radio buttons hilited on each card.
#include "controls/button/button.h"
#include "stack/group.h"

void ZKGroup::radioSelect(uint32_t cardId, ZKControl* control)
{
    ZKButton* chosen = ZKAsButton(control);
    if (!hasFlag(ZKGroupFlag::RadioBehavior) || !chosen || chosen->kind() != ZKButtonKind::RadioButton)
        return;
    // A press counts only while the pointer is still over the button: one dragged off it chooses nothing.
    const bool pressedHere = chosen->hasState(ZKButtonState::Pressed) &&
                             ZKRectangleContainsPoint(chosen->rect(), m_mousePosition.x, m_mousePosition.y);
    if (chosen->getCardHilite(cardId) != ZKHilite::On && !pressedHere)
        return;
    for (ZKControl* child : std::vector<ZKControl*>(m_children.begin(), m_children.end())) {
        ZKButton* other = ZKAsButton(child);
        if (other && other != chosen && other->kind() == ZKButtonKind::RadioButton)
            other->setHiliteForCard(cardId, ZKHilite::Off);
    }
}

// Any of the group's buttons counts, but not the one being pressed, whose hilite shows only the press.
ZKButton* ZKGroup::getHilitedButton(uint32_t cardId) const
{
    const ZKControl* pressed = m_mousePressed ? mouseChild() : nullptr;
    for (ZKControl* child : m_children) {
        ZKButton* button = ZKAsButton(child);
        if (button && button != pressed && button->getCardHilite(cardId) == ZKHilite::On)
            return button;
    }
    return nullptr;
}
