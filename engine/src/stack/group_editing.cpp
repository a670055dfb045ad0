// Editing a background in place, which is not built yet, ungrouping, and new stacks made from copies.
#include "object/dispatch.h"
#include "object/selection_list.h"
#include "object/stack_protection.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/names.h"
#include "support/unavailable.h"

#include <cstdio>

namespace {

constexpr const char* kEditing = "editing backgrounds";
// How far right and down of the default stack a copy is placed, so that it does not hide the original.
constexpr int32_t kCopiedStackOffset = 32;

} // namespace

void ZKStack::startEditingGroup(ZKGroup*)
{
    ZKUnavailable(kEditing);
}

void ZKStack::stopEditingGroup()
{
    if (m_editedGroup)
        ZKUnavailable(kEditing);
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
    size_t at = m_controls.indexOf(group).value_or(m_controls.size());
    for (ZKControl* control : controls)
        placeUngroupedControl(*card, *control);
    m_controls.remove(group);
    for (size_t i = 0; i < controls.size(); ++i)
        m_controls.insert(at + i, controls[i]);
    noteControlsChanged();

    // The next group made reuses this one, which its stack still owns.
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
    ZKObjectHandle handle(copy);
    copy->sendMessage(kZKNameNewStack);
    return handle.getAs<ZKStack>();
}
