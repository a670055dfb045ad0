// The engine's side of the platform's reports: they are put into the engine's terms and handed to the dispatch object,
// a stack or the active field.
#include "desktop/event_handlers.h"

#include "desktop/backdrop.h"
#include "desktop/clipboard.h"
#include "desktop/clipboard_globals.h"
#include "desktop/native_menus.h"
#include "foundation/scope_guard.h"
#include "object/control.h"
#include "object/deletion_pool.h"
#include "object/dispatch.h"
#include "object/message_state.h"
#include "object/native_layer.h"
#include "object/object_visitor.h"
#include "platform/core/input.h"
#include "platform/core/surface.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "runloop/key_codes.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "support/names.h"

#include <algorithm>

namespace {

// The counts start at zero: 0 is the first click of a series and 2 the third.
enum ClickCount : uint32_t { kSingleClick, kDoubleClick, kTripleClick };

// The wheel arrives as these keys.

constexpr std::pair<ZKDragAction, ZKPlatformDragOperation> kDragOperations[] = {
    {ZKDragAction::Move, kZKPlatformDragMove},
    {ZKDragAction::Copy, kZKPlatformDragCopy},
    {ZKDragAction::Link, kZKPlatformDragLink},
};

// Null for a window that shows no stack and while there is no dispatch object, so callers test the
// answer before they use it.
ZKStack* stackOf(const ZKPlatformWindow* window)
{
    return gZKDispatch ? gZKDispatch->findStackOfWindow(window) : nullptr;
}

ZKCard* defaultCard()
{
    return gZKStacks.defaultStack ? gZKStacks.defaultStack->currentCard() : nullptr;
}

// The flag falls only after the message has been sent, while resuming raises it before its
// message, so suspension leaves the flag untouched until its message has been handled.
void ZKHandleApplicationSuspend()
{
    if (ZKCard* card = defaultCard())
        card->sendMessage(kZKNameSuspend);
    gZKRunLoop.applicationActive = false;
}

void ZKHandleApplicationResume()
{
    gZKRunLoop.applicationActive = true;
    if (ZKCard* card = defaultCard())
        card->sendMessage(kZKNameResume);
}

void ZKHandleScreenParametersChanged()
{
    if (gZKDisplay->displaysChanged() && defaultCard())
        gZKDisplay->delayMessage(defaultCard(), kZKNameDesktopChanged);
}

ZKPlatformClickSettings clickSettings()
{
    return {gZKInputSettings.doubleClickInterval, gZKInputSettings.doubleClickDelta, gZKInputSettings.dragDelta};
}

// Windows

void ZKHandleWindowClose(ZKPlatformWindow* window)
{
    ZKStack* stack = stackOf(window);
    // A stack that is already closed is left alone, so a repeated report does nothing.
    if (!stack || !stack->isOpen())
        return;
    // The stack is still needed after close(), so it is pinned for the whole sequence.
    const ZKObjectPin pin(stack);
    stack->loseKeyboardFocus();
    stack->close();
    stack->scheduleDestroyIfUnused();
}

void ZKHandleWindowCancel(ZKPlatformWindow* window)
{
    gZKDispatch->closeOpenMenu();
    ZKHandleWindowClose(window);
}

void ZKHandleWindowReshape(ZKPlatformWindow* window)
{
    if (ZKStack* stack = stackOf(window))
        stack->handleWindowRectChange(true);
}

ZKPlatformSize ZKHandleWindowConstrain(ZKPlatformWindow* window, ZKPlatformSize proposed)
{
    uint16_t width = proposed.width;
    uint16_t height = proposed.height;
    if (ZKStack* stack = stackOf(window))
        stack->constrainSize(width, height);
    return {width, height};
}

void ZKHandleWindowRedraw(ZKPlatformWindow* window, ZKPlatformSurface* surface, ZKGRegionRef region)
{
    if (const ZKBackdrop* backdrop = ZKBackdrop::ofWindow(window)) {
        backdrop->draw(*surface, region);
    } else if (ZKStack* stack = stackOf(window)) {
        stack->setPixelScale(surface->getBackingScaleFactor());
        stack->renderWindow(*surface, region);
    }
}

// The member function is a template argument, so each use makes a plain function that fits the
// callback table without carrying any state.
template <auto Handler>
void forwardToStack(ZKPlatformWindow* window)
{
    if (ZKStack* stack = stackOf(window))
        (stack->*Handler)();
}

template <auto Handler>
void forwardToDispatch(ZKPlatformWindow* window)
{
    if (stackOf(window))
        (gZKDispatch->*Handler)(window);
}

// The keyboard focus of a view of the toolkit

// Finds the control of the card whose native layer shows the view.
class ViewOwnerFinder final : public ZKObjectVisitor {
public:
    explicit ViewOwnerFinder(void* view) : m_view(view) {}

    bool onControl(ZKControl& control) override
    {
        ZKNativeLayer* layer = control.getNativeLayer();
        if (layer && layer->platformView() == m_view)
            m_found = &control;
        return !m_found;
    }
    bool mayRunScripts() const override { return false; }
    ZKControl* found() const { return m_found; }

private:
    void* m_view;
    ZKControl* m_found = nullptr;
};

// A view that took the keyboard makes its control the focused one; the window's own content taking it back gives the
// card its focus again. A view that belongs to no control of the card takes the focus from the card.
void ZKHandleViewFocusSwitched(ZKPlatformWindow* window, void* view)
{
    ZKStack* stack = stackOf(window);
    ZKCard* card = stack && stack->isOpen() ? stack->currentCard() : nullptr;
    if (!card)
        return;
    const ZKObjectPin pin(stack);
    if (!view)
        return card->gainKeyboardFocus();
    ViewOwnerFinder finder(view);
    card->visit({}, 0, finder);
    stack->changeFocus(finder.found());
}

// The mouse

// An open menu takes the mouse whichever window reports it.
bool takesMouse(const ZKStack* stack)
{
    // With no menu open, a stack takes the mouse only after ZKHandleMouseEnter has made it the
    // mouse stack; reports before that are dropped.
    return stack && (gZKDispatch->menuObject() || stack == gZKStacks.mouseStack);
}

ZKObject* menuObjectOr(ZKStack* stack)
{
    return gZKDispatch->menuObject() ? gZKDispatch->menuObject() : stack;
}

// Platform buttons count from zero and the mask has one bit for each: button 0 gives 1, button 2
// gives 4. Messages carry button + 1 instead.
uint16_t buttonBit(uint32_t button)
{
    return static_cast<uint16_t>(1u << button);
}

void pressButton(uint32_t button)
{
    gZKInput.buttons |= buttonBit(button);
    gZKInput.eventTime = ZKPlatformGetEventTime();
}

void releaseButton(uint32_t button)
{
    gZKInput.buttons &= static_cast<uint16_t>(~buttonBit(button));
    gZKInput.eventTime = ZKPlatformGetEventTime();
}

// True means the window is a backdrop and the click is dealt with, even if there was no card to
// tell.
bool sendBackdropClick(const ZKPlatformWindow* window, ZKNameRef message, uint32_t button)
{
    if (!ZKBackdrop::ofWindow(window))
        return false;
    if (ZKCard* card = defaultCard())
        card->sendMessageWithInteger(message, button + 1);
    return true;
}

// A new press starts with only copying allowed and no data. The drag clipboard is permanently
// locked, so clearing it here writes nothing to the desktop.
void resetDrag()
{
    gZKDrag.allowedActions = static_cast<uint32_t>(ZKDragAction::Copy);
    gZKDrag.action = ZKDragAction::None;
    gZKDrag.imageId = 0;
    gZKDrag.imageOffset = {};
    gZKClipboards.drag->clearForNewContents();
}

void ZKHandleMouseEnter(ZKPlatformWindow* window)
{
    ZKStack* stack = stackOf(window);
    if (!stack || stack == gZKStacks.mouseStack)
        return;
    // Recorded before the stack is told, so whatever handleMouseEnter() sets off already finds it
    // as the mouse stack.
    gZKStacks.mouseStack = stack;
    stack->handleMouseEnter();
}

void ZKHandleMouseLeave(ZKPlatformWindow* window)
{
    ZKStack* stack = stackOf(window);
    // Enter and leave reports may cross: after entering A and then B, a late leave for A finds B
    // recorded and must not clear it.
    if (!stack || stack != gZKStacks.mouseStack)
        return;
    stack->loseMouseFocus();
    if (gZKStacks.mouseStack == stack)
        gZKStacks.mouseStack = nullptr;
}

void ZKHandleMouseMove(ZKPlatformWindow* window, ZKPlatformPoint position)
{
    ZKStack* stack = stackOf(window);
    if (!takesMouse(stack))
        return;
    gZKInput.eventTime = ZKPlatformGetEventTime();
    // The shared mouse position stays in the card coordinates of the reporting window's stack,
    // whatever the target; only the copy passed on is mapped.
    gZKInput.mouse = stack->windowToCardPoint(ZKPointFromPlatform(position));
    // An object showing a menu takes the point in the coordinates of its own stack, from whichever window it came.
    ZKObject* target = menuObjectOr(stack);
    ZKPoint point = gZKInput.mouse;
    if (ZKStack* own = target->getStack(); target != stack && own && own != stack)
        point = stack->mapPointToStack(point, own);
    target->handleMouseMove(point.x, point.y);
}

void ZKHandleMouseDown(ZKPlatformWindow* window, uint32_t button, uint32_t clickCount)
{
    ZKStack* stack = stackOf(window);
    // The backdrop is tried first, so its message goes out even when the window has no stack to
    // pass the second test.
    if (sendBackdropClick(window, kZKNameMouseDownInBackdrop, button) || !takesMouse(stack))
        return;

    pressButton(button);
    // The click point is the last position that a move reported, so the move has to come before
    // the press.
    gZKInput.click = gZKInput.mouse;
    gZKInput.tripleClick = clickCount == kTripleClick;
    // The release goes to this stack, even if the pointer is over another by then.
    gZKStacks.clickStack = gZKStacks.mouseStack;
    // Done before the target hears of the press, so drag data set during its handling survives.
    // Later clicks of a series and a drag under way keep what is there.
    if (clickCount == kSingleClick && !gZKDispatch->isDragging())
        resetDrag();

    ZKObject* target = menuObjectOr(stack);
    // Only the second click counts as a double one. The first and the third both go to
    // handleMouseDown(), the third told apart by tripleClick.
    clickCount == kDoubleClick ? target->handleDoubleDown(button + 1) : target->handleMouseDown(button + 1);
}

void ZKHandleMouseUp(ZKPlatformWindow* window, uint32_t button, uint32_t clickCount)
{
    // Runs ahead of the tests, so the button does not stay marked as held when the window no
    // longer takes the mouse.
    releaseButton(button);
    if (sendBackdropClick(window, kZKNameMouseUpInBackdrop, button) || !takesMouse(stackOf(window)))
        return;

    if (!gZKStacks.clickStack)
        gZKStacks.clickStack = gZKStacks.mouseStack;
    // Never null: without a menu, takesMouse() has shown that the mouse stack is the window's own,
    // so clickStack is set by now.
    ZKObject* target = menuObjectOr(gZKStacks.clickStack);
    clickCount == kDoubleClick ? target->handleDoubleUp(button + 1)
                               : target->handleMouseUp(button + 1, ZKButtonRelease::Inside);
}

// A release after a drop sends its messages locked.
void ZKHandleMouseRelease(ZKPlatformWindow* window, uint32_t button, ZKPlatformButtonRelease release)
{
    releaseButton(button);
    ZKObject* target = takesMouse(stackOf(window)) ? menuObjectOr(gZKStacks.clickStack) : nullptr;
    if (!target)
        return;
    gZKInput.tripleClick = false;
    // An earlier lock stays in force: the value is true if it was so already or if this release
    // follows a drop, and it is put back at the end of the scope.
    ZKScopedValue lock(gZKMessages.lockMessages,
                       gZKMessages.lockMessages || release == ZKPlatformButtonRelease::AfterDrop);
    target->handleMouseUp(button + 1, ZKButtonRelease::Outside);
}

void sendWheelKey(const ZKPlatformWindow* window, uint32_t key)
{
    ZKStack* stack = stackOf(window);
    if (!stack || stack != gZKStacks.mouseStack)
        return;
    ZKObject* target = stack;
    // The control under the mouse gets the key, failing that the card, and the stack itself if it
    // has no card. The cast gives both branches of the conditional one pointer type.
    if (ZKCard* card = stack->currentCard())
        target = card->getMouseControl() ? static_cast<ZKObject*>(card->getMouseControl()) : card;
    const ZKObjectPin pin(target);
    target->handleKeyDown(kZKEmptyString, key);
}

// Only the sign counts: a dy of -3 sends one kZKKeyWheelDown. A slanting scroll sends two keys,
// the vertical one first.
void ZKHandleMouseScroll(ZKPlatformWindow* window, int dx, int dy)
{
    if (dy != 0)
        sendWheelKey(window, dy < 0 ? kZKKeyWheelDown : kZKKeyWheelUp);
    if (dx != 0)
        sendWheelKey(window, dx < 0 ? kZKKeyWheelRight : kZKKeyWheelLeft);
}

// Drops

ZKPlatformDragOperation currentDragOperation()
{
    return ZKDragActionsToPlatform(static_cast<uint32_t>(gZKDrag.action));
}

// The data of the engine's own drag stays, since that drag may come back to one of its windows.
void forgetIncomingDrag()
{
    if (!gZKDispatch->isDragging())
        gZKClipboards.drag->rebind(ZKRawClipboard());
}

ZKPlatformDragOperation ZKHandleDragEnter(ZKPlatformWindow* window, bool fromOutside)
{
    if (fromOutside) {
        // Clearing comes before rebinding so that it acts on the old binding and not on the
        // incoming data. It also drops private data left by an earlier drag, which rebind() does
        // not touch.
        gZKClipboards.drag->clearForNewContents();
        gZKClipboards.drag->rebind(ZKRawClipboard(ZKPlatformPasteboard::IncomingDrag));
        // The permanent lock keeps scoped locks from reading, so the incoming data has to be
        // pulled here.
        gZKClipboards.drag->pull();
    }
    gZKDispatch->handleDragEnter(window);
    return currentDragOperation();
}

ZKPlatformDragOperation ZKHandleDragMove(ZKPlatformWindow* window, ZKPlatformPoint position)
{
    gZKDispatch->handleDragMove(window, position.x, position.y);
    return currentDragOperation();
}

void ZKHandleDragLeave(ZKPlatformWindow* window)
{
    forgetIncomingDrag();
    gZKDispatch->handleDragLeave(window);
}

bool ZKHandleDragDrop(ZKPlatformWindow* window)
{
    gZKDispatch->handleDragEnd(window);
    // Comes after handleDragEnd(), which may still need to read the dropped data.
    forgetIncomingDrag();
    return true;
}

} // namespace

uint16_t ZKModifiersFromPlatform(ZKPlatformModifiers modifiers)
{
    // These four have the same bits on both sides and are copied by the mask. Caps lock is
    // translated by itself, and any other modifier is dropped.
    constexpr ZKPlatformModifiers kSameBits =
        kZKModifierShift | kZKModifierCommand | kZKModifierOption | kZKModifierControl;
    return (modifiers & kSameBits) | (modifiers & kZKPlatformModifierCapsLock ? kZKModifierCapsLock : 0);
}

// Move and Copy together give both platform operations; a set holding none of the three gives
// kZKPlatformDragNone.
ZKPlatformDragOperation ZKDragActionsToPlatform(uint32_t actions)
{
    ZKPlatformDragOperation operations = kZKPlatformDragNone;
    for (const auto& [action, operation] : kDragOperations)
        operations |= actions & static_cast<uint32_t>(action) ? operation : kZKPlatformDragNone;
    return operations;
}

ZKDragAction ZKDragActionFromPlatform(ZKPlatformDragOperation done)
{
    // The match is exact, so a value that combines two operations finds no entry and gives None.
    for (const auto& [action, operation] : kDragOperations) {
        if (operation == done)
            return action;
    }
    return ZKDragAction::None;
}

// constinit has the table filled before any dynamic initialization runs. The lambdas capture
// nothing, which lets them stand as plain function pointers.
constinit const ZKPlatformCallbacks kZKPlatformHandlers = {
    .applicationSuspend = ZKHandleApplicationSuspend,
    .applicationResume = ZKHandleApplicationResume,
    .screenParametersChanged = ZKHandleScreenParametersChanged,
    .requestAbortCheck = [] { gZKAlarm = true; },
    .clickSettings = clickSettings,

    .windowCloseRequest = forwardToDispatch<&ZKDispatch::handleWindowCloseRequest>,
    .windowClose = ZKHandleWindowClose,
    .windowCancel = ZKHandleWindowCancel,
    .windowReshape = ZKHandleWindowReshape,
    .windowConstrain = ZKHandleWindowConstrain,
    .windowRedraw = ZKHandleWindowRedraw,
    .windowIconify = forwardToStack<&ZKStack::handleIconify>,
    .windowUniconify = forwardToStack<&ZKStack::handleUniconify>,
    .windowFocus = forwardToDispatch<&ZKDispatch::handleWindowFocus>,
    .windowUnfocus = forwardToDispatch<&ZKDispatch::handleWindowUnfocus>,
    .viewFocusSwitched = ZKHandleViewFocusSwitched,

    .modifiersChanged = [](ZKPlatformModifiers modifiers) { gZKInput.modifiers = ZKModifiersFromPlatform(modifiers); },
    .mouseEnter = ZKHandleMouseEnter,
    .mouseLeave = ZKHandleMouseLeave,
    .mouseMove = ZKHandleMouseMove,
    .mouseDown = ZKHandleMouseDown,
    .mouseUp = ZKHandleMouseUp,
    .mouseRelease = ZKHandleMouseRelease,
    .mouseDrag = [](ZKPlatformWindow* window,
                    uint32_t) { forwardToDispatch<&ZKDispatch::handleWindowDragStart>(window); },
    .mouseScroll = ZKHandleMouseScroll,

    .dragEnter = ZKHandleDragEnter,
    .dragMove = ZKHandleDragMove,
    .dragLeave = ZKHandleDragLeave,
    .dragDrop = ZKHandleDragDrop,

    .keyDown = ZKHandleKeyDown,
    .rawKeyDown = ZKHandleRawKeyDown,
    .rawKeyUp = ZKHandleRawKeyUp,
    .textInputQueryMarkedRange = ZKHandleTextInputQueryMarkedRange,
    .textInputQueryTextRect = ZKHandleTextInputQueryTextRect,
    .textInputQueryText = ZKHandleTextInputQueryText,
    .textInputInsertText = ZKHandleTextInputInsertText,
    .textInputAction = ZKHandleTextInputAction,

    .menuUpdate = ZKHandleMenuUpdate,
    .menuSelect = ZKHandleMenuSelect,
};
