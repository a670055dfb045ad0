// Editing a background in place, ungrouping, and new stacks made from copies, which are not built yet.
#include "stack/group.h"
#include "stack/stack.h"
#include "support/unavailable.h"

namespace {

constexpr const char* kEditing = "editing backgrounds";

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
    ZKUnavailable("copying stacks");
    return nullptr;
}
