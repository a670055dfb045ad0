// Editing a background in place, ungrouping, and new stacks made from copies.
#include "lang/execution_context.h"
#include "object/dispatch.h"
#include "object/selection_list.h"
#include "render/redraw.h"
#include "runloop/display_connection.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/tool.h"
#include "stack_file/stack_protection.h"
#include "support/names.h"
#include "support/text_bridge.h"

#include <cstdio>

namespace {

// Swaps the stack's own lists of controls and cards for those of one group while it is edited, and
// puts them back afterwards. startEditingGroup parks the lists and the current card in the m_saved
// fields and opens a temporary card on the group's children; stopEditingGroup returns the children
// to the group and the saved lists to the stack. A set m_editedGroup marks that state, and clone
// ends it before it copies, so that the copy is made from the full lists. ungroup instead
// dissolves the group and hands its children to the card.
constexpr const char* kEditingCardScript =
    "This is not the card script, and all changes to this script\nwill be discarded when you stop editing this "
    "background.";
// How far right and down of the default stack a copy is placed, so that it does not hide the original.
constexpr int32_t kCopiedStackOffset = 32;

} // namespace

// Editing a background shows its controls alone, on a card made for the purpose, whose script is thrown away.
void ZKStack::startEditingGroup(ZKGroup* group)
{
    if (!isOpen() || !group || group->getStack() != this || group == m_editedGroup)
        return;
    if (m_editedGroup) {
        stopEditingGroup();
    } else {
        gZKSelection.clear(true);
        loseKeyboardFocus();
    }
    ZKCard* current = m_currentCard;
    // Ending the previous edit or dropping the focus can run handlers, so the state is looked at
    // again before anything is moved.
    if (!current || m_editedGroup)
        return;
    current->close();
    gZKDisplay->cancelMessages(current);

    m_editedGroup = group;
    m_savedControls = std::move(m_controls);
    m_savedCurrentCard = current;
    m_savedCards = std::move(m_cards);
    // The temporary card takes the current card's id below, so the id must not stay cached for the
    // card that is put aside.
    uncacheObjectId(current);
    m_controls = ZKObjectList<ZKControl>(group->takeChildren());
    noteControlsChanged();

    auto* card = new ZKCard();
    card->setOwner(this);
    card->storeId(current->id());
    m_cards.append(card);
    m_currentCard = card;
    ZKExecutionContext scratch;
    card->setScript(scratch, ZKStringFromNative(kEditingCardScript));
    for (ZKControl* control : m_controls)
        card->addControl(control);
    card->open();
    updateCardRect();
    showEditingChange();
}

void ZKStack::stopEditingGroup()
{
    ZKGroup* group = m_editedGroup;
    if (!group)
        return;
    gZKSelection.clear(true);
    ZKCard* card = m_currentCard;
    card->close();

    // The card's layer order is the group's new one; a control that left the card leaves the group too.
    std::vector<ZKControl*> children;
    // Taking the control out of m_controls is also the test: one that the stack does not hold is
    // skipped, and none ends up in both lists.
    for (const ZKControlRef& reference : card->controls()) {
        ZKControl* control = reference.getObject();
        if (control && m_controls.remove(control)) {
            control->setOwner(group);
            children.push_back(control);
        }
    }
    group->setChildren(std::move(children));
    group->computeBounds();

    // Other cards made during the edit are kept; the temporary one is left out of the saved list.
    for (ZKCard* temporary : m_cards.release()) {
        if (temporary != card)
            m_savedCards.append(temporary);
    }
    m_controls = std::move(m_savedControls);
    m_cards = std::move(m_savedCards);
    m_currentCard = m_savedCurrentCard;
    m_savedCurrentCard = nullptr;
    m_editedGroup = nullptr;
    noteControlsChanged();
    // The restored card has the same id, which must no longer lead to the temporary one.
    uncacheObjectId(card);

    m_currentCard->open();
    updateCardRect();
    card->scheduleDeletion();
    gainKeyboardFocus();
    showEditingChange();
    if (getCurrentTool() == ZKTool::Pointer && m_mode == ZKWindowMode::TopLevel && isSelectable())
        gZKSelection.add(group);
}

void ZKStack::showEditingChange()
{
    if (isOpen() && isVisible(false)) {
        for (ZKControl* control : m_controls)
            control->markLayerStale();
        dirtyAll();
    }
    invalidateTitle();
    ZKRedrawScheduleUpdate();
}

bool ZKStack::ungroup(ZKGroup* group)
{
    gZKSelection.clear(true);
    ZKCard* card = currentCard();
    if (!card || group->getStack() != this || !card->findControlNode(group))
        return false;

    // The group stops being anyone's: no other card may keep showing it.
    group->recordLayer();
    for (ZKCard* other : permanentCards().items()) {
        if (other != card)
            other->removeControl(group);
    }
    if (!card->removeControl(group))
        return false;

    std::vector<ZKControl*> controls = group->takeChildren();
    // The children take the group's place in the layers: with A, G, B and the children x, y, the
    // index is 1, and after G is removed the inserts at 1 and 2 give A, x, y, B. If the group is
    // not in the list, they go to the end.
    size_t at = m_controls.indexOf(group).value_or(m_controls.size());
    for (ZKControl* control : controls)
        placeUngroupedControl(*card, *control);
    m_controls.remove(group);
    for (size_t i = 0; i < controls.size(); ++i)
        m_controls.insert(at + i, controls[i]);
    noteControlsChanged();

    // The next group made reuses this one, which its stack still owns.
    uncacheObjectId(group);
    group->setOwner(this);
    ZKSpareGroupsAdd(group);
    if (isOpen() && isVisible(false))
        dirtyAll();

    for (const ZKObjectHandle& control : ZKHandlesOf(controls)) {
        if (control)
            gZKSelection.add(control.get());
    }
    return true;
}

void ZKStack::placeUngroupedControl(ZKCard& card, ZKControl& control)
{
    // The control is uncached first and is not yet back in the stack's list, so that a hit below
    // means another object with the same id. The control then gets a new one.
    uncacheObjectId(&control);
    if (findObjectById(control.getType(), control.id())) {
        std::fprintf(stderr, "ERROR: found duplicate id %u\n", control.id());
        control.storeId(allocateId());
    }
    control.setOwner(card.isOpen() ? static_cast<ZKObject*>(&card) : this);
    control.markLayerStale();
    card.addControl(&control);
}

ZKStack* ZKStack::clone()
{
    stopEditingGroup();
    ZKStack* copy = ZKStackCreateCopy(*this);
    copy->setOwner(gZKDispatch->ownerForMainStack());
    gZKDispatch->appendStack(copy);

    bool keepsPosition = this == gZKStacks.templateStack && (m_rect.x != 0 || m_rect.y != 0);
    if (!keepsPosition && gZKStacks.defaultStack) {
        ZKRectangle rect = ZKRectangleCenter(gZKStacks.defaultStack->rect(), copy->rect());
        copy->setRect(ZKRectangleOffset(rect, kCopiedStackOffset, kCopiedStackOffset));
    }
    // The message runs handlers that may delete the copy, in which case the result is null.
    ZKObjectHandle handle(copy);
    copy->sendMessage(kZKNameNewStack);
    return handle.getAs<ZKStack>();
}
