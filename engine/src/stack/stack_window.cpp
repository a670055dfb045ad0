// The stack's window: focus, iconifying, the title, the rectangle and its messages, and handing windows over.
#include <utility>

#include "controls/field/field.h"
#include "desktop/tooltip.h"
#include "externals/external_handler_list.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/mode_hooks.h"
#include "object/dispatch.h"
#include "render/device_geometry.h"
#include "render/redraw.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "runloop/runloop_globals.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/recent_cards.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/stack_list.h"
#include "stack/stack_view.h"
#include "support/exec_errors.h"
#include "support/names.h"
#include "support/result.h"
#include "support/secure_mode.h"
#include "support/text_bridge.h"
#include "support/unavailable.h"
#include "system/system_globals.h"

#include <cstdio>
#include <string>
#include <vector>

// Focus

namespace {

// A window that takes the focus back gives it to the control that had it; that starts no editing, so the text that
// the last find showed stays framed.
void refocusCard(ZKCard& card)
{
    // The field is taken out of the global while the card gains the focus, so whatever that does
    // to the found field meets null. The handle tells afterwards whether a handler deleted the
    // field, in which case it is not put back.
    ZKField* const foundField = std::exchange(gZKInput.foundField, nullptr);
    ZKObjectHandle kept(foundField);
    card.gainKeyboardFocus();
    // A handler of the focus may have found something else meanwhile.
    if (!gZKInput.foundField && kept)
        gZKInput.foundField = foundField;
}

} // namespace

void ZKStack::gainKeyboardFocus()
{
    if (!isOpen() || hasState(ZKStackState::Closing))
        return;
    // The messages below run scripts that can delete this stack, so the handle is checked before
    // members are touched again.
    ZKObjectHandle self(this);
    gZKOpenStacks.moveToFront(this);
    gZKStacks.activeStack = this;
    if (ZKWindowModeIsTopLevel(m_mode) && !m_editedGroup && !hasStackState(ZKStackExtraState::IdeOverride))
        gZKRecentCards.addCard(m_currentCard);
    // loseKeyboardFocus leaves this mark, so a stack that gains the focus for the first time gets
    // no resumeStack. If the handler makes another stack active, the early return leaves the mark
    // set and the message is still owed the next time.
    if (hasState(ZKStackState::ResumeOwed)) {
        m_currentCard->sendMessage(kZKNameResumeStack);
        if (!self || gZKStacks.activeStack != this)
            return;
        setState(ZKStackState::ResumeOwed, false);
    }
    // The menubar, the timers and the card's focus follow a real change of state; a stack that was
    // focused already stops here.
    if (!changeState(ZKObjectState::Focused, true))
        return;
    if (getCurrentTool() == ZKTool::Browse)
        refocusCard(*m_currentCard);
    if (!self)
        return;
    updateMenubar();
    queueIdleTimers();
}

void ZKStack::queueIdleTimers()
{
    // The stack and its current card are asked separately, so either can have an idle timer
    // without the other.
    if (handles(ZKHandledMessage::Idle))
        gZKDisplay->addTimer(this, kZKNameIdle, gZKRunLoop.idleRate);
    if (m_currentCard && m_currentCard->handles(ZKHandledMessage::Idle))
        gZKDisplay->addTimer(m_currentCard, kZKNameIdle, gZKRunLoop.idleRate);
}

void ZKStack::loseKeyboardFocus()
{
    if (!isActive())
        return;
    ZKObjectHandle self(this);
    // Cleared before suspendStack is sent, so that its handler no longer finds this stack active.
    if (gZKStacks.activeStack == this)
        gZKStacks.activeStack = nullptr;
    setState(ZKObjectState::Focused, false);
    if (isOpen() && m_currentCard)
        m_currentCard->sendMessage(kZKNameSuspendStack);
    // A handler of suspendStack may delete the stack or give it the focus back. In the second case
    // no resumeStack is owed and the card keeps its focus.
    if (!self || isActive())
        return;
    setState(ZKStackState::ResumeOwed, true);
    if (m_currentCard)
        m_currentCard->loseKeyboardFocus();
}

// Iconifying

void ZKStack::setIconic(bool iconic)
{
    // The count moves just when the state does, so repeated calls with the same value cannot count
    // a stack twice.
    if (!changeState(ZKStackState::Iconic, iconic))
        return;
    if (iconic)
        ++gZKStacks.iconicCount;
    else if (gZKStacks.iconicCount > 0)
        --gZKStacks.iconicCount;
}

void ZKStack::handleIconify()
{
    if (isIconic())
        return;
    if (gZKStacks.tooltip)
        gZKStacks.tooltip->cancel();
    // The state changes before the message goes out, so a handler sees the stack as iconic and a
    // nested call returns at the top.
    setIconic(true);
    gZKOpenStacks.recomputeTopStack();
    if (m_currentCard)
        m_currentCard->sendMessage(kZKNameIconifyStack);
}

void ZKStack::handleUniconify()
{
    if (!isIconic())
        return;
    setIconic(false);
    gZKOpenStacks.moveToFront(this);
    // The handler of uniconifyStack may delete the stack, which must then not be redrawn.
    ZKObjectHandle self(this);
    if (m_currentCard)
        m_currentCard->sendMessage(kZKNameUniconifyStack);
    if (!self)
        return;
    dirtyWholeWindow();
    getToolCursor(true);
    invalidateTitle();
}

// The title

void ZKStack::invalidateTitle()
{
    setState(ZKStackState::TitleStale, true);
    // Forgetting the title last sent makes the comparison in updateWindowTitle fail, so that a new
    // or taken-over window is given its title even if the text is the same as before.
    m_windowTitle = ZKRetain(kZKEmptyString);
    // Without a window there is no title to show.
    if (m_window)
        ZKRedrawScheduleUpdate();
}

void ZKStack::updateWindowTitle()
{
    // The mark is cleared even when the checks below return early; a stack without a title to show
    // waits for the next invalidateTitle.
    setState(ZKStackState::TitleStale, false);
    if (!isOpen() || isUnnamed() || !m_window)
        return;
    ZKStringRef base = ZKStringIsEmpty(m_title) ? ZKNameGetString(name()) : m_title.get();
    ZKRef<ZKStringRef> title;
    if (m_editedGroup) {
        ZKStringFormat(title.out(), "%@ (%s \"%@\")", base, "background", m_editedGroup->name());
    } else if (!ZKStringIsEmpty(m_title) || !ZKWindowModeIsTopLevel(m_mode)) {
        // A title that was set, or a window that is not top level, shows its text without card
        // number or asterisk.
        title = ZKRetain(base);
    } else {
        bool editable = m_mode == ZKWindowMode::TopLevel;
        // For a stack named Notes with the number 3, an editable window shows "Notes (3) *" and
        // another top-level one "Notes (3)". With a single card the number is left out: "Notes *"
        // or "Notes".
        uint32_t number = countChildren(ZKObjectType::Card, m_currentCard);
        if (m_cards.size() <= 1)
            ZKStringFormat(title.out(), editable ? "%@ *" : "%@", base);
        else
            ZKStringFormat(title.out(), editable ? "%@ (%d) *" : "%@ (%d)", base, number);
    }
    // An exact comparison lets a change of case through, while an unchanged title costs no call to
    // the display.
    if (title && !ZKStringIsEqualTo(title, m_windowTitle, kZKStringOptionCompareExact)) {
        m_windowTitle = title;
        gZKDisplay->setWindowTitle(m_window, title);
    }
}

// The rectangle

void ZKStack::setRect(const ZKRectangle& rect)
{
    // The view may grant something other than what was asked: a resizable stack with a largest
    // width of 800, asked for 1000 at a scale of 1, gets 800. The window's frame is set or queued
    // on the way.
    ZKRectangle windowRect = requestViewRect(rect);
    // A change of size alone does not count as a position that was chosen.
    if (windowRect.x != m_rect.x || windowRect.y != m_rect.y)
        setState(ZKStackState::ExplicitRect, true);
    const ZKRectangle old = m_rect;
    m_rect = m_savedRect = windowRect;
    m_menuScroll = 0;
    m_menuHeight = 0;
    if (isOpen() && m_window) {
        if (m_mode == ZKWindowMode::Pulldown || m_mode == ZKWindowMode::Option)
            keepMenuInPlace(old);
        // With the screen locked, the rest of the work on the open window is left to the scheduled
        // update.
        if (ZKRedrawIsScreenLocked()) {
            setState(ZKStackState::NeedsReopen, true);
            ZKRedrawScheduleUpdate();
        } else {
            updateMenubarScroll();
        }
    }
    // This comes after m_rect has its final value, menu correction included, because the card's
    // size is derived from it.
    if (m_currentCard)
        resizeCardToWindow(old.width, old.height);
}

// A menu that shows below or over its button stays where it opened when a script sizes it, and keeps the new height
// as its only one.
void ZKStack::keepMenuInPlace(const ZKRectangle& old)
{
    // A menu at 10,20 that is asked to be 200 by 300 at 50,60 ends up 200 by 300 at 10,20. setRect
    // has already sent the view to the new position, so the view has to be requested again with
    // the old one.
    m_rect.x = old.x;
    m_rect.y = old.y;
    m_savedRect = m_rect;
    m_minHeight = m_maxHeight = m_menuHeight = m_rect.height;
    forgetViewCheck();
    requestViewRect(m_rect);
}

ZKRectangle ZKStack::getRectangle(bool effective) const
{
    // The two differ for a scaled stack: at a factor of 2, a stack of 400 by 300 has a window of
    // 800 by 600.
    return effective && m_window ? m_view->windowRect : m_rect;
}

void ZKStack::constrainSize(uint16_t& width, uint16_t& height) const
{
    // The minimum is applied last and wins if the limits contradict each other: with a minimum of
    // 100 and a maximum of 80, a width of 50 becomes 100.
    width = std::max(std::min(width, m_maxWidth), m_minWidth);
    height = std::max(std::min(height, m_maxHeight), m_minHeight);
}

void ZKStack::fixSize(uint16_t width, uint16_t height)
{
    m_minWidth = m_maxWidth = width;
    m_minHeight = m_maxHeight = height;
    // The largest size is one of the inputs of the view calculation, so an earlier finding that
    // the view is current no longer holds.
    forgetViewCheck();
}

void ZKStack::setMinimumSize(uint16_t width, uint16_t height)
{
    // The smallest size is not among the view's inputs, so the view check can stand. The maximum
    // is not raised to match.
    m_minWidth = width;
    m_minHeight = height;
}

void ZKStack::setMaximumSize(uint16_t width, uint16_t height)
{
    m_maxWidth = width;
    // The minimum gives way to a smaller maximum: with a minimum of 300, a new maximum of 200
    // lowers both to 200.
    m_minWidth = std::min(m_minWidth, width);
    m_maxHeight = height;
    m_minHeight = std::min(m_minHeight, height);
    forgetViewCheck();
}

void ZKStack::resizeCardToWindow(uint16_t oldWidth, uint16_t oldHeight)
{
    // The card's height includes the scroll: a stack 300 high that is scrolled by 20 has a card
    // 320 high.
    ZKRectangle card = getCardRect();
    if (!m_currentCard || (m_currentCard->rect().width == card.width && m_currentCard->rect().height == card.height))
        return;
    {
        // The lock covers both the resizing and the resizeStack handler, and its scope ends before
        // the deferred redraw is processed.
        ZKScopedScreenLock locked;
        m_currentCard->resizeWithRedraw(card.width, card.height);
        // The new size comes first, then the old one. The handler may delete the stack, so no
        // member is used after this, and a caller that goes on needs a handle of its own.
        m_currentCard->sendMessageWithIntegers(kZKNameResizeStack, {card.width, card.height, oldWidth, oldHeight});
    }
    ZKProcessDeferredWork(kZKDeferredRedraw);
}

void ZKStack::updateCardRect()
{
    if (!m_currentCard)
        return;
    // Unlike resizeCardToWindow, this sends no resizeStack itself, and it also reacts to a card
    // that is not at 0,0.
    ZKRectangle card = getCardRect();
    if (m_currentCard->rect().width != card.width || m_currentCard->rect().height != card.height ||
        m_currentCard->rect().x != 0 || m_currentCard->rect().y != 0)
        m_currentCard->setSize(card.width, card.height);
}

void ZKStack::takeWindowRect(bool send)
{
    if (ZKRedrawIsScreenLocked() || !m_window || !isOpen())
        return;
    ZKRectangle shown = windowRectAsStack();
    ZKObjectHandle self(this);
    // A window that reports no width or height leaves the card at its size. m_rect is changed
    // before the card is resized, because getCardRect reads it.
    if (shown.width != 0 && shown.height != 0 && (shown.width != m_rect.width || shown.height != m_rect.height)) {
        uint16_t oldWidth = m_rect.width, oldHeight = m_rect.height;
        m_rect.width = shown.width;
        m_rect.height = shown.height;
        resizeCardToWindow(oldWidth, oldHeight);
    }
    // The pair -1,-1 is taken as no position at all; with just one of the two at -1 the window
    // still counts as moved.
    bool moved = !(shown.x == -1 && shown.y == -1) && (shown.x != m_rect.x || shown.y != m_rect.y);
    if (self && moved) {
        m_rect.x = shown.x;
        m_rect.y = shown.y;
        // Without send, the new position is stored silently and is not marked as explicitly
        // chosen.
        if (send && m_currentCard) {
            setState(ZKStackState::ExplicitRect, true);
            m_currentCard->sendMessageWithIntegers(kZKNameMoveStack, {m_rect.x, m_rect.y});
        }
    }
    // Attached substacks take their own windows' rectangles and send their own messages, whatever
    // send was for this stack.
    if (self)
        forEachAttachedSubstack([](ZKStack& substack) {
            substack.takeWindowRect(true);
            return true;
        });
}

void ZKStack::handleWindowRectChange(bool send)
{
    ZKRectangle shown;
    // What the platform reports now replaces a rectangle still waiting for the screen to be
    // unlocked; otherwise applyPendingWindowRect would set the frame again later.
    m_view->windowRectPending = false;
    if (m_window && gZKDisplay->getWindowGeometry(m_window, shown) && shown != m_view->windowRect) {
        ZKRectangle previous = std::exchange(m_view->windowRect, shown);
        resizeTileCache();
        // The view no longer follows from the rectangle it was calculated from, so both the
        // recorded inputs and the noted readiness have to go.
        m_view->computedFrom.reset();
        forgetViewCheck();
        // In full screen the view is calculated again from the requested rectangle. In a window it
        // goes the other way, and the requested rectangle is derived from the window.
        if (m_view->isFullscreen) {
            dirtyWholeWindow();
            computeView();
        } else {
            deriveViewFromWindow(previous);
        }
    }
    // This runs even when the window's rectangle was known already, as the stack's own rectangle
    // may still lag behind it.
    takeWindowRect(send);
}

// The stack rectangle that the window shows. In full screen the window is the display's, and the card keeps the size
// that the scale mode fits into it.
ZKRectangle ZKStack::windowRectAsStack() const
{
    if (m_view->isFullscreen)
        return m_view->stackRect;
    // With a transform that just scales by 2, a window of 800 by 600 at 200,100 gives a stack of
    // 400 by 300 at 100,50.
    return ZKRectangleGetTransformedBounds(m_view->windowRect, ZKGAffineTransformInvert(m_view->transform));
}

// A window moved or resized from outside tells the view what the stack now asks for: the window taken back through
// the scale, so that a scaled stack keeps the size of its card while its window keeps the scaled one.
void ZKStack::deriveViewFromWindow(const ZKRectangle& previous)
{
    ZKRectangle stack = windowRectAsStack();
    // A window that was merely moved keeps the stack's size, which rounding could otherwise
    // change. At a factor of 1.5, a stack 333 wide has a window 499 wide; moved to x = 100, its
    // edges map back to 66.67 and 399.33, which round outward to a width of 334.
    if (m_view->windowRect.width == previous.width && m_view->windowRect.height == previous.height) {
        stack.width = m_view->stackRect.width;
        stack.height = m_view->stackRect.height;
    }
    // A later computeView starts from this rectangle, so it must hold what the window was given
    // from outside.
    m_view->requestedRect = stack;
    m_view->stackRect = stack;
    m_view->visibleRect = {0, 0, stack.width, stack.height};
}

// The window itself

void ZKStack::destroyWindow()
{
    if (!m_window)
        return;
    // The listeners are told while the window still exists and m_window still points to it.
    handleWindowDestroyed();
    gZKDisplay->destroyWindow(m_window);
    m_window = nullptr;
    m_windowCursor = nullptr;
    m_windowTitle = ZKRetain(kZKEmptyString);
}

namespace {

// A script is told nothing, as the stack opens as it would without them; the person running it is told which path
// did not load, which is most often a slip in its name.
void reportUnloadedExternals(const ZKStack& stack, const std::vector<ZKExternalHandlerList::Unloaded>& unloaded)
{
    const std::string program = ZKStringToStdUTF8(gZKSystem.programPath.getOr(kZKEmptyString));
    const std::string name = ZKStringToStdUTF8(stack.formatName(ZKNameForm::Name));
    for (const auto& [path, reason] : unloaded)
        std::fprintf(stderr, "%s: the external \"%s\" of %s did not load: %s\n", program.c_str(),
                     ZKStringToStdUTF8(path).c_str(), name.c_str(), reason);
}

} // namespace

void ZKStack::handleWindowShown()
{
    notifyListeners(ZKStackEvent::WindowCreated);
    // The externals outlive the window: destroyWindow leaves the handlers in place, so a window
    // that is made again does not load them a second time.
    if (m_externalHandlers || ZKStringIsEmpty(m_externals))
        return;
    // Secure mode skips them silently: the stack opens as if it named none.
    if (!ZKSecureModeCanLoadExternals())
        return;
    std::vector<ZKExternalHandlerList::Unloaded> unloaded;
    // The list is kept even if some of the paths failed; those come back in unloaded with their
    // reasons.
    m_externalHandlers = ZKExternalHandlerList::createWithPaths(m_externals, unloaded);
    reportUnloadedExternals(*this, unloaded);
}

void ZKStack::handleWindowDestroyed()
{
    m_windowMask.reset();
    notifyListeners(ZKStackEvent::WindowDestroyed);
}

void ZKStack::recreateWindow()
{
    // An adopted window was made elsewhere, so it is neither destroyed nor replaced here.
    if (!m_window || hasState(ZKStackState::AdoptedWindow))
        return;
    destroyWindow();
    // A stack of top-level style keeps its present mode, as more than one mode is top level and
    // the style alone would not tell which.
    if (getStyle() != ZKStackStyle::TopLevel)
        m_mode = ZKWindowModeOfStyle(getStyle());
    // The view is calculated before the window is realized, because a change of full screen, which
    // leads here, changes the window's rectangle.
    computeView();
    realizeWindow();
    invalidateTitle();
    if (isVisible(false))
        applyWindowOptions(ZKWindowModeIsMenu(m_mode));
}

namespace {

// The messages of a stack that closes; false when a handler failed, which stops the takeover.
bool sendCloseMessages(ZKStack& stack)
{
    ZKCard* card = stack.currentCard();
    if (!card)
        return true;
    ZKObjectHandle handle(card);
    // Each step goes ahead just when the one before succeeded and the card still exists, since a
    // handler can delete it. The last message needs no such check of the card; reuseWindowOf looks
    // at both stacks afterwards.
    auto goesOn = [&](bool answer) { return answer && handle; };
    using enum ZKExecStatus;
    return goesOn(card->closeControls()) && goesOn(card->sendMessage(kZKNameCloseCard) != Error) &&
           goesOn(card->closeBackgrounds(nullptr)) && card->sendMessage(kZKNameCloseStack) != Error;
}

// What a window carries from one stack to the next: its style, visibility, buffering, lock, decorations and size.
constexpr ZKBits kWindowFlags{ZKStackFlag::Style,      ZKObjectFlag::Visible,       ZKStackFlag::AlwaysBuffer,
                              ZKStackFlag::CantModify, ZKStackFlag::HasDecorations, ZKStackFlag::Resizable};
// What a stack is in the middle of doing stays its own.
constexpr ZKBits kOwnStates{ZKStackState::Opening, ZKStackState::Closing, ZKStackState::Destroying};

uint32_t mergeBits(uint32_t mine, uint32_t theirs, ZKBits taken)
{
    // Bits inside the mask come from theirs, the others from mine: with mine 1101, theirs 0010 and
    // the mask 0011, the result is 1110.
    return (mine & ~taken.mask) | (theirs & taken.mask);
}

// Being the complement, this also takes along a state added later, unless it is listed in
// kOwnStates.
constexpr ZKBits kTakenStates(~kOwnStates.mask);

} // namespace

bool ZKStack::reuseWindowOf(ZKStack* other)
{
    if (!other || other == this)
        return false;
    ZKObjectHandle self(this);
    ZKObjectHandle handle(other);
    // Nothing has been handed over at this point, so after a failed handler or a deleted stack the
    // other window stays where it is.
    if (!sendCloseMessages(*other) || !self || !handle)
        return false;
    // This stack's own window has to go first, as takeWindowFrom overwrites the pointer to it.
    destroyWindow();
    other->m_windowTitle = ZKRetain(kZKEmptyString);
    takeWindowFrom(*other);
    ZKModeWindowTakenOver(this, other);
    // Open stacks that had the other stack as their parent now belong to the one that holds the
    // window.
    for (ZKStack* stack : gZKOpenStacks.stacks()) {
        if (stack->getParentStack() == other)
            stack->setParentStack(this);
    }
    if (gZKStacks.mouseStack == other)
        gZKStacks.mouseStack = this;
    invalidateTitle();
    return true;
}

void ZKStack::takeWindowFrom(ZKStack& other)
{
    // The exchange leaves the other stack without a window, so the window has a single owner and
    // the other stack's destroyWindow does nothing.
    m_window = std::exchange(other.m_window, nullptr);
    m_windowCursor = std::exchange(other.m_windowCursor, nullptr);
    m_icon = other.m_icon;
    m_state = mergeBits(m_state, other.m_state, kTakenStates);
    m_flags = mergeBits(m_flags, other.m_flags, kWindowFlags);
    m_decorations = other.m_decorations;
    m_rect = other.m_rect;
    m_minWidth = other.m_minWidth;
    m_minHeight = other.m_minHeight;
    m_maxWidth = other.m_maxWidth;
    m_maxHeight = other.m_maxHeight;
    m_mode = std::exchange(other.m_mode, ZKWindowMode::Closed);
    // The views are swapped, not moved, since methods of a stack use m_view without checking it.
    // The window rectangle, the scale and the tile cache go along with the window.
    std::swap(m_view, other.m_view);
    // Each stack now has a view and size limits that its earlier check knew nothing of.
    forgetViewCheck();
    other.forgetViewCheck();
}

bool ZKStack::adoptWindow(ZKPlatformWindow* window)
{
    ZKRectangle rect;
    // On failure the stack is left unchanged; on success it takes the window's geometry as its own
    // rectangle.
    if (!window || !gZKDisplay->getWindowGeometry(window, rect))
        return false;
    m_rect = rect;
    m_window = window;
    // This mark is what keeps recreateWindow from destroying the window.
    setState(ZKStackState::AdoptedWindow, true);
    return true;
}

void ZKStack::applyWindowOptions(bool isMenu)
{
    if (!m_window)
        return;
    // A window that is shown takes the rectangle last asked for, even while the screen is locked.
    applyPendingWindowRect();
    gZKDisplay->openWindow(m_window, isMenu);
}

void ZKStack::raiseWindow()
{
    if (!m_window)
        return;
    gZKDisplay->raiseWindow(m_window);
    gZKDisplay->activateWindow(m_window);
}

ZKPlatformWindow* ZKStack::getParentWindow() const
{
    ZKStack* parent = getParentStack();
    // A parent that is closed counts as none, so the result is null then as well.
    return parent && parent->isOpen() ? parent->m_window : nullptr;
}
