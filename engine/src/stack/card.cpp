// A card's life and its list of controls: construction, copies and clones, opening and closing, deletion and pasting.
#include "stack/card.h"

#include "controls/field/field_data.h"
#include "desktop/tooltip.h"
#include "object/editing_settings.h"
#include "object/selection_list.h"
#include "object/undo_list.h"
#include "render/redraw.h"
#include "render/theme_style.h"
#include "stack/control_finder.h"
#include "stack/group.h"
#include "stack/recent_cards.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/error_list.h"
#include "support/names.h"

#include <algorithm>

namespace {

// Reaches through every reference, so it needs a resolved list such as controls() returns.
bool isRunningHandlers(const std::vector<ZKControlRef>& references)
{
    return std::any_of(references.begin(), references.end(),
                       [](const ZKControlRef& reference) { return reference->isRunningHandler(); });
}

} // namespace

ZKCard::ZKCard()
{
    setFlag(ZKObjectFlag::ShowBorder, false);
}

// Takes over only the ids of the controls, not the pointers. The flag makes the next
// refreshReferences look the ids up in the stack that the copy belongs to by then.
ZKCard::ZKCard(const ZKCard& other) : ZKObject(other)
{
    m_references.reserve(other.m_references.size());
    for (const ZKControlRef& reference : other.m_references)
        m_references.emplace_back(reference.getId());
    m_needsResolving = true;
}

ZKCard::~ZKCard()
{
    if (isOpen()) {
        close();
        // The card's own close has already dealt with the controls and the focus. Opens that are
        // still counted are wound down on the object alone, so the controls are not closed again
        // for each of them.
        while (isOpen())
            ZKObject::close();
    }
    giveUpControls();
    m_references.clear();
    m_groups.clear();
    m_controlData.clear();
}

// A card that holds its own controls takes them with it, except the shared groups, which stay with the stack.
void ZKCard::giveUpControls()
{
    if (!hasState(ZKCardState::HoldsControls))
        return;
    std::vector<ZKControl*> held = m_heldControls.release();
    for (ZKControl* control : held) {
        ZKGroup* group = ZKAsGroup(control);
        if (group && group->isShared())
            continue;
        delete control;
    }
}

// The list of controls

const std::vector<ZKControlRef>& ZKCard::controls()
{
    // The caller gets the member itself, not a copy, so adding or removing controls during a walk
    // over it invalidates the walk. Code that may change the list while walking it takes handles
    // first, as open and close do.
    refreshReferences();
    return m_references;
}

const std::vector<ZKGroup*>& ZKCard::groups()
{
    refreshReferences();
    return m_groups;
}

// Brings the list up to date only when asked for it. The stack's control epoch tells whether
// anything has changed since the last look, which keeps repeated calls cheap. A card that holds
// its own controls doesn't consult the stack at all.
void ZKCard::refreshReferences()
{
    ZKStack* stack = hasState(ZKCardState::HoldsControls) ? nullptr : getStack();
    if (!m_needsResolving && (!stack || m_resolvedEpoch == stack->controlEpoch()))
        return;

    m_needsResolving = false;
    bool changed = stack && resolveReferences(*stack);
    if (stack)
        m_resolvedEpoch = stack->controlEpoch();
    // The erase stands on the left of the `||` so that it runs even when changed is already true.
    // A reference without a control is dropped together with its id, so it does not come back if
    // such a control turns up later.
    changed = std::erase_if(m_references, [](const ZKControlRef& reference) { return !reference.getObject(); }) != 0 ||
              changed;
    if (changed)
        noteReferencesChanged();
}

// A card of a few controls asks the stack for each, a card of many finds them in one pass over the stack's list.
bool ZKCard::resolveReferences(ZKStack& stack)
{
    constexpr size_t kFewReferences = 16;
    bool changed = false;
    ZKControlFinder finder(stack);
    const bool isFew = m_references.size() <= kFewReferences;
    for (ZKControlRef& reference : m_references) {
        ZKControl* control =
            isFew ? stack.findObjectById(ZKObjectType::AnyControl, reference.getId()) : finder.find(reference.getId());
        // A control whose owner is neither this card, nor the stack, nor another card, such as one
        // that now sits inside a group, no longer counts as placed here. Ownership by another card
        // is accepted, because a shared group can be open there while this card places it too.
        bool isPlacedElsewhere = control && control->owner() != this && control->owner() != &stack &&
                                 !control->owner()->is(ZKObjectType::Card);
        if (isPlacedElsewhere)
            control = nullptr;
        // Compared before the reference is overwritten, so the result tells whether any pointer
        // differs from the last time.
        changed = changed || control != reference.getObject();
        if (control)
            reference.setObject(control);
        else
            reference.clearObject();
    }
    return changed;
}

// Has to follow every change to m_references that leaves it resolved. Otherwise groups() would go
// on returning the old groups, since refreshReferences stops early while the epoch is unchanged.
void ZKCard::noteReferencesChanged()
{
    ZKStackLayersChanged();
    m_groups.clear();
    for (const ZKControlRef& reference : m_references) {
        if (ZKGroup* group = ZKAsGroup(reference.getObject()))
            m_groups.push_back(group);
    }
}

// Compares pointers at card level, so a control inside a group is not found. The index holds only
// until the list next changes.
std::optional<size_t> ZKCard::findControlNode(const ZKControl* control)
{
    refreshReferences();
    auto found = std::find_if(m_references.begin(), m_references.end(),
                              [&](const ZKControlRef& reference) { return reference.getObject() == control; });
    if (found == m_references.end())
        return std::nullopt;
    return static_cast<size_t>(found - m_references.begin());
}

// Looks at ids alone and resolves nothing, so it also answers for a card whose references have no
// pointers yet.
bool ZKCard::placesId(uint32_t id) const
{
    return std::any_of(m_references.begin(), m_references.end(),
                       [&](const ZKControlRef& reference) { return reference.getId() == id; });
}

// The pointer is cleared and the list marked, so the next refresh looks the new id up. The stack
// must know the control by that id by then, or the reference is dropped.
void ZKCard::changeReferenceId(uint32_t oldId, uint32_t newId)
{
    auto found = std::find_if(m_references.begin(), m_references.end(),
                              [&](const ZKControlRef& reference) { return reference.getId() == oldId; });
    if (found == m_references.end())
        return;
    found->setId(newId);
    found->clearObject();
    m_needsResolving = true;
}

void ZKCard::forgetControl(const ZKControl* control)
{
    for (ZKObjectHandle* handle : {&m_focused, &m_previousFocused}) {
        if (handle->get() == control)
            handle->reset();
    }
    // The pressed state belongs to the control under the mouse, so the two are cleared together.
    if (m_mouseControl.get() == control) {
        m_mouseControl.reset();
        m_mousePressed = false;
    }
}

void ZKCard::addControl(ZKControl* control)
{
    refreshReferences();
    // The last reference is the topmost layer, so the old last one is the new control's neighbour
    // below. It is read before the new reference is appended.
    ZKControl* below = m_references.empty() ? nullptr : m_references.back().getObject();
    m_references.emplace_back(control);
    noteReferencesChanged();
    // On a closed card the control keeps its present owner; open() takes ownership later.
    if (isOpen()) {
        control->setOwner(this);
        control->open();
    }
    layerInserted(control, below, nullptr);
}

bool ZKCard::removeControl(ZKControl* control, ZKChildReferences references)
{
    std::optional<size_t> index = findControlNode(control);
    if (!index)
        return false;
    // When references are kept, the focus and mouse handles go on pointing at the control.
    // relayerControl uses this, since the control comes back at once.
    if (references == ZKChildReferences::Forgotten)
        forgetControl(control);
    // Both neighbours are read before the erase, which shifts the indexes above the control.
    ZKControl* below = *index > 0 ? m_references[*index - 1].getObject() : nullptr;
    ZKControl* above = *index + 1 < m_references.size() ? m_references[*index + 1].getObject() : nullptr;
    m_references.erase(m_references.begin() + static_cast<ptrdiff_t>(*index));
    noteReferencesChanged();
    layerRemoved(control, below, above);
    // The control is not deleted. It goes back to the stack, whose own list still contains it.
    if (isOpen()) {
        control->close();
        control->setOwner(getStack());
    }
    return true;
}

// Puts the control directly below `above`, or on top when that is null or not on this card. With
// A, B, C and `above` as B, the order becomes A, control, B, C. Unlike addControl this also enters
// the control in the stack's list, and it doesn't open it.
void ZKCard::insertChild(ZKControl* control, ZKControl* above)
{
    refreshReferences();
    control->setOwner(this);
    getStack()->addControl(control);
    std::optional<size_t> at = above ? findControlNode(above) : std::nullopt;
    size_t index = at.value_or(m_references.size());
    m_references.insert(m_references.begin() + static_cast<ptrdiff_t>(index), ZKControlRef(control));
    noteReferencesChanged();
    ZKControl* below = index > 0 ? m_references[index - 1].getObject() : nullptr;
    layerInserted(control, below, at ? above : nullptr);
}

// The counterpart of insertChild: it takes the control out of the stack's list as well, and leaves
// closing it to the caller.
void ZKCard::removeChild(ZKControl* control)
{
    std::optional<size_t> index = findControlNode(control);
    if (!index)
        return;
    ZKControl* below = *index > 0 ? m_references[*index - 1].getObject() : nullptr;
    ZKControl* above = *index + 1 < m_references.size() ? m_references[*index + 1].getObject() : nullptr;
    m_references.erase(m_references.begin() + static_cast<ptrdiff_t>(*index));
    noteReferencesChanged();
    getStack()->removeControl(control);
    layerRemoved(control, below, above);
}

void ZKCard::relayer(ZKControl* control, ZKControl* above)
{
    std::optional<size_t> from = findControlNode(control);
    if (!from || control == above)
        return;
    std::optional<size_t> to = above ? findControlNode(above) : std::nullopt;
    if (above && !to)
        return;
    size_t target = to.value_or(m_references.size());
    // The control already lies directly below that place, or is already on top, so no layer
    // notices are sent.
    if (target == *from + 1)
        return;

    ZKControlRef moving = m_references[*from];
    ZKControl* oldBelow = *from > 0 ? m_references[*from - 1].getObject() : nullptr;
    ZKControl* oldAbove = *from + 1 < m_references.size() ? m_references[*from + 1].getObject() : nullptr;
    m_references.erase(m_references.begin() + static_cast<ptrdiff_t>(*from));
    layerRemoved(control, oldBelow, oldAbove);
    // The erase moved everything above the old place down by one. Moving A below D in A, B, C, D
    // gives target 3, which becomes 2 in B, C, D, and the result is B, C, A, D.
    if (target > *from)
        --target;
    m_references.insert(m_references.begin() + static_cast<ptrdiff_t>(target), moving);
    noteReferencesChanged();
    ZKControl* newBelow = target > 0 ? m_references[target - 1].getObject() : nullptr;
    layerInserted(control, newBelow, above);
}

// Life

ZKCard* ZKCard::clone(ZKCardCopy kind)
{
    // cloneControlsOf reaches through each reference without a null check, so the list has to be
    // resolved first.
    refreshReferences();
    auto* copy = new ZKCard(*this);
    copy->setOwner(gZKStacks.defaultStack);
    ZKStack* stack = gZKStacks.defaultStack;
    // A detached copy has only the ids of its controls; it is given no id here and is not added to
    // the stack.
    if (kind == ZKCardCopy::Detached || !stack) {
        return copy;
    }

    bool withControls = kind == ZKCardCopy::WithControls;
    if (withControls)
        copy->cloneControlsOf(*this, *stack);
    else
        copy->placeBackgroundsOf(stack->resolveCard(ZKOrdinal::This));
    // A card that holds its controls passes its id on to its first copy and keeps 0. A held card
    // with id 1005 gives 1005 to that copy, and later copies get newly allocated ids.
    copy->storeId(withControls && hasState(ZKCardState::HoldsControls) && m_id != 0 ? std::exchange(m_id, 0)
                                                                                    : stack->allocateId());
    // If the copy is deleted while it is being added, the handle turns null, the data is not
    // restored and the caller gets null.
    ZKObjectHandle handle(copy);
    stack->addCard(copy);
    if (withControls && handle)
        copy->restoreControlData(getStack() != stack);
    return handle.getAs<ZKCard>();
}

// Replaces the references that the copy constructor took over. The background groups are placed as
// they are, not cloned, so both cards share them. A null card leaves the list empty.
void ZKCard::placeBackgroundsOf(ZKCard* card)
{
    m_references.clear();
    if (card) {
        for (ZKGroup* group : card->groups()) {
            if (group->isBackground())
                m_references.emplace_back(group);
        }
    }
    noteReferencesChanged();
}

void ZKCard::cloneControlsOf(ZKCard& source, ZKStack& stack)
{
    // Collected while the source's controls still have their ids, which the loop below may set to
    // 0.
    copyControlData(source);
    bool sameStack = source.getStack() == &stack;
    m_references.clear();
    for (const ZKControlRef& reference : source.m_references) {
        ZKControl* control = reference.getObject();
        if (!control->isKeptInFiles())
            continue;
        ZKGroup* group = ZKAsGroup(control);
        // Within one stack a shared group is placed again rather than cloned. In another stack it
        // is cloned like any other control.
        if (sameStack && group && group->isShared()) {
            m_references.emplace_back(control);
            continue;
        }
        ZKControl* copy = control->clone(ZKCloneOwner::Caller);
        if (!copy)
            continue;
        // Follows the same rule as the card's own id: held controls give their ids to the first
        // clone and keep 0, so a second clone allocates new ones.
        bool keepsId = source.hasState(ZKCardState::HoldsControls) && control->id() != 0;
        copy->storeId(keepsId ? control->id() : stack.allocateId());
        if (keepsId)
            control->storeId(0);
        if (ZKGroup* copiedGroup = ZKAsGroup(copy))
            copiedGroup->assignMissingIds();
        copy->setOwner(&stack);
        stack.addControl(copy);
        m_references.emplace_back(copy);
    }
    noteReferencesChanged();
}

void ZKCard::copyControlData(ZKCard& source)
{
    // Data is already gathered here when the card was deleted and took it out of its controls. It
    // is then cloned, so the source can be copied again. Otherwise each control is asked for a
    // copy of what it has for the source card.
    if (!source.m_controlData.empty()) {
        for (const std::unique_ptr<ZKFieldData>& data : source.m_controlData)
            m_controlData.push_back(data->clone());
        return;
    }
    for (const ZKControlRef& reference : source.controls())
        reference->getCardData(source.id(), ZKCardDataTransfer::Copy, m_controlData);
}

// Hands the data to the controls under the card's present id, so the card must have its final id
// before this is called. The gathered data is then dropped, which makes this a step to take once.
void ZKCard::restoreControlData(bool fromOtherStack)
{
    for (const ZKControlRef& reference : controls()) {
        reference->setCardData(m_controlData, m_id);
        if (fromOtherStack)
            reference->collapseCardData();
    }
    m_controlData.clear();
}

void ZKCard::open()
{
    refreshReferences();
    ZKObject::open();
    // Works on handles taken beforehand, so a control that is deleted while another one opens is
    // skipped instead of being reached through a stale pointer.
    for (const ZKObjectHandle& handle : ZKHandlesOf(m_references)) {
        auto* control = handle.getAs<ZKControl>();
        if (!control)
            continue;
        control->setOwner(this);
        control->open();
        ZKGroup* group = ZKAsGroup(control);
        // An open count of 2 or more means that the group was already open elsewhere, with fonts
        // worked out for that place. They are worked out again from this card's font.
        if (group && group->isShared() && group->openCount() >= 2 && group->recomputeFonts(m_font))
            group->inheritedPropertyChanged();
    }
    // Comes after the loop, so any focus or mouse state that was set while the controls opened is
    // cleared too.
    m_defaultButton = m_activeDefaultButton;
    m_mousePressed = false;
    m_mouseControl.reset();
    m_previousFocused.reset();
    m_focused.reset();
}

void ZKCard::close()
{
    if (!isOpen())
        return;
    ZKStack* stack = getStack();
    // The focus is given up while the card and its controls are still open.
    if (stack && stack->getMode() <= ZKWindowMode::Sheet)
        loseKeyboardFocus();
    ZKObject::close();
    for (const ZKObjectHandle& handle : ZKHandlesOf(m_references)) {
        if (handle)
            handle->close();
    }
    m_defaultButton.reset();
    m_activeDefaultButton.reset();
    if (gZKStacks.tooltip)
        gZKStacks.tooltip->forgetTarget(this);
}

// A background id of 0 lets any background pass. The test goes by ids, so the card needn't be
// resolved.
bool ZKCard::matchesFilter(uint32_t backgroundId, bool markedOnly) const
{
    if (markedOnly && !isMarked())
        return false;
    return backgroundId == 0 || placesId(backgroundId);
}

void ZKCard::setSize(uint16_t width, uint16_t height)
{
    m_rect = {0, 0, width, height};
    geometryChanged(m_rect);
}

void ZKCard::resizeWithRedraw(uint16_t width, uint16_t height)
{
    // The old size is kept because setSize overwrites m_rect.
    const uint16_t oldWidth = m_rect.width;
    const uint16_t oldHeight = m_rect.height;
    setSize(width, height);
    ZKStack* stack = getStack();
    if (!stack)
        return;
    // With a border the whole card is redrawn, since the border moves with the edges.
    if (hasFlag(ZKObjectFlag::ShowBorder))
        return stack->dirtyRect(m_rect);
    // Only the newly uncovered strips are redrawn. Growing from 400 by 300 to 500 by 350 marks 100
    // by 350 at x 400, and then 500 by 50 at y 300. Shrinking marks nothing here.
    if (width > oldWidth)
        stack->dirtyRect({static_cast<int16_t>(oldWidth), 0, static_cast<uint16_t>(width - oldWidth), height});
    if (height > oldHeight)
        stack->dirtyRect({0, static_cast<int16_t>(oldHeight), width, static_cast<uint16_t>(height - oldHeight)});
}

bool ZKCard::visit(ZKVisitOptions options, uint32_t part, ZKObjectVisitor& visitor)
{
    // Part 0 selects any card. A card with another id is passed over with true, without a visit to
    // its controls.
    if (part != 0 && part != m_id)
        return true;
    return ZKObject::visit(options, part, visitor);
}

bool ZKCard::visitChildren(ZKVisitOptions options, uint32_t part, ZKObjectVisitor& visitor)
{
    return ZKVisitEach(controls(), visitor, [&](ZKObject& control) { return control.visit(options, part, visitor); });
}

// Deletion and pasting

bool ZKCard::mayBeDeleted()
{
    ZKStack* stack = owner() ? getStack() : nullptr;
    // A handler that is running on the card or one of its controls blocks the deletion, which
    // would otherwise take away the object it runs in.
    return stack && !isRunningHandler() && !stack->isCantModify() && !stack->isEditingGroup() &&
           !hasFlag(ZKCardFlag::CantDelete) && !isRunningHandlers(controls());
}

bool ZKCard::performDelete()
{
    if (!mayBeDeleted()) {
        gZKExecErrors.addWithoutText(ZKExecError::ObjectStackLockedOrObjectsScriptExecuting, 0, 0);
        return false;
    }
    ZKObjectPin pin(this);
    ZKStack* stack = getStack();
    // The deletion messages run scripts, which may delete the stack too. The handle shows that
    // before the stack pointer is used again.
    ZKObjectHandle stackHandle(stack);
    gZKSelection.remove(this);
    if (!sendDeletionMessages() || !stackHandle)
        return false;
    gZKUndo.clear();

    // HoldsControls is set before the card leaves the stack, so that refreshReferences no longer
    // asks the stack and drops references in the middle of the removal. Messages are off only
    // while the card is being removed.
    setState({ZKObjectState::NoMessages, ZKCardState::HoldsControls}, true);
    stack->removeCard(this);
    setState(ZKObjectState::NoMessages, false);
    holdOwnControls(*stack);
    stack->uncacheObjectId(this);
    return ZKObject::performDelete();
}

// Returns false once the card is gone. A script run by any of these steps may delete it, so the
// handle is checked before each further message.
bool ZKCard::sendDeletionMessages()
{
    ZKObjectHandle self(this);
    if (!closeControls() || !self)
        return false;
    sendMessage(kZKNameCloseCard);
    if (self)
        sendMessage(kZKNameDeleteCard);
    return self.isValid();
}

// The card now holds the controls that only it placed, with their data for it. A shared group stays with the stack.
void ZKCard::holdOwnControls(ZKStack& stack)
{
    for (ZKControlRef& reference : m_references) {
        ZKControl* control = reference.getObject();
        // refreshReferences no longer resolves a card in this state, so a missing pointer is
        // looked up here.
        if (!control)
            control = stack.findObjectById(ZKObjectType::AnyControl, reference.getId());
        if (!control)
            continue;
        reference.setObject(control);
        // Comes before the test for shared groups, because they too give up the data they keep for
        // this card.
        control->getCardData(m_id, ZKCardDataTransfer::TakeOut, m_controlData);
        ZKGroup* group = ZKAsGroup(control);
        if (group && group->isShared()) {
            // A shared group that is open under another card keeps that owner.
            if (!group->isOpen() || group->owner() == this)
                group->setOwner(&stack);
            continue;
        }
        stack.removeControl(control);
        // The stack must not find a held control by its id any more. The cache lists the controls
        // inside a group separately, so they are taken out one by one.
        stack.uncacheObjectId(control);
        if (group)
            group->forEachDescendant([&](ZKControl& child) { stack.uncacheObjectId(&child); });
        control->setOwner(this);
        m_heldControls.append(control);
        reference.setHeld(true);
    }
    std::erase_if(m_references, [](const ZKControlRef& reference) { return reference.getObject() == nullptr; });
    noteReferencesChanged();
}

void ZKCard::paste()
{
    ZKStack* stack = gZKStacks.defaultStack;
    if (!stack || stack->isCantModify())
        return;
    uint32_t oldId = m_id;
    m_id = stack->allocateId();
    // The controls keep their card data under the card's id, so it has to move along with the new
    // id.
    for (const ZKControlRef& reference : m_references)
        reference->changeCardDataId(oldId, m_id);

    setOwner(stack);
    std::vector<ZKControl*> held = m_heldControls.release();
    for (ZKControlRef& reference : m_references) {
        ZKControl* control = reference.getObject();
        if (!control)
            continue;
        // Only controls that the card held get new ids and join the stack. A shared group that
        // stayed with the stack keeps its id and is merely placed.
        bool wasHeld = std::find(held.begin(), held.end(), control) != held.end();
        if (wasHeld) {
            control->storeId(stack->allocateId());
            if (ZKGroup* group = ZKAsGroup(control))
                group->assignMissingIds();
            control->setOwner(stack);
            stack->addControl(control);
        }
        reference.setObject(control);
        reference.setHeld(false);
    }
    setState(ZKCardState::HoldsControls, false);
    // Needs the new m_id and controls that belong to the stack again, and so comes after both.
    restoreControlData(false);
    stack->addCard(this);
}

// Notifications

bool ZKCard::recomputeFonts(ZKFont* parentFont, ZKFontChange change)
{
    // The card's own font is worked out first, because the controls derive theirs from it. If the
    // base class answers false, the controls are left alone.
    if (!ZKObject::recomputeFonts(parentFont, change))
        return false;
    for (const ZKControlRef& reference : controls())
        reference->recomputeFonts(m_font, change);
    return true;
}

void ZKCard::inheritedPropertyChanged()
{
    for (const ZKControlRef& reference : controls())
        reference->inheritedPropertyChanged();
}

void ZKCard::toolChanged(ZKTool tool)
{
    for (const ZKControlRef& reference : controls())
        reference->toolChanged(tool);
}

void ZKCard::geometryChanged(const ZKRectangle& rect)
{
    ZKObject::geometryChanged(rect);
    for (const ZKControlRef& reference : controls())
        reference->viewportChanged(rect);
}

void ZKCard::registerAccelerators(ZKStack* stack)
{
    for (const ZKControlRef& reference : controls())
        reference->registerAccelerator(stack);
}

void ZKCard::unregisterAccelerators(ZKStack* stack)
{
    for (const ZKControlRef& reference : controls())
        reference->unregisterAccelerator(stack);
}

ZKThemeControlType ZKCard::getThemeControlType() const
{
    ZKThemeControlType type = ZKObject::getThemeControlType();
    return type == ZKThemeControlType::None ? ZKThemeControlType::Window : type;
}

// Moving a control to a layer counted over every control of the card, those inside groups too.
bool ZKCard::relayerControl(ZKControl* control, uint32_t layer)
{
    ZKStack* stack = getStack();
    ZKGroup* ownerGroup = ZKAsGroup(control->owner());
    bool movesGrouped = gZKEditing.relayerGroupedControls;
    if (!isOpen() || !stack || (ownerGroup && !movesGrouped) ||
        (control->owner() && control->owner()->is(ZKObjectType::Card) && control->owner() != this))
        return false;

    ZKObjectHandle handle(control);
    {
        ZKScopedScreenLock locked;
        // An extra open keeps the control from closing completely when its old owner lets go of
        // it. The close near the end balances it.
        control->open();
        if (ownerGroup) {
            ownerGroup->removeControl(control, ZKChildReferences::Kept);
        } else {
            removeControl(control, ZKChildReferences::Kept);
            stack->removeControl(control);
        }
    }
    // Counted after the control has been taken out: it goes directly above the control now at
    // layer - 1. Layer 1 has no anchor and means the bottom.
    ZKControl* anchor = layer > 1 ? getControlByLayer(layer - 1) : nullptr;
    ZKGroup* anchorGroup = anchor ? ZKAsGroup(anchor->owner()) : nullptr;
    if (movesGrouped && anchor && (ZKAsGroup(anchor) || anchorGroup)) {
        // A group as anchor takes the control in as its first child, the layer right after the
        // group itself. An anchor inside a group gets the control directly above it in the same
        // group.
        ZKGroup* into = ZKAsGroup(anchor) ? ZKAsGroup(anchor) : anchorGroup;
        ZKControl* above = ZKAsGroup(anchor) ? into->children().first() : nullptr;
        if (!ZKAsGroup(anchor)) {
            std::optional<size_t> at = into->children().indexOf(anchor);
            above = at ? into->children().at(*at + 1) : nullptr;
        }
        into->insertChild(control, above);
        into->computeBounds();
        // Gives the control one open for each open of the group, so that their later closes match.
        for (uint32_t count = 0; count < into->openCount(); ++count)
            control->open();
    } else {
        placeAtLayer(*control, anchor, layer);
        control->open();
    }
    // The open that kept the control open while it moved; its new owner has opened it as its own.
    if (handle)
        control->close();
    if (handle)
        control->layerChanged();
    return true;
}

// The card-level control that holds the anchor decides where the control goes.
void ZKCard::placeAtLayer(ZKControl& control, ZKControl* anchor, uint32_t layer)
{
    const ZKControl* level = anchor ? cardLevelControlOf(*anchor) : nullptr;
    std::optional<size_t> index = level ? findControlNode(level) : std::nullopt;
    // Without an anchor, a layer above 1 lies beyond the last control and means the top; otherwise
    // the control goes to the bottom.
    size_t position = layer > 1 ? m_references.size() : 0;
    if (index) {
        bool anchorIsInside = level != anchor;
        position = *index + 1;
        // A control can't be put between the children of a group here, so it goes below or above
        // the whole group. Say the group is at layer 1, its children at 2 to 4 and the next
        // control at 5: layer 3 is less than 5 and goes below the group, while layer 5 goes
        // between the group and the next control.
        if (anchorIsInside && *index + 1 < m_references.size()) {
            uint32_t aboveLayer = 0;
            countControls(ZKObjectType::AnyControl, ZKObjectType::Undefined, m_references[*index + 1].getObject(),
                          aboveLayer, ZKUndefinedPart::MeansBoth);
            if (layer < aboveLayer)
                position = *index;
        }
    }
    control.setOwner(this);
    getStack()->addControl(&control);
    m_references.insert(m_references.begin() + static_cast<ptrdiff_t>(position), ZKControlRef(&control));
    noteReferencesChanged();
    ZKControl* below = position > 0 ? m_references[position - 1].getObject() : nullptr;
    ZKControl* above = position + 1 < m_references.size() ? m_references[position + 1].getObject() : nullptr;
    layerInserted(&control, below, above);
}
