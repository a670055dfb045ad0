// Editing a background in place and ungrouping, which are not built yet, and new stacks made from copies.
#include "object/dispatch.h"
#include "object/stack_protection.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/names.h"
#include "support/unavailable.h"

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

bool ZKStack::ungroup(ZKGroup*)
{
    return ZKUnavailable("ungrouping");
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
