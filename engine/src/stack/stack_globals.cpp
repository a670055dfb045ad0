// The templates that new stacks, cards and groups copy, the tooltip, and the groups kept for reuse.
#include "stack/stack_globals.h"

#include "desktop/tooltip.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/recent_cards.h"
#include "stack/stack_list.h"
#include "stack/visual_effect.h"
#include "stack_file/stack_protection.h"

#include <memory>
#include <vector>

namespace {

// Newest last. Owned.
std::vector<ZKGroup*> spareGroups;

template <typename Object>
void replaceTemplate(Object*& slot, Object* fresh)
{
    delete std::exchange(slot, fresh);
}

} // namespace

void ZKStacksInitialize()
{
    ZKStackTemplateReset();
    ZKCardTemplateReset();
    ZKGroupTemplateReset();
    gZKStacks.tooltip = new ZKTooltip;
}

void ZKStacksFinalize()
{
    gZKRecentCards.clear();
    gZKPushedCards.clear();
    gZKQueuedEffects.clear();
    for (ZKGroup* group : std::exchange(spareGroups, {}))
        delete group;
    replaceTemplate(gZKStacks.templateGroup, static_cast<ZKGroup*>(nullptr));
    replaceTemplate(gZKStacks.templateCard, static_cast<ZKCard*>(nullptr));
    replaceTemplate(gZKStacks.templateStack, static_cast<ZKStack*>(nullptr));
    replaceTemplate(gZKStacks.tooltip, static_cast<ZKTooltip*>(nullptr));
}

void ZKStackTemplateReset()
{
    replaceTemplate(gZKStacks.templateStack, ZKStackCreate());
}

void ZKCardTemplateReset()
{
    replaceTemplate(gZKStacks.templateCard, new ZKCard);
}

void ZKGroupTemplateReset()
{
    replaceTemplate(gZKStacks.templateGroup, new ZKGroup);
}

void ZKSpareGroupsAdd(ZKGroup* group)
{
    spareGroups.push_back(group);
}

ZKGroup* ZKSpareGroupsTake()
{
    if (spareGroups.empty())
        return nullptr;
    ZKGroup* group = spareGroups.back();
    spareGroups.pop_back();
    return group;
}

// A spare group must not keep a stack that is going away as its owner.
void ZKSpareGroupsForgetStack(const ZKStack* stack)
{
    for (ZKGroup* group : spareGroups) {
        if (group->owner() && group->getStack() == stack)
            group->setOwner(nullptr);
    }
}
