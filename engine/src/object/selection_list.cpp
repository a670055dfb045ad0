// The selected objects.
#include "object/selection_list.h"

#include "controls/field/field.h"
#include "controls/image/image.h"
#include "desktop/clipboard.h"
#include "desktop/clipboard_globals.h"
#include "foundation/list.h"
#include "object/object_pickle.h"
#include "object/undo_list.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/stack_list.h"
#include "support/error_list.h"
#include "support/names.h"
#include "support/result.h"

#include <algorithm>
#include <map>

namespace {

// Takes a handle because the object may have been deleted by a script since it was noted. A null
// handle sends nothing.
void announce(const ZKObjectHandle& object)
{
    if (object)
        object->sendMessage(kZKNameSelectedObjectChanged);
}

// Climbs out of the groups round the object. If that ends at a card, this is the card that shows
// it; otherwise, as when the owner is the stack, the object's own getCard answers.
ZKCard* cardShowing(const ZKObject& object)
{
    ZKObject* owner = object.owner();
    while (ZKAsGroup(owner))
        owner = owner->owner();
    return owner && owner->is(ZKObjectType::Card) ? static_cast<ZKCard*>(owner) : object.getCard();
}

// The place of a control among the controls of its card. Objects that are not controls, and
// controls without a card, give 0 and so sort first.
uint32_t layerOf(const ZKObject& object)
{
    uint32_t layer = 0;
    if (ZKCard* card = object.isControl() ? cardShowing(object) : nullptr)
        card->countControls(ZKObjectType::AnyControl, ZKObjectType::Undefined, &object, layer,
                            ZKUndefinedPart::MeansBoth);
    return layer;
}

bool mayBeCopied(const ZKObject& object)
{
    return object.getStack()->isScriptReadable();
}

// A control in a group is removed from the group alone, but one directly on a card leaves both the
// card and the stack. The stack is looked up before the control loses its owner.
void takeOutOf(ZKObject& owner, ZKControl& control)
{
    if (ZKGroup* group = ZKAsGroup(&owner))
        return group->removeControl(&control);
    ZKStack* stack = control.getStack();
    static_cast<ZKCard&>(owner).removeControl(&control);
    stack->removeControl(&control);
}

// Null when there is nothing that may be copied.
ZKRef<ZKDataRef> pickleObjects(const std::vector<ZKObject*>& objects)
{
    ZKObjectPickle pickle(true);
    bool hasAny = false;
    for (ZKObject* object : objects) {
        // A protected object is left out while the others still go, so the result text can be set
        // although the copy succeeds.
        if (!mayBeCopied(*object)) {
            ZKResultSetText("can't cut object (stack is password protected)");
            continue;
        }
        pickle.addObject(*object);
        hasAny = true;
    }

    ZKRef<ZKDataRef> data;
    return hasAny && pickle.end(data.out()) ? data : nullptr;
}

bool putOnClipboard(ZKClipboard& clipboard, ZKDataRef pickle, const std::vector<ZKObject*>& objects)
{
    clipboard.clearForNewContents();
    if (!clipboard.addObjects(pickle))
        return false;

    // Other programs can use a single image as a picture.
    ZKRef<ZKDataRef> picture;
    if (objects.size() == 1 && objects.front()->is(ZKObjectType::Image) &&
        static_cast<ZKImage*>(objects.front())->copyEncodedData(picture.out()))
        clipboard.addImageData(picture);
    return true;
}

void deleteForCut(ZKObject& object)
{
    ZKObjectPin pin(&object);
    // Checked again because a cut may mix protected objects with others, and those that were not
    // pickled must not be deleted.
    if (!mayBeCopied(object) || !object.performDelete())
        return;
    if (object.is(ZKObjectType::Stack))
        gZKOpenStacks.remove(static_cast<ZKStack*>(&object));
    object.scheduleDeletion();
}

} // namespace

bool ZKSelectionList::getIdList(ZKListRef& list) const
{
    ZKRef<ZKListRef> ids;
    if (!ZKListCreateMutableWithCharDelimiter('\n', ids.out()))
        return false;
    for (ZKObject* object : m_objects) {
        if (!ZKListAppend(ids, object->formatName(ZKNameForm::LongId)))
            return false;
    }
    return ZKListCopy(ids, list);
}

// Answers the objects that were selected.
std::vector<ZKObjectHandle> ZKSelectionList::deselectAll()
{
    // The handles are taken first, and the list is emptied before any object is deselected, so a
    // deselect that changes the selection cannot disturb the loop.
    std::vector<ZKObjectHandle> handles = ZKHandlesOf(m_objects);
    for (ZKObject* object : std::exchange(m_objects, {}))
        object->deselect();
    return handles;
}

void ZKSelectionList::clear(bool notify)
{
    if (m_isLocked)
        return;
    std::vector<ZKObjectHandle> deselected = deselectAll();
    gZKUndo.clear();
    if (notify && !deselected.empty())
        announce(deselected.back());
}

void ZKSelectionList::add(ZKObject* object, ZKSelectionNotice notice)
{
    // Only the controls of one stack can be selected together.
    if (ZKObject* first = getFirst(); first && (!first->isControl() || first->getStack() != object->getStack()))
        clearSilently();

    ZKObjectHandle handle(object);
    if (gZKInput.activeField)
        gZKInput.activeField->unselectText({.stopBeingActive = true, .releasePrimary = true});
    // Letting go of the field's text can have effects beyond the field, so the object is checked
    // through its handle before it is touched.
    if (!handle)
        return;

    if (!object->isSelected() || std::count(m_objects.begin(), m_objects.end(), object) == 0) {
        m_objects.push_back(object);
        object->select();
    }
    if (notice == ZKSelectionNotice::Announced)
        announce(handle);
}

void ZKSelectionList::remove(ZKObject* object, ZKSelectionNotice notice)
{
    if (std::erase(m_objects, object) == 0)
        return;
    object->deselect();
    if (notice == ZKSelectionNotice::Announced)
        announce(object);
}

void ZKSelectionList::selectOnly(ZKObject* object)
{
    clearSilently();
    add(object);
}

void ZKSelectionList::makeFirst(ZKObject* object)
{
    auto found = std::find(m_objects.begin(), m_objects.end(), object);
    // Keeps the order of the others: moving C to the front of A, B, C gives C, A, B.
    if (found != m_objects.end())
        std::rotate(m_objects.begin(), found, found + 1);
}

void ZKSelectionList::sortByLayer()
{
    // Several objects can share a layer, as all that are not controls share 0, and a multimap
    // keeps them in their order. A plain map would drop some and leave old entries at the end of
    // the list.
    std::multimap<uint32_t, ZKObject*> byLayer;
    for (ZKObject* object : m_objects)
        byLayer.emplace(layerOf(*object), object);
    std::transform(byLayer.begin(), byLayer.end(), m_objects.begin(), [](const auto& entry) { return entry.second; });
}

void ZKSelectionList::redraw()
{
    for (ZKObject* object : m_objects) {
        if (object->isControl())
            object->redrawIfControl();
        else
            object->getStack()->dirtyAll();
    }
}

// Replaces the selection by copies, added from the lowest layer up, and answers the copy of
// `object`. Callers must test for null: `object` may not have been selected or cloned, or a script
// may have deleted the copy.
ZKControl* ZKSelectionList::duplicateSelection(ZKObject* object)
{
    sortByLayer();
    std::vector<ZKObjectHandle> sources = ZKHandlesOf(m_objects);
    clearSilently();

    ZKObjectHandle wanted;
    for (const ZKObjectHandle& source : sources) {
        if (!source || !source->isControl())
            continue;
        bool isWanted = source.get() == object;
        remove(source.get(), ZKSelectionNotice::Silent);

        // Held by handle before it is placed, since its "new" message may delete it.
        ZKObjectHandle copy = source.getAs<ZKControl>()->clone(ZKCloneOwner::Caller);
        if (copy)
            copy.getAs<ZKControl>()->attach(ZKPlacement::None, ZKAttachVisibility::Kept);
        if (copy)
            add(copy.get(), ZKSelectionNotice::Silent);
        if (isWanted)
            wanted = copy;
    }
    // The copies were added silently, so this is the one message for the whole duplication. The
    // handle is read again afterwards, since the script may delete the copy.
    announce(wanted);
    return wanted.getAs<ZKControl>();
}

bool ZKSelectionList::groupSelection(uint16_t line, uint16_t column)
{
    ZKResultClear();
    if (m_objects.empty() || !getFirst()->isControl())
        return true;
    if (std::optional<ZKExecError> obstacle = ZKFindObstacleToGrouping(m_objects)) {
        gZKExecErrors.addWithoutText(*obstacle, line, column);
        return false;
    }

    std::vector<ZKObject*> controls;
    for (const ZKObjectHandle& control : deselectAll()) {
        if (control)
            controls.push_back(control.get());
    }
    if (ZKGroup* group = ZKGroupControls(std::move(controls)))
        add(group);
    return true;
}

bool ZKSelectionList::copyOrCut(bool cut)
{
    switch (ZKCopyObjectsToClipboard(m_objects, cut)) {
    case ZKClipboardWrite::NothingToCopy:
    case ZKClipboardWrite::Protected:
    case ZKClipboardWrite::Busy:
        return false;
    // A refusal answers true, unlike the cases above, and shows only in the result text.
    case ZKClipboardWrite::Refused:
        ZKResultSetText("can't write to clipboard");
        return true;
    case ZKClipboardWrite::Written:
        if (cut)
            deselectAll();
        return true;
    }
    return false;
}

bool ZKSelectionList::deleteSelection()
{
    gZKUndo.clear();
    if (m_objects.empty())
        return false;

    // Layers are taken before anything is deleted; putting the controls back from the lowest up then restores them.
    sortByLayer();
    std::vector<uint32_t> layers;
    for (ZKObject* object : m_objects)
        layers.push_back(layerOf(*object));

    ZKObjectHandle stack = getFirst()->getStack();
    std::vector<ZKObjectHandle> objects = deselectAll();
    for (size_t i = 0; i < objects.size(); ++i) {
        ZKObject* object = objects[i].get();
        ZKObjectPin pin(object);
        if (!object || !object->isControl() || !object->performDelete())
            continue;
        auto step = std::make_unique<ZKUndoRecord>(ZKUndoKind::Deleted);
        // layers[i] belongs to objects[i] because deselectAll answers the handles in the sorted
        // order.
        step->layer = layers[i];
        gZKUndo.add(object, std::move(step));
    }
    announce(stack);
    return true;
}

ZKClipboardWrite ZKCopyObjectsToClipboard(const std::vector<ZKObject*>& objects, bool cut)
{
    // Pickled before the clipboard is locked, so that a copy with nothing to offer leaves the old
    // contents alone.
    ZKRef<ZKDataRef> pickle = pickleObjects(objects);
    if (!pickle && std::ranges::none_of(objects, [](const ZKObject* object) { return mayBeCopied(*object); }))
        return ZKClipboardWrite::Protected;
    if (!pickle)
        return ZKClipboardWrite::NothingToCopy;

    ZKClipboard& clipboard = *gZKClipboards.general;
    bool isLocked = clipboard.lock();
    bool isWritten = isLocked && putOnClipboard(clipboard, pickle, objects);
    clipboard.unlock();
    if (!isLocked)
        return ZKClipboardWrite::Busy;
    if (!isWritten)
        return ZKClipboardWrite::Refused;
    if (!cut)
        return ZKClipboardWrite::Written;

    ZKObjectHandle stack = objects.front()->getStack();
    // Deleting one object can take others with it, such as the children of a group, so the loop
    // goes over handles. They also keep it apart from m_objects, which copyOrCut passes in and
    // remove changes meanwhile.
    for (const ZKObjectHandle& object : ZKHandlesOf(objects)) {
        if (!object)
            continue;
        gZKSelection.remove(object.get(), ZKSelectionNotice::Silent);
        deleteForCut(*object.get());
    }
    announce(stack);
    return ZKClipboardWrite::Written;
}

std::optional<ZKExecError> ZKFindObstacleToGrouping(const std::vector<ZKObject*>& objects)
{
    // Controls of a card that is not open belong to the stack, which is no owner that a group can take the place of.
    ZKObject* owner = objects.empty() ? nullptr : objects.front()->owner();
    if (owner && !ZKAsGroup(owner) && !owner->is(ZKObjectType::Card))
        return ZKExecError::ControlsDontHaveSameOwner;
    for (ZKObject* object : objects) {
        if (ZKAsGroup(object) && ZKAsGroup(object)->isShared())
            return ZKExecError::GroupCannotGroupBackgroundOrSharedGroups;
        // Siblings inside one group pass, but a control in a group and one directly on the card do
        // not go together.
        if (!object->isControl() || object->owner() != objects.front()->owner())
            return ZKExecError::ControlsDontHaveSameOwner;
    }
    return std::nullopt;
}

ZKGroup* ZKGroupControls(std::vector<ZKObject*> objects)
{
    if (objects.empty())
        return nullptr;
    // Layers can only be counted while the controls still have their places. The group then
    // receives them from the lowest up.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const ZKObject* a, const ZKObject* b) { return layerOf(*a) < layerOf(*b); });
    // A control named twice would become the group's child twice, and be destroyed twice with it.
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    ZKObject* owner = ZKAsGroup(objects.front()->owner()) ? objects.front()->owner() : cardShowing(*objects.front());
    ZKObjectPin pin(owner);
    std::vector<ZKControl*> controls;
    for (ZKObject* object : objects) {
        controls.push_back(static_cast<ZKControl*>(object));
        takeOutOf(*owner, *controls.back());
    }

    ZKGroup* spare = ZKSpareGroupsTake();
    ZKObjectHandle group = spare ? spare : new ZKGroup(*gZKStacks.templateGroup);
    group.getAs<ZKGroup>()->adoptControls(std::move(controls), owner);
    return group.getAs<ZKGroup>();
}

void ZKSelectionList::setMoveOrigin(int16_t x, int16_t y, bool duplicate)
{
    if (m_objects.empty())
        return;
    m_duplicatesOnMove = duplicate;
    // The start stays put for recordMove, while the current point follows the moves.
    m_moveStart = m_moveCurrent = {x, y};
}

void ZKSelectionList::moveSelection(int16_t x, int16_t y)
{
    if (m_objects.empty())
        return;

    // The first object snaps to the grid, and the others keep their distance from it.
    ZKRectangle lead = getFirst()->rect();
    // Where the lead would go without the grid. With lead.x at 10, m_moveCurrent.x at 100 and x at
    // 107 this is 17; if the grid makes that 16, dx is 6.
    ZKPoint corner = ZKPointMake(lead.x + x - m_moveCurrent.x, lead.y + y - m_moveCurrent.y);
    ZKSnapToGrid(corner.x);
    ZKSnapToGrid(corner.y);
    int32_t dx = corner.x - lead.x;
    int32_t dy = corner.y - lead.y;
    if (dx == 0 && dy == 0)
        return;
    // Copies are made only once there is a real shift, so a click without a drag makes none. The
    // flag is cleared first, or the repeated call below would duplicate again.
    if (std::exchange(m_duplicatesOnMove, false)) {
        continueMoveWithCopies();
        return moveSelection(x, y);
    }

    for (const ZKObjectHandle& object : ZKHandlesOf(m_objects)) {
        if (object && object->isControl() && !object->hasFlag(ZKObjectFlag::LockLocation))
            object.getAs<ZKControl>()->moveTo(ZKRectangleOffset(object->rect(), dx, dy));
    }
    // Advances by the snapped shift, not to x and y. In the example above it becomes 106, and the
    // one pixel left over counts in the next call, so that a slow drag keeps up with the mouse.
    m_moveCurrent = ZKPointMake(m_moveCurrent.x + dx, m_moveCurrent.y + dy);
}

void ZKSelectionList::continueMoveWithCopies()
{
    constexpr ZKBits kDragStates{ZKObjectState::MouseDown, ZKControlState::Moving};
    ZKObject* source = getFirst();
    // The drag passes from the source to its copy, so the source leaves it before it is cloned.
    source->setState(kDragStates, false);
    ZKControl* copy = duplicateSelection(source);
    if (!copy)
        return;

    ZKObjectPin pin(copy);
    // moveSelection snaps by the first object, so the copy that is being dragged must lead.
    makeFirst(copy);
    // moveSelection passes over locked controls, so the copy of one would not follow the mouse.
    copy->setFlag(ZKObjectFlag::LockLocation, false);
    copy->takeMouseFocus(copy);
    copy->setState(kDragStates, true);
}

bool ZKSelectionList::recordMove()
{
    if (m_objects.empty() || m_moveCurrent == m_moveStart)
        return false;

    gZKUndo.clear();
    for (const ZKObjectHandle& object : ZKHandlesOf(m_objects)) {
        if (!object)
            continue;
        auto step = std::make_unique<ZKUndoRecord>(ZKUndoKind::Move);
        // The whole way since setMoveOrigin: a drag from (10, 10) to (26, 18) is stored as (16,
        // 8).
        step->offset = ZKPointMake(m_moveCurrent.x - m_moveStart.x, m_moveCurrent.y - m_moveStart.y);
        gZKUndo.add(object.get(), std::move(step));
    }
    return true;
}
