// Where controls sit in the object tree: making and dissolving groups, showing a background group on more cards or
// fewer, and moving a control in the layer order of its card, or into another owner on that card.
#include "exec/objects/object_layering.h"

#include "lang/execution_context.h"
#include "object/selection_list.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/exec_errors.h"

#include <algorithm>

namespace {

// Groups and ungroups controls, shows background groups on cards or takes them off, and changes
// the layer order. The relayer commands find a target and share one routine, which checks the
// operands and turns the relation into an owner and a sibling. It then reorders the control within
// one list or moves it between two. The card's list stands in where a control has no owner or
// belongs to the stack. A move between owners drops the focus first, and as handlers may run then,
// the objects are tested again before the tree changes.
bool isCardOrGroup(const ZKObject& object)
{
    return object.is(ZKObjectType::Card) || object.is(ZKObjectType::Group);
}

// Where a control goes: into `owner`, just below `sibling`, or on top without one.
struct Placement {
    ZKObject* owner = nullptr;
    ZKControl* sibling = nullptr;
};

// Finds the next control up in the list that holds this one. With A, B, C in the list, the answer
// is B for A and null for C, and null means on top.
ZKControl* controlAfter(ZKObject& owner, ZKControl& control, ZKCard& card)
{
    if (ZKGroup* group = ZKAsGroup(&owner)) {
        std::optional<size_t> at = group->children().indexOf(&control);
        return at ? group->children().at(*at + 1) : nullptr;
    }
    const std::vector<ZKControlRef>& controls = card.controls();
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an empty
    // list.
    for (size_t i = 0; i + 1 < controls.size(); ++i) {
        if (controls[i].getObject() == &control)
            return controls[i + 1].getObject();
    }
    return nullptr;
}

// The first in the list is the lowest layer, so it is the sibling to go below when a control is
// sent to the back. An empty container gives null, and the control becomes its only one.
ZKControl* firstChild(ZKObject& container, ZKCard& card)
{
    if (ZKGroup* group = ZKAsGroup(&container))
        return group->children().first();
    const std::vector<ZKControlRef>& controls = card.controls();
    return controls.empty() ? nullptr : controls.front().getObject();
}

Placement placementFor(ZKRelayerRelation relation, ZKObject& target, ZKCard& card)
{
    // A group shown on several cards can belong to the stack, which has no layer order of its own;
    // the order is then that of the card.
    ZKObject* targetOwner = target.owner() && !target.owner()->is(ZKObjectType::Stack) ? target.owner() : &card;
    switch (relation) {
    case ZKRelayerRelation::None:
    case ZKRelayerRelation::Before:
        return {targetOwner, static_cast<ZKControl*>(&target)};
    case ZKRelayerRelation::After:
        // Being after the target is expressed as being below the control that follows it. With A,
        // B, C, after A gives B as the sibling, and after C gives none, which means on top.
        return {targetOwner, controlAfter(*targetOwner, static_cast<ZKControl&>(target), card)};
    case ZKRelayerRelation::ToFront:
        return {&target, nullptr};
    case ZKRelayerRelation::ToBack:
        return {&target, firstChild(target, card)};
    }
    return {};
}

// Climbs while the owners are groups, starting with the owner itself, so a group is also refused
// as its own container. A card ends the climb, since it cannot lie inside a control.
bool isWithin(const ZKObject& owner, const ZKControl& source)
{
    for (const ZKObject* object = &owner; object && object->is(ZKObjectType::Group); object = object->owner()) {
        if (object == &source)
            return true;
    }
    return false;
}

void noteRelayered(ZKControl& source, ZKCard& card)
{
    source.markForListeners();
    source.layerChanged();
    // A new layer can change which control is under a pointer that has not moved. Where the
    // control covers that point, the move is replayed so that the card looks again.
    if (card.getStack() == gZKStacks.mouseStack &&
        ZKRectangleContainsPoint(source.rect(), gZKInput.mouse.x, gZKInput.mouse.y))
        card.handleMouseMove(gZKInput.mouse.x, gZKInput.mouse.y);
}

// Names the object whose list holds the control. The caller compares it with the placement's owner
// to tell a new layer from a new owner.
ZKObject* ownerAsList(ZKControl& control, ZKCard& card)
{
    ZKObject* owner = control.owner();
    return owner && !owner->is(ZKObjectType::Stack) ? owner : &card;
}

void moveBetweenOwners(ZKExecutionContext& context, ZKControl& source, Placement placement, ZKCard& card)
{
    ZKObjectHandle sourceHandle(&source);
    ZKObjectHandle ownerHandle(placement.owner);
    ZKObjectHandle siblingHandle(placement.sibling);
    ZKObjectHandle cardHandle(&card);
    bool hadMouse = card.getMouseControl() != nullptr;
    bool hadKeys = card.getFocusedControl() != nullptr;
    // Focus is dropped while the control is still in its old place, so that the messages go out
    // from a tree that is intact.
    if (hadMouse)
        card.loseMouseFocus();
    if (hadKeys)
        card.loseKeyboardFocus();

    // A focus handler may have deleted any of them.
    bool siblingStays = !placement.sibling || (siblingHandle && siblingHandle->owner() == ownerHandle.get()) ||
                        (siblingHandle && ownerHandle.get() == cardHandle.get());
    // The sibling must still be in the new owner, or the insertion would have no place to go. On a
    // card its existence is enough, as a shared group shown there may have the stack as its owner.
    if (sourceHandle && ownerHandle && cardHandle && (!placement.sibling || siblingHandle) && siblingStays) {
        ownerAsList(source, card)->removeChild(&source);
        placement.owner->insertChild(&source, placement.sibling);
        noteRelayered(source, card);
    } else {
        context.raiseError(ZKExecError::RelayerRequiredObjectsDisappearedWhileProcessing);
    }
    // From here on the card is used again, whether or not the move succeeded, so that focus taken
    // away above is given back after an error too.
    if (!cardHandle)
        return;
    if (hadKeys)
        card.gainKeyboardFocus();
    // The pointer may have gone to another stack while the handlers ran; the mouse focus is then
    // not brought back here.
    if (hadMouse && card.getStack() == gZKStacks.mouseStack)
        card.handleMouseMove(gZKInput.mouse.x, gZKInput.mouse.y);
}

// While a background is edited, the card that shows its controls takes the id of the card that was current.
ZKCard* cardOf(ZKObjectReference object)
{
    if (object.object->is(ZKObjectType::Card))
        return static_cast<ZKCard*>(object.object);
    ZKCard* card = object.object->getCard(object.part);
    ZKStack* stack = object.object->getStack();
    ZKCard* current = stack ? stack->currentCard() : nullptr;
    if (card && current && stack->isEditingGroup() && card->id() == current->id())
        return current;
    return card;
}

// Checks the operands; null when it raised the error.
ZKCard* relayerCard(ZKExecutionContext& context, ZKRelayerRelation relation, ZKObjectReference source,
                    ZKObjectReference target)
{
    ZKCard* card = cardOf(source);
    if (!source.object->isControl()) {
        context.raiseError(ZKExecError::RelayerSourceNotControl);
        return nullptr;
    }
    // To front and to back name the container itself, the other relations a control beside which
    // to go. The kind of target is checked accordingly, and placementFor relies on it when it
    // casts the target to a control.
    bool intoContainer = relation == ZKRelayerRelation::ToFront || relation == ZKRelayerRelation::ToBack;
    if (intoContainer && !isCardOrGroup(*target.object)) {
        context.raiseError(ZKExecError::RelayerTargetNotContainer);
        return nullptr;
    }
    if (!intoContainer && !target.object->isControl()) {
        context.raiseError(ZKExecError::RelayerTargetNotControl);
        return nullptr;
    }
    ZKCard* targetCard = target.object->is(ZKObjectType::Card) ? static_cast<ZKCard*>(target.object)
                                                               : target.object->getCard(target.part);
    // Sharing a stack is not enough: a control changes place only on the card where both are
    // shown.
    if (!card || source.object->getStack() != target.object->getStack() || targetCard != card) {
        context.raiseError(ZKExecError::RelayerSourceAndTargetNotOnSameCard);
        return nullptr;
    }
    return card;
}

bool liesOnCard(const ZKObject* object)
{
    const ZKObject* owner = object->owner();
    return owner && owner->is(ZKObjectType::Card);
}

bool isSharedGroup(ZKObject* object)
{
    const ZKGroup* group = ZKAsGroup(object);
    return group && group->isShared();
}

// Each check runs over all the objects before the next. Named controls are grouped only where they lie directly on
// a card, as a group's own controls do not: those are grouped by selecting them. A control named through a card that
// is not open lies on that card, which takes it as its owner as it is found.
std::optional<ZKExecError> obstacleToGroupingNamed(const std::vector<ZKObject*>& objects)
{
    if (!std::ranges::all_of(objects, liesOnCard))
        return ZKExecError::GroupObjectCannotBeGrouped;
    if (std::ranges::any_of(objects, isSharedGroup))
        return ZKExecError::GroupCannotGroupBackgroundOrSharedGroups;
    // The front object exists because the caller returns early on an empty list, and its owner is
    // a card because the first check has passed.
    const ZKObject* card = objects.front()->owner();
    if (!std::ranges::all_of(objects, [card](const ZKObject* object) { return object->owner() == card; }))
        return ZKExecError::ControlsDontHaveSameOwner;
    return std::nullopt;
}

} // namespace

void ZKInterfaceExecGroupControls(ZKExecutionContext& context, const std::vector<ZKObjectReference>& controls)
{
    std::vector<ZKObject*> objects;
    for (const ZKObjectReference& control : controls)
        objects.push_back(control.object);
    if (objects.empty())
        return;
    if (std::optional<ZKExecError> obstacle = obstacleToGroupingNamed(objects))
        return context.raiseError(*obstacle);
    // Taken out of the selection while they still lie directly on the card, so that it does not go
    // on holding controls which are now inside a group.
    for (ZKObject* object : objects)
        gZKSelection.remove(object);
    ZKGroupControls(std::move(objects));
}

void ZKInterfaceExecGroupSelection(ZKExecutionContext& context)
{
    // The command's line and column go along to groupSelection. On failure just the status is set
    // here, without an error code of this function's own.
    if (!gZKSelection.groupSelection(context.line(), context.column()))
        context.setStatus(ZKExecStatus::Error);
}

void ZKInterfaceExecUngroupObject(ZKExecutionContext& context, ZKGroup& group)
{
    // A group without a stack and one that its stack will not ungroup give the same error.
    ZKStack* stack = group.getStack();
    if (!stack || !stack->ungroup(&group))
        context.raiseError(ZKExecError::UngroupCantFindGroup);
}

void ZKInterfaceExecUngroupSelection(ZKExecutionContext& context)
{
    // Looks at the first selected object alone; further groups in the selection stay as they are.
    ZKGroup* group = ZKAsGroup(gZKSelection.getFirst());
    if (!group)
        return context.raiseError(ZKExecError::UngroupTargetNotGroup);
    ZKInterfaceExecUngroupObject(context, *group);
}

void ZKInterfaceExecPlaceGroupOnCard(ZKExecutionContext& context, ZKGroup& group, ZKCard& card)
{
    // A group nested in another group is refused, because it appears through its parent and cannot
    // be put on a card by itself.
    ZKObject* owner = group.owner();
    if (!owner || !(owner->is(ZKObjectType::Card) || owner->is(ZKObjectType::Stack)))
        return context.raiseError(ZKExecError::PlaceSourceNotGroupOrCannotBeUsed);
    // Also refuses a group the card already shows, so that it does not get into the card's list
    // twice.
    if (card.getStack() != group.getStack() || card.findControlNode(&group))
        return context.raiseError(ZKExecError::PlaceGroupNotInThisStackOrAlready);
    // The group is marked as a shared background before the card takes it, since from then on more
    // than one card can list the same object.
    group.setBackground(true);
    group.setFlag(ZKGroupFlag::Shared, true);
    card.addControl(&group);
}

void ZKInterfaceExecRemoveGroupFromCard(ZKExecutionContext& context, ZKObjectReference group, ZKCard& card)
{
    if (ZKAsGroup(group.object->owner()))
        return context.raiseError(ZKExecError::GroupCannotBeBackgroundOrShared);
    // Marked as shared before it leaves the card, so that the group counts as one that can exist
    // apart from this card. The object itself is not deleted here.
    static_cast<ZKGroup*>(group.object)->setFlag(ZKGroupFlag::Shared, true);
    card.removeControl(static_cast<ZKControl*>(group.object));
}

namespace {

// Before and after need a control as target, to front and to back a card or a group.
void ZKInterfaceRelayerControl(ZKExecutionContext& context, ZKRelayerRelation relation, ZKObjectReference source,
                               ZKObjectReference target)
{
    ZKCard* card = relayerCard(context, relation, source, target);
    if (!card)
        return;
    auto& control = static_cast<ZKControl&>(*source.object);
    Placement placement = placementFor(relation, *target.object, *card);
    // Comes before any change. It also catches a target inside the moving group, whose owner is
    // then that group or one within it.
    if (isWithin(*placement.owner, control))
        return context.raiseError(ZKExecError::RelayerCannotMoveControlIntoDescendent);
    // The control is already where it should be. With A, B, C, moving B after A gives B as its own
    // sibling, and so does sending A to the back.
    if (placement.sibling == &control)
        return;
    // Within one list a change of order is enough: no focus is dropped and no handles are needed.
    // Moves to another owner take the longer way below.
    if (ownerAsList(control, *card) == placement.owner) {
        placement.owner->relayer(&control, placement.sibling);
        noteRelayered(control, *card);
        return;
    }
    moveBetweenOwners(context, control, placement, *card);
}

} // namespace

void ZKInterfaceExecRelayer(ZKExecutionContext& context, ZKRelayerRelation relation, ZKObjectReference source,
                            uint32_t layer)
{
    // The layer number is looked up on the source's card, and the target takes over the source's
    // part, so that both lead to the same card.
    ZKCard* card = cardOf(source);
    ZKControl* target = card ? card->getControlByLayer(layer) : nullptr;
    if (!target)
        return context.raiseError(ZKExecError::RelayerCouldntResolveTargetObject);
    ZKInterfaceRelayerControl(context, relation, source, {target, source.part});
}

void ZKInterfaceExecRelayerRelativeToControl(ZKExecutionContext& context, ZKRelayerRelation relation,
                                             ZKObjectReference source, ZKObjectReference target)
{
    ZKInterfaceRelayerControl(context, relation, source, target);
}

void ZKInterfaceExecRelayerRelativeToOwner(ZKExecutionContext& context, ZKRelayerRelation relation,
                                           ZKObjectReference source)
{
    ZKObject* owner = source.object->owner();
    ZKCard* card = cardOf(source);
    // A control directly on a card, or a shared group belonging to the stack, is moved relative to
    // the card. Inside a group the group is the target: to front raises the control within it,
    // while before takes the control out and puts it just below the group.
    if (!owner || owner->is(ZKObjectType::Stack))
        owner = card;
    if (!owner)
        return context.raiseError(ZKExecError::RelayerCouldntResolveTargetObject);
    ZKInterfaceRelayerControl(context, relation, source, {owner, source.part});
}
