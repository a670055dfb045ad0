// A control's life: placing, focus, selection, deletion, undo, and the questions that find it.
#include "object/control.h"

#include "foundation/string.h"
#include "object/drag_state.h"
#include "object/editing_settings.h"
#include "object/message_state.h"
#include "object/selection_list.h"
#include "object/undo_list.h"
#include "render/appearance_globals.h"
#include "render/bitmap_effects.h"
#include "runloop/display_connection.h"
#include "runloop/key_codes.h"
#include "runloop/runloop_globals.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/error_list.h"
#include "support/names.h"
#include "support/text_bridge.h"

#include <cctype>
#include <cstdio>

namespace {

// Where a control is until it has been placed.
constexpr int16_t kUnplaced = -1;

// Null for a type without a message of its own, in which case performDelete sends none.
ZKNameRef deletionMessage(ZKObjectType type)
{
    switch (type) {
    case ZKObjectType::Group:
        return kZKNameDeleteGroup;
    case ZKObjectType::Button:
        return kZKNameDeleteButton;
    case ZKObjectType::Scrollbar:
        return kZKNameDeleteScrollbar;
    case ZKObjectType::Player:
        return kZKNameDeletePlayer;
    case ZKObjectType::Image:
        return kZKNameDeleteImage;
    case ZKObjectType::Graphic:
        return kZKNameDeleteGraphic;
    case ZKObjectType::EPS:
        return kZKNameDeleteEPS;
    case ZKObjectType::Widget:
        return kZKNameDeleteWidget;
    case ZKObjectType::Field:
        return kZKNameDeleteField;
    default:
        return nullptr;
    }
}

// A control owned by a group, or by the stack after detach, gets the card that the stack answers
// with.
ZKCard* cardFor(const ZKControl& control)
{
    ZKObject* owner = control.owner();
    return owner && owner->is(ZKObjectType::Card) ? static_cast<ZKCard*>(owner) : control.getStack()->ensureCard();
}

// Owner, stack and card must all know the control; detach takes these steps back.
void placeOnCard(ZKControl& control, ZKCard& card)
{
    control.setOwner(&card);
    card.getStack()->addControl(&control);
    card.addControl(&control);
}

// A control in a group is taken out of the group alone, one on a card out of card and stack, and
// one owned by the stack itself out of the stack alone. False means that the card did not give it
// up, and owner and stack list are then unchanged.
bool detach(ZKControl& control)
{
    ZKStack* stack = control.getStack();
    if (ZKGroup* group = ZKAsGroup(control.owner())) {
        group->removeControl(&control);
    } else {
        if (control.owner()->is(ZKObjectType::Card) && !cardFor(control)->removeControl(&control))
            return false;
        stack->removeControl(&control);
    }
    // The control may outlive its card or group in the undo list.
    control.setOwner(stack);
    return true;
}

// Undoes a deletion. Since detach left the stack as owner, the control returns to the card that
// the stack has now, even if it came from another card or from a group.
void putBack(ZKControl& control, uint32_t layer)
{
    ZKCard* card = control.getStack()->ensureCard();
    placeOnCard(control, *card);
    // The control has to be on the card before it can go back to its old layer.
    card->relayerControl(&control, layer);
    {
        // The lock covers only the adding; the change of selection is announced once, by the
        // delayed message below.
        ZKScopedMessageLock quiet;
        gZKSelection.add(&control);
    }
    gZKDisplay->delayMessage(&control, kZKNameSelectedObjectChanged);
}

} // namespace

ZKControl::ZKControl()
{
    // The position marks the control as not yet placed, which attach looks for when it centres.
    m_rect = ZKRectangleMake(kUnplaced, kUnplaced, 16 * kZKSizeUnit, 4 * kZKSizeUnit);
}

// The copy gets its own effects and only the requested layer mode. Its layer id starts at 0 and
// its layer stale, so it does not share the original's layer in the renderer.
ZKControl::ZKControl(const ZKControl& other)
    : ZKObject(other), m_margins(other.m_margins),
      m_effects(ZKBitmapEffectsCopy(other.m_effects.get())), m_layer{.requestedMode = other.m_layer.requestedMode}
{
    // The focus stays with the original.
    setState(ZKObjectState::Focused, false);
}

ZKControl::~ZKControl()
{
    // The mouse control is a plain pointer and would otherwise go on pointing at the deleted
    // object.
    if (mouseControl() == this)
        setMouseControl(nullptr);
    if (gZKDisplay)
        gZKDisplay->stopMove(this);
}

void ZKControl::open()
{
    // Only the first open resets anything; further opens leave state and layer as they are.
    if (!isOpen()) {
        if (!hasState(ZKControlState::KeepsLayer))
            clearLayerState();
        // Keeps these four bits and drops the rest, so a leftover move, resize or focus does not
        // survive into a newly opened control.
        m_state &= ZKBits(ZKObjectState::NoMessages, ZKControlState::Dirty, ZKObjectState::Selected,
                          ZKControlState::KeepsLayer)
                       .mask;
    }
    ZKObject::open();
}

void ZKControl::close()
{
    // True only for the last close, as the count is read before the base class closes.
    if (openCount() == 1 && mouseControl() == this)
        setMouseControl(nullptr);
    ZKObject::close();
}

void ZKControl::gainKeyboardFocus()
{
    if (!hasFlag(ZKObjectFlag::TraversalOn))
        return;
    // Set before the redraw, because getFocusBorderWidth answers 0 for a control without the
    // focus.
    setState(ZKObjectState::Focused, true);
    invalidateOutset(getFocusBorderWidth());
    sendMessage(kZKNameFocusIn);
}

void ZKControl::loseKeyboardFocus()
{
    // Read while the control still has the focus; afterwards the width would be 0 and the old
    // border would stay on the screen.
    uint16_t borderWidth = getFocusBorderWidth();
    // Without the focus there is nothing to redraw or send, so select can call this in any case.
    if (!changeState(ZKObjectState::Focused, false))
        return;
    invalidateOutset(borderWidth);
    sendMessage(kZKNameFocusOut);
}

bool ZKControl::handleKeyDown(ZKStringRef text, uint32_t key)
{
    ZKObjectPin pin(this);
    if (ZKObject::handleKeyDown(text, key))
        return true;
    // For a control that has no keys of its own, these three act as a click with the main button
    // and send mouseUp with "1".
    if (key != kZKKeySpace && key != kZKKeyReturn && key != kZKKeyEnter)
        return false;
    sendMessageWithArgument(kZKNameMouseUp, ZKSTR("1"));
    return true;
}

uint16_t ZKControl::getFocusBorderWidth() const
{
    bool isShown = hasState(ZKObjectState::Focused) && gZKAppearance.lookAndFeel == ZKLookAndFeel::Motif &&
                   !hasExtraFlag(ZKObjectExtraFlag::NoFocusBorder);
    return isShown ? gZKAppearance.focusBorderWidth : 0;
}

void ZKControl::select()
{
    ZKObjectPin pin(this);
    setState(ZKObjectState::Selected, true);
    loseKeyboardFocus();
    markLayerStale();
    // Comes after the Selected state is set, so that the area redrawn includes the handles.
    invalidateAll();
}

void ZKControl::deselect()
{
    if (!isSelected())
        return;
    // Asked for while the handles still count as part of the control.
    markLayerStale();
    invalidateAll();
    // Also ends a move, resize or creation that was under way.
    setState(kZKMoveOrResizeStates | ZKBits(ZKObjectState::Selected, ZKControlState::Creating), false);
}

// Only reports the call and answers null; a class that can be copied overrides it.
ZKControl* ZKControl::clone(ZKCloneOwner, ZKPlacement, ZKAttachVisibility)
{
    std::fprintf(stderr, "Control: ERROR tried to clone control id %d\n", m_id);
    return nullptr;
}

// Position, id and visibility are settled before the owner takes the control, and the "new"
// message goes last, so that its handler finds the control in place.
void ZKControl::attach(ZKPlacement placement, ZKAttachVisibility visibility)
{
    if (placement == ZKPlacement::Offset)
        applyRect(ZKRectangleOffset(m_rect, kZKCloneOffset, kZKCloneOffset));
    else if (placement == ZKPlacement::CenterHorizontally && m_rect.x == kUnplaced && m_rect.y == kUnplaced)
        alignRect(cardFor(*this)->rect(), ZKPlacement::CenterHorizontally, ZKPlacement::CenterVertically);

    // An id of 0 means none yet. A control that already has one keeps it, and paste sets 0 to get
    // a fresh one.
    if (m_id == 0) {
        m_id = getStack()->allocateId();
        if (ZKGroup* group = ZKAsGroup(this))
            group->assignMissingIds();
    }
    if (visibility == ZKAttachVisibility::Hidden)
        setFlag(ZKObjectFlag::Visible, false);

    if (ZKGroup* group = ZKAsGroup(owner()))
        group->addControl(this);
    else
        placeOnCard(*this, *cardFor(*this));
    sendNewMessage();
}

void ZKControl::sendNewMessage()
{
    ZKObjectPin pin(this);
    const char* word = getTypeName();
    // Capitalizes the first letter of the type name, so "button" gives "newButton".
    sendMessage(ZKNameFromString(ZKStringFromNative(std::string("new") + char(std::toupper(word[0])) + (word + 1))));
    if (is(ZKObjectType::Group))
        sendMessage(kZKNameNewBackground);
}

bool ZKControl::isInSharedGroup() const
{
    ZKGroup* group = ZKAsGroup(owner());
    // Climbs through the enclosing groups until one is shared or the owner is no group.
    return group && (group->isShared() || group->isInSharedGroup());
}

// The messages go out while the control is still on its card. Selection and drag then let go of
// it, and the base class deletes it only if detach succeeded.
bool ZKControl::performDelete()
{
    if (!owner() || isRunningHandler() || getStack()->isCantModify()) {
        gZKExecErrors.addWithoutText(ZKExecError::ObjectStackLockedOrObjectsScriptExecuting, 0, 0);
        return false;
    }

    ZKObjectPin pin(this);
    // Becomes null if a handler deletes the control, so it is tested again after each message
    // before a member is used.
    ZKObjectHandle self(this);
    if (ZKNameRef message = deletionMessage(getType()))
        sendMessage(message);
    if (self && is(ZKObjectType::Group))
        sendMessage(kZKNameDeleteBackground);
    if (self && isSelected())
        gZKSelection.remove(this);
    // A handler may have deleted the control, or its card, in the meantime.
    if (!self)
        return false;

    // A drag must not go on pointing at a control that is no longer on its card.
    if (gZKDrag.target.get() == this) {
        gZKDrag.target.reset();
        gZKDrag.source.reset();
    }
    if (gZKDrag.startObject.get() == this)
        gZKDrag.startObject.reset();
    return detach(*this) && ZKObject::performDelete();
}

void ZKControl::paste()
{
    ZKStack* stack = gZKStacks.defaultStack;
    if (!stack || stack->getMode() != ZKWindowMode::TopLevel)
        return;

    ZKObjectPin pin(this);
    ZKCard* card = stack->ensureCard();
    setOwner(card);
    m_id = 0;
    // Keeps the position if the control's middle is on the card. On a card of 400 by 300 at 0,0, a
    // control 40 wide at x 390 has its middle at 410 and is centred instead.
    if (!ZKRectangleContainsPoint(card->rect(), m_rect.x + m_rect.width / 2, m_rect.y + m_rect.height / 2))
        applyRect(ZKRectangleCenter(card->rect(), m_rect));
    attach(ZKPlacement::None, ZKAttachVisibility::Kept);

    // With any other tool the pasted control is placed but not selected.
    if (isOpen() && currentTool() == ZKTool::Pointer) {
        gZKSelection.clearSilently();
        gZKSelection.add(this);
        redrawIfOpen();
    }
}

// Each case turns the record around, so that the same record serves to undo, redo and undo again.
void ZKControl::undo(ZKUndoRecord& record)
{
    ZKObjectPin pin(this);
    switch (record.kind) {
    case ZKUndoKind::Move:
        if (!hasFlag(ZKObjectFlag::LockLocation)) {
            // A move by 10,0 becomes -10,0 and is applied; the next call turns it back to 10,0.
            // With a locked location neither record nor control changes.
            record.offset = ZKPointMake(-record.offset.x, -record.offset.y);
            moveTo(ZKRectangleOffset(m_rect, record.offset.x, record.offset.y));
        }
        break;
    case ZKUndoKind::Resize:
        // The control takes the stored rectangle, and the record the one it had until now.
        moveTo(std::exchange(record.rect, m_rect));
        break;
    case ZKUndoKind::Deleted:
        record.kind = ZKUndoKind::Restored;
        putBack(*this, record.layer);
        break;
    case ZKUndoKind::Restored:
        // If the deletion is refused the record stays Restored, so the next undo tries it again.
        if (performDelete())
            record.kind = ZKUndoKind::Deleted;
        break;
    default:
        break;
    }
}

void ZKControl::moveTo(const ZKRectangle& rect)
{
    ZKObjectPin pin(this);
    setRectWithRedraw(rect);
    // Needs the new rectangle, so it follows the redraw.
    updateOwnerGroupBounds();
    markForListeners();
}

ZKControl* ZKControl::findByNumber(ZKObjectType type, uint32_t& counter)
{
    // The counter drops only for a control of the right type. Starting from 1, the first match
    // leaves 0 and the second is the answer, so numbers count from 0 here.
    return matchesType(type) && counter-- == 0 ? this : nullptr;
}

ZKControl* ZKControl::findByName(ZKObjectType type, ZKNameRef reference)
{
    return matchesType(type) && ZKObjectNameMatches(name(), getType(), reference) ? this : nullptr;
}

ZKControl* ZKControl::findById(ZKObjectType type, uint32_t id, ZKIdMatch match)
{
    bool alsoAltId = match == ZKIdMatch::AlsoAltId;
    // An alternate id of 0 means none, so looking for id 0 does not match it.
    return matchesType(type) && (id == m_id || (alsoAltId && m_altId != 0 && id == m_altId)) ? this : nullptr;
}

bool ZKControl::count(ZKObjectType type, const ZKObject* stop, uint32_t& counter)
{
    // Counts before comparing, so `stop` is included if its type matches: as the third match it
    // leaves a counter that began at 0 at 3.
    if (matchesType(type))
        ++counter;
    return stop == this;
}

bool ZKControl::intersectsRect(const ZKRectangle& rect)
{
    return isVisibleOrShown() && !ZKRectangleIntersect(rect, m_rect).isEmpty();
}

ZKControl* ZKControl::findControlAt(int16_t x, int16_t y)
{
    // The point is tested as a rectangle of one pixel through the virtual intersectsRect, so a
    // class that overrides that changes this too.
    return takesMouse() && intersectsRect({x, y, 1, 1}) ? this : nullptr;
}

bool ZKControl::takesMouse() const
{
    // A disabled control ignores the mouse only in the browse tool; the other tools can still
    // reach it.
    return isVisibleOrShown() && !(isDisabled() && currentTool() == ZKTool::Browse);
}
