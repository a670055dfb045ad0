// Copying and moving objects into another card, group or stack, without the clipboard.
#include "exec/objects/object_copying.h"

#include "controls/audio_clip/audio_clip.h"
#include "controls/video_clip/video_clip.h"
#include "exec/objects/object_creation.h"
#include "lang/execution_context.h"
#include "object/deletion_pool.h"
#include "object/selection_list.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/exec_errors.h"
#include "support/result.h"

namespace {

// Copies or moves a list of objects into a card, a group or a stack. Both commands test the whole
// list against the destination first, then take the objects one by one and choose a routine by
// their type. A control that moves inside its own stack is relinked, while other moves copy the
// object and then delete the source. Handlers that run meanwhile can delete objects, so the loops
// hold handles and test them again in each round. The long id of the last object that arrived ends
// up in "it".
bool isClip(const ZKObject& object)
{
    return object.is(ZKObjectType::AudioClip) || object.is(ZKObjectType::VideoClip);
}

// Decides by type alone, apart from refusing to put a group into itself. A group headed for one of
// its own descendants passes here, and is caught by isWithin when it would move. The casts in
// copyInto rely on this answer: a card or a clip gets through for a stack and for nothing else.
bool accepts(const ZKObject& destination, const ZKObject& object)
{
    if (destination.is(ZKObjectType::Card) || destination.is(ZKObjectType::Group))
        return object.isControl() && &object != &destination;
    if (destination.is(ZKObjectType::Stack))
        return object.isControl() || object.is(ZKObjectType::Card) || isClip(object);
    return false;
}

// The card or group that takes controls.
ZKObject* containerFor(ZKObjectReference destination)
{
    // A stack does not show controls itself, so its card stands in for it. The result can be null,
    // and copyInto then answers null too.
    if (destination.object->is(ZKObjectType::Stack))
        return static_cast<ZKStack*>(destination.object)->ensureCard();
    return destination.object;
}

// Keeps the order and length of the list, so that the handles made from it match the references
// index by index in the loops below.
std::vector<ZKObject*> objectsOf(const std::vector<ZKObjectReference>& references)
{
    std::vector<ZKObject*> objects;
    for (const ZKObjectReference& reference : references)
        objects.push_back(reference.object);
    return objects;
}

// The copy gets an id of the container's stack and is sent its "new" message.
ZKObject* copyControl(ZKControl& control, ZKObject& container)
{
    ZKObjectHandle copy = control.clone(ZKCloneOwner::Caller);
    if (!copy)
        return nullptr;
    // The owner has to be set before attach, which places the copy where its owner says. The
    // handle lets the last line answer null if a handler deleted the copy during attach.
    copy->setOwner(&container);
    copy.getAs<ZKControl>()->attach(ZKPlacement::None, ZKAttachVisibility::Kept);
    return copy.get();
}

// As a control that already exists, it gets no "new" message.
void putInto(ZKControl& control, ZKObject& container)
{
    if (ZKGroup* group = ZKAsGroup(&container))
        return group->addControl(&control);
    // On a card the control has to be in two lists, the stack's and the card's. takeOff undoes the
    // same pair.
    auto& card = static_cast<ZKCard&>(container);
    control.setOwner(&card);
    card.getStack()->addControl(&control);
    card.addControl(&control);
}

// The clone goes into the default stack, so the destination is made the default for the length of
// the call. If the former default stack is gone by then, the destination stays the default.
ZKObject* copyCard(ZKCard& card, ZKStack& stack)
{
    ZKObjectHandle previousDefault(gZKStacks.defaultStack);
    card.getStack()->stopEditingGroup();
    gZKStacks.defaultStack = &stack;
    ZKObject* copy = card.clone(ZKCardCopy::WithControls);
    if (previousDefault)
        gZKStacks.defaultStack = previousDefault.getAs<ZKStack>();
    return copy;
}

// A clip goes into the stack's own list, with the stack's next id.
ZKObject* copyClip(const ZKObject& clip, ZKStack& stack)
{
    if (clip.is(ZKObjectType::AudioClip)) {
        auto* copy = new ZKAudioClip(static_cast<const ZKAudioClip&>(clip));
        stack.addAudioClip(copy);
        return copy;
    }
    auto* copy = new ZKVideoClip(static_cast<const ZKVideoClip&>(clip));
    stack.addVideoClip(copy);
    return copy;
}

ZKObject* copyInto(ZKExecutionContext&, ZKObjectReference object, ZKObjectReference destination)
{
    // The casts are valid because checkDestination has already refused a clip or a card for
    // anything but a stack.
    if (isClip(*object.object))
        return copyClip(*object.object, static_cast<ZKStack&>(*destination.object));
    if (object.object->is(ZKObjectType::Card))
        return copyCard(static_cast<ZKCard&>(*object.object), static_cast<ZKStack&>(*destination.object));
    ZKObject* container = containerFor(destination);
    return container ? copyControl(static_cast<ZKControl&>(*object.object), *container) : nullptr;
}

// Takes the control off the card or group that shows it, and hands it to the caller.
bool takeOff(ZKControl& control, uint32_t part)
{
    // Read before the control is unlinked, since the stack is needed afterwards, both for its own
    // list and as the owner in between.
    ZKStack* stack = control.getStack();
    if (ZKGroup* group = ZKAsGroup(control.owner())) {
        group->removeControl(&control);
    } else {
        ZKCard* card = control.getCard(part);
        // On failure nothing has changed yet: the stack's list and the owner are touched only
        // after the card has let the control go.
        if (!card || !card->removeControl(&control))
            return false;
        stack->removeControl(&control);
    }
    control.setOwner(stack);
    return true;
}

// Walks from the container up to the top, counting the container itself. With group G holding
// group H, a move of G into H goes from H to G, finds the control and answers true.
bool isWithin(const ZKObject& container, const ZKObject& control)
{
    for (const ZKObject* object = &container; object; object = object->owner()) {
        if (object == &control)
            return true;
    }
    return false;
}

// Within one stack the control itself moves; into another stack a copy is made and the control deleted. Answers
// the object that arrived, or null.
ZKObject* moveInto(ZKExecutionContext& context, ZKObjectReference object, ZKObjectReference destination)
{
    // Cards and clips get no container here, so sameStack is false for them and they are copied
    // and deleted even when the destination is their own stack.
    ZKObject* container = object.object->isControl() ? containerFor(destination) : nullptr;
    bool sameStack = container && container->getStack() == object.object->getStack();
    if (!sameStack) {
        ZKObjectHandle source(object.object);
        ZKObjectHandle copy(copyInto(context, object, destination));
        // The source is deleted only once its copy exists, so a failed copy loses nothing. Either
        // one may have been deleted by a handler during the copying.
        if (copy && source)
            ZKInterfaceExecDeleteObjects(context, {source.get()});
        return copy.get();
    }
    auto& control = static_cast<ZKControl&>(*object.object);
    // Has to come before takeOff: a group put inside its own descendant would form a loop cut off
    // from the card.
    if (isWithin(*container, control)) {
        context.raiseError(ZKExecError::CopyInvalidDestinationObject);
        return nullptr;
    }
    // Between takeOff and putInto the control is in no list, and the pin keeps it alive for that
    // stretch.
    ZKObjectPin pin(&control);
    gZKSelection.remove(&control, ZKSelectionNotice::Silent);
    if (!takeOff(control, object.part)) {
        context.raiseError(ZKExecError::CopyCantCopySourceObject);
        return nullptr;
    }
    putInto(control, *container);
    return &control;
}

// The objects of a stack that a password keeps closed stay where they are, with a word in the result.
bool mayBeCopied(const ZKObject& object)
{
    if (object.getStack()->isScriptReadable())
        return true;
    ZKResultSetText("can't cut object (stack is password protected)");
    return false;
}

// Takes a handle because the last copy may have been deleted since it arrived; "it" then keeps its
// earlier value.
void putLastIntoIt(ZKExecutionContext& context, const ZKObjectHandle& last)
{
    if (last)
        ZKInterfacePutLongIdIntoIt(context, *last.get());
}

// One unsuitable object refuses the whole command. For a card as destination, a list of a button
// and a stack raises the error before the button is copied.
bool checkDestination(ZKExecutionContext& context, const std::vector<ZKObjectReference>& objects,
                      ZKObjectReference destination)
{
    for (const ZKObjectReference& object : objects) {
        if (!accepts(*destination.object, *object.object)) {
            context.raiseError(ZKExecError::CopyInvalidDestinationObject);
            return false;
        }
    }
    return true;
}

} // namespace

void ZKInterfaceExecCopyObjectsToContainer(ZKExecutionContext& context, const std::vector<ZKObjectReference>& objects,
                                           ZKObjectReference destination)
{
    if (!checkDestination(context, objects, destination))
        return;
    // Handlers run by one copy may delete the destination, which ends the loop before the next
    // object uses the raw reference.
    ZKObjectHandle target(destination.object);
    std::vector<ZKObjectHandle> sources = ZKHandlesOf(objectsOf(objects));
    ZKObjectHandle last;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!target || context.status() != ZKExecStatus::Normal)
            break;
        // A handler of an earlier copy may have deleted this one.
        if (!sources[i] || !mayBeCopied(*sources[i].get()))
            continue;
        ZKObject* copy = copyInto(context, objects[i], destination);
        // Leaves the command at once: copies already made stay, and "it" is not set.
        if (!copy)
            return context.raiseError(ZKExecError::CopyCantCopySourceObject);
        last = ZKObjectHandle(copy);
    }
    putLastIntoIt(context, last);
}

void ZKInterfaceExecCutObjectsToContainer(ZKExecutionContext& context, const std::vector<ZKObjectReference>& objects,
                                          ZKObjectReference destination)
{
    if (!checkDestination(context, objects, destination))
        return;
    ZKObjectHandle target(destination.object);
    std::vector<ZKObjectHandle> sources = ZKHandlesOf(objectsOf(objects));
    ZKObjectHandle last;
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!target || context.status() != ZKExecStatus::Normal)
            break;
        if (!sources[i] || !mayBeCopied(*sources[i].get()))
            continue;
        // A null answer does not end the loop by itself; the status test at the top of the next
        // round does that when an error was raised.
        if (ZKObject* moved = moveInto(context, objects[i], destination))
            last = ZKObjectHandle(moved);
    }
    putLastIntoIt(context, last);
}
