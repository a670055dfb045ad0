// The message path through a stack, deleting and pasting it, walks over it, and the setters that it reacts to.
#include "externals/external_handler_list.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "object/dispatch.h"
#include "object/message_state.h"
#include "object/parent_script.h"
#include "render/theme_style.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/error_list.h"
#include "support/names.h"
#include "support/text_bridge.h"
#include "system/system_globals.h"

using enum ZKExecStatus;

// Offers the message first to the dynamic path card, if one is set and lies in this stack, then to
// the stack's own handlers, then to its externals, and last to the owner. A non-null passFrom
// means the message is on its way up from another object; with null it was sent to the stack
// itself and goes no further than the externals.
ZKExecStatus ZKStack::handleMessage(ZKHandlerKind kind, ZKNameRef name, ZKParameter* parameters, ZKObject* passFrom)
{
    ZKObjectPin pin(this);
    readyForMessage(name);

    ZKCard* pathCard = gZKMessages.dynamicPathCard.getAs<ZKCard>();
    if (gZKMessages.dynamicPath && pathCard && pathCard->getStack() == this) {
        if (!passFrom)
            return NotHandled;
        // Cleared before the card is called. The card gets this stack as passFrom, and if the
        // message came back here with the flag still set, it would be sent to the card again.
        gZKMessages.dynamicPath = false;
        return pathCard->handleMessage(kind, name, parameters, this);
    }

    ZKExecStatus status = handleMessageLocally(kind, name, parameters);
    // Commands and functions that no script of the stack handles go to its externals.
    if (status == NotHandled && m_externalHandlers)
        status = m_externalHandlers->handleMessage(*this, kind, name, parameters);
    if (passFrom && ZKMessageGoesOn(status) && owner())
        status = ZKMessageCombine(status, owner()->handleMessage(kind, name, parameters, this));
    return ZKMessageNoteError(status, *this);
}

// While a dynamic path card is set, messages have to come through handleMessage, which may divert
// them to that card.
bool ZKStack::takesOwnMessagesDirectly() const
{
    return ZKObject::takesOwnMessagesDirectly() && !gZKMessages.dynamicPathCard;
}

void ZKStack::handleTimerMessage(ZKNameRef name, ZKParameter* parameters)
{
    ZKObjectPin pin(this);
    // The timer that stepMenuScroll sets again after each step. It is consumed here, so the base
    // class sees this name only when no menu scroll is running.
    if (m_autoScroll != AutoScroll::None && ZKNameIsEqualToCaseless(name, kZKNameInternal))
        return stepMenuScroll();
    if (ZKNameIsEqualToCaseless(name, kZKNameIdle)) {
        // A stack hears "idle" only while its window is the active one; becoming active again queues it anew.
        // Without a user interface no window ever has the focus, and every stack hears it.
        if (!isActive() && !gZKSystem.noUserInterface)
            return;
        // The callback needs an open stack and the Browse tool, but the idle message below goes
        // out under other tools too.
        if (m_idleCallback && isOpen() && getCurrentTool() == ZKTool::Browse)
            m_idleCallback(this);
    }
    ZKObject::handleTimerMessage(name, parameters);
}

void ZKStack::scheduleIdle(ZKStackIdleCallback callback)
{
    m_idleCallback = callback;
    setHandles(ZKHandledMessage::Idle, true);
    scheduleIdleMessage();
}

// Deleting and pasting

bool ZKStack::performDelete()
{
    // A stack without an owner, with a handler still running or marked CantDelete is refused with
    // an error; the home stack is refused further down without one.
    if (!owner() || isRunningHandler() || hasFlag(ZKStackFlag::CantDelete)) {
        gZKExecErrors.addWithoutText(ZKExecError::ObjectStackLockedOrObjectsScriptExecuting, 0, 0);
        return false;
    }
    if (gZKDispatch && gZKDispatch->homeStack() == this)
        return false;

    // Closing and the deleteStack message can run scripts that delete this stack, so the handle is
    // tested after each before a member is touched again.
    ZKObjectHandle self(this);
    setState(ZKObjectState::NoMessages, false);
    if (isOpen()) {
        setFlag(ZKStackFlag::DestroyWindow, true);
        close();
    }
    if (self) {
        // A stack with no current card sends the message through its first card; one with no cards
        // sends none.
        ZKCard* card = m_currentCard ? m_currentCard : m_cards.first();
        if (card)
            card->sendMessage(kZKNameDeleteStack);
    }
    if (!self)
        return false;
    notifyListeners(ZKStackEvent::Deleting);
    // Comes before the base class's delete because it still needs owner() to find the main stack
    // of a substack.
    detachFromOwner();
    if (hasStackState(ZKStackExtraState::HoldsBehaviors))
        ZKParentScriptForgetStack(*this);
    return ZKObject::performDelete();
}

void ZKStack::detachFromOwner()
{
    if (!m_isSubstack) {
        if (gZKDispatch)
            gZKDispatch->removeStack(this);
    } else if (auto* main = static_cast<ZKStack*>(owner())) {
        main->removeSubstack(this);
        // The counterpart of addSubstack: the open step runs when the first substack arrives, the
        // close step when the last one leaves.
        if (main->m_substacks.empty())
            main->runCloseStepOnce(true);
    }

    // With no stack left open, the home stack takes over as the default.
    ZKStack* home = gZKDispatch ? gZKDispatch->homeStack() : nullptr;
    // The top stack is the choice unless it is this one, then the home stack. The result is null
    // when that is also this stack or there is no dispatcher.
    ZKStack* fallback = gZKStacks.topStack && gZKStacks.topStack != this ? gZKStacks.topStack : home;
    if (fallback == this)
        fallback = nullptr;
    // The resting default must be replaced first, since the default is then copied from it. If
    // both were this stack, both end as the fallback; if only the default was, it returns to the
    // resting one.
    if (gZKStacks.restingDefaultStack == this)
        gZKStacks.restingDefaultStack = fallback;
    if (gZKStacks.defaultStack == this)
        gZKStacks.defaultStack = gZKStacks.restingDefaultStack;
}

void ZKStack::paste()
{
    // A taken name is varied until a free one turns up: "Tools" becomes "Copy of Tools", then
    // "Copy (2) of Tools". The base text is borrowed from the current name, which is replaced only
    // on the way out of the loop.
    if (gZKDispatch && gZKDispatch->findStackByName(name())) {
        ZKStringRef base = isUnnamed() ? ZKSTR("Unnamed") : ZKNameGetString(name());
        for (uint32_t copy = 1;; ++copy) {
            ZKRef<ZKStringRef> text;
            if (copy == 1)
                ZKStringFormat(text.out(), "Copy of %@", base);
            else
                ZKStringFormat(text.out(), "Copy (%u) of %@", copy, base);
            ZKRef<ZKNameRef> candidate = ZKNameFromString(text);
            if (!gZKDispatch->findStackByName(candidate)) {
                storeName(candidate);
                break;
            }
        }
    }
    if (gZKDispatch) {
        // Having the home stack as owner does not make this a substack: m_isSubstack is not
        // touched, and the stack is listed with the dispatcher.
        setOwner(gZKDispatch->homeStack() ? static_cast<ZKObject*>(gZKDispatch->homeStack()) : gZKDispatch);
        gZKDispatch->appendStack(this);
    }
    if (gZKStacks.defaultStack)
        alignRect(gZKStacks.defaultStack->rect(), ZKPlacement::CenterHorizontally, ZKPlacement::CenterVertically);
    open();
}

// Substacks

void ZKStack::addSubstack(ZKStack* substack)
{
    // Read before the append, because the open step is due only when the list goes from empty to
    // one.
    bool wasFirst = m_substacks.empty();
    substack->setOwner(this);
    substack->m_isSubstack = true;
    m_substacks.append(substack);
    if (wasFirst)
        runOpenStepOnce();
}

void ZKStack::removeSubstack(ZKStack* substack)
{
    // The flag changes only if the substack was in this list. Its owner is left as it was, and the
    // close step is left to the caller.
    if (m_substacks.remove(substack))
        substack->m_isSubstack = false;
}

// Walks

bool ZKStack::visitChildren(ZKVisitOptions options, uint32_t part, ZKObjectVisitor& visitor)
{
    // Without recursion: the cards, the controls that the stack itself owns, then the substacks, each offered once.
    // A control placed on a card is that card's child, not the stack's.
    if (!options.recurse) {
        // The walk goes over handles, so an object that the visitor deletes on the way is skipped
        // instead of being used. A false from the visitor ends the whole walk.
        for (const ZKObjectHandle& card : ZKHandlesOf(m_cards)) {
            if (card && !card->visitSelf(visitor))
                return false;
        }
        for (const ZKObjectHandle& control : ZKHandlesOf(m_controls)) {
            if (control && control->owner() == this && !control->visit(options, part, visitor))
                return false;
        }
        for (const ZKObjectHandle& substack : ZKHandlesOf(m_substacks)) {
            if (substack && !substack->visitSelf(visitor))
                return false;
        }
        return true;
    }
    auto visitChild = [&](ZKObject& child) { return child.visit(options, part, visitor); };
    // Answers true for a control with another owner, which skips it without ending the walk.
    auto visitOwnControl = [&](ZKObject& control) { return control.owner() != this || visitChild(control); };
    return ZKVisitEach(m_cards, visitor, visitChild) && ZKVisitEach(m_controls, visitor, visitOwnControl) &&
           ZKVisitEach(m_substacks, visitor, visitChild);
}

void ZKStack::compact()
{
    forEachStack([](ZKStack& stack) {
        // This list also holds controls placed on cards, so they are reached without going through
        // the cards.
        for (ZKControl* control : stack.m_controls)
            control->pruneCardData();
        return true;
    });
}

// Fonts and notifications

bool ZKStack::recomputeFonts(ZKFont* parentFont, ZKFontChange change)
{
    // When the base class answers false, nothing below this stack is recomputed either.
    if (!ZKObject::recomputeFonts(parentFont, change))
        return false;
    if (isOpen() && m_currentCard)
        m_currentCard->recomputeFonts(m_font, change);
    for (ZKStack* substack : m_substacks) {
        if (substack->isOpen())
            substack->recomputeFonts(m_font, change);
    }
    // The home stack's font is the parent font of the other open stacks, so a change goes on to
    // them; the home stack skips itself to avoid endless recursion.
    if (gZKDispatch && gZKDispatch->homeStack() == this) {
        for (ZKStack* stack : gZKDispatch->stacks()) {
            if (stack != this && stack->isOpen())
                stack->recomputeFonts(m_font, change);
        }
    }
    return true;
}

void ZKStack::recomputeFontsAndRedraw()
{
    // The answer is ignored, so the card is told and the stack redrawn even if the fonts came out
    // the same.
    recomputeFonts(owner() ? owner()->font() : nullptr, ZKFontChange::Always);
    if (m_currentCard)
        m_currentCard->inheritedPropertyChanged();
    dirtyAll();
}

void ZKStack::inheritedPropertyChanged()
{
    if (m_currentCard)
        m_currentCard->inheritedPropertyChanged();
}

void ZKStack::toolChanged(ZKTool tool)
{
    if (m_currentCard)
        m_currentCard->toolChanged(tool);
}

ZKThemeControlType ZKStack::getThemeControlType() const
{
    ZKThemeControlType type = ZKObject::getThemeControlType();
    return type == ZKThemeControlType::None ? ZKThemeControlType::Window : type;
}

// The setters that the stack reacts to

void ZKStack::setId(ZKExecutionContext& context, uint32_t id)
{
    // An id can only grow. With 1005 stored, 1004 raises an error, 1005 does nothing and sends no
    // message, and 1010 is stored and reported as a change from 1005 to 1010.
    if (id < m_id)
        return context.raiseError(ZKExecError::StackInvalidId);
    if (id == m_id)
        return;
    uint32_t oldId = std::exchange(m_id, id);
    sendMessageWithIntegers(kZKNameIdChanged, {oldId, id});
}

// Turns the text into a name without commas: "Red,Green" gives "Red_Green", and empty text gives
// "Untitled". The copy is mutable because the commas are replaced in place; false means that a
// copy or the replacement failed.
bool ZKStack::nameFromText(ZKStringRef text, ZKStringRef& name)
{
    if (ZKStringIsEmpty(text))
        return ZKStringCopy(ZKSTR("Untitled"), name);
    return ZKStringMutableCopy(text, name) && ZKStringFindAndReplaceChar(name, ',', '_', kZKStringOptionCompareExact);
}

void ZKStack::rename(ZKExecutionContext& context, ZKStringRef text)
{
    ZKRef<ZKStringRef> name;
    if (!context.check(nameFromText(text, name.out())))
        return;
    // Behaviours are bound by the name of their stack, so only a new name unbinds them.
    ZKRef<ZKNameRef> before = ZKRetain(this->name());
    ZKObject::rename(context, name);
    invalidateTitle();
    // Compares with the name now stored, not the one asked for, so a rename that did not take
    // effect keeps the behaviours bound. Case is ignored: "Tools" to "TOOLS" unbinds nothing.
    if (holdsBehaviors() && !ZKNameIsEqualToCaseless(before, this->name())) {
        ZKParentScriptForgetStack(*this);
        changeStackState(ZKStackExtraState::HoldsBehaviors, false);
    }
}

void ZKStack::ownAppearanceChanged(ZKAppearanceChange change)
{
    // Returns early because the font path ends in its own redraw.
    if (change == ZKAppearanceChange::Font)
        return recomputeFontsAndRedraw();
    dirtyAll();
}

// Hiding an open stack hides its window, and showing it shows the window again.
void ZKStack::setVisible(ZKExecutionContext& context, uint32_t part, bool on)
{
    ZKObject::setVisible(context, part, on);
    // For a closed or closing stack only the property changes; no window is shown or closed.
    if (!isOpen() || hasState(ZKStackState::Closing))
        return;
    if (on) {
        invalidateTitle();
        applyWindowOptions(m_mode > ZKWindowMode::Sheet);
    } else if (m_window) {
        gZKDisplay->closeWindow(m_window);
    }
}

void ZKStack::setBlendLevel(ZKExecutionContext& context, uint16_t level)
{
    ZKObject::setBlendLevel(context, level);
    dirtyWholeWindow();
}

ZKIOStatus ZKStack::load(ZKIOHandle&, uint32_t)
{
    return ZKIOStatus::Error;
}
