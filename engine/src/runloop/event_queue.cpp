// Events posted from outside the engine proper, by builder-language code above all.
#include "runloop/event_queue.h"

#include "controls/field/field.h"
#include "foundation/string.h"
#include "lang/engine_requests.h"
#include "lang/mode_hooks.h"
#include "object/dispatch.h"
#include "object/message_state.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "runloop/key_codes.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/names.h"

#include <algorithm>
#include <deque>

namespace {

// Queues input, menu, lifecycle and deletion events, and turns them one at a time into calls on
// stacks, cards and fields. The posting functions build an Event and hand it to post;
// ZKEventQueueDispatchEvent later takes the front one and passes it through dispatch to a handler
// for its kind. Objects are held by handle, so an event whose handle has gone empty is dropped at
// dispatch. A press carries no position of its own: it happens wherever the last dispatched
// position event left gZKInput.mouse, so the order of mouse events matters. The click counters
// below and gZKStacks.mouseStack carry state from one event to the next.
struct Event {
    ZKEventKind kind;

    // The stack, or the menu button.
    ZKObjectHandle object = {};
    uint32_t time = 0;
    uint32_t modifiers = 0;

    // The button, the key code, or the caret's offset in a composition.
    uint32_t code = 0;
    ZKMousePressState state = ZKMousePressState::Up;

    // A position, or how far the wheel turned.
    int32_t x = 0;
    int32_t y = 0;

    // The mouse entered, the focus was gained, or composing goes on.
    bool isOn = false;
    float scale = 1;
    ZKRef<ZKStringRef> text = {};
    void (*callback)(void*, ZKCallbackDelivery) = nullptr;
    void* context = nullptr;
    std::unique_ptr<ZKDeferredDeletion> deletion = {};

    ZKStack* stack() const { return object.getAs<ZKStack>(); }
    // Relies on the order of ZKEventKind: focus, press, wheel and position must stay adjacent
    // there, with focus first and position last.
    bool isMouseEvent() const { return kind >= ZKEventKind::MouseFocus && kind <= ZKEventKind::MousePosition; }
    bool isPress(ZKMousePressState wanted) const { return kind == ZKEventKind::MousePress && state == wanted; }
};

[[clang::no_destroy]] std::deque<Event> events;
uint32_t lastReleaseTime = 0;

// 0 for a single click, 1 for a double click and 2 for a triple one.
uint32_t clickCount = 0;

// Never fails itself, so a posting function answers false only when it could not make its event's
// text. The ping makes a wait already in progress notice the new event.
bool post(Event event, bool atFront = false)
{
    events.insert(atFront ? events.begin() : events.end(), std::move(event));
    if (gZKDisplay)
        gZKDisplay->pingWait();
    return true;
}

void takeInputState(const Event& event)
{
    gZKInput.eventTime = event.time;
    gZKInput.modifiers = static_cast<uint16_t>(event.modifiers);
}

// An open popup menu takes all input; otherwise the mouse counts only in the stack that it is over.
ZKObject* mouseTarget(const Event& event)
{
    if (ZKObject* menu = gZKDispatch->menuObject())
        return menu;
    return event.stack() == gZKStacks.mouseStack ? event.stack() : nullptr;
}

// A leave counts only for the stack that the mouse is in now: if B was entered before A's leave
// comes up, B stays the mouse stack. Entering the same stack again skips handleMouseEnter but
// still repeats the move, at the last known position.
void dispatchMouseFocus(const Event& event)
{
    if (!event.isOn) {
        if (event.stack() == gZKStacks.mouseStack) {
            event.stack()->loseMouseFocus();
            gZKStacks.mouseStack = nullptr;
        }
        return;
    }
    if (std::exchange(gZKStacks.mouseStack, event.stack()) != event.stack())
        event.stack()->handleMouseEnter();
    if (ZKObject* target = mouseTarget(event))
        target->handleMouseMove(gZKInput.mouse.x, gZKInput.mouse.y);
}

// The interval runs from the previous release, not the previous press, and unsigned subtraction
// keeps it right when the time wraps round. All limits are exclusive: with a delta of 4, a shift
// of 3 pixels still continues the click and one of 4 does not.
bool continuesClick(const Event& event)
{
    return event.time - lastReleaseTime < gZKInputSettings.doubleClickInterval &&
           std::abs(gZKInput.click.x - gZKInput.mouse.x) < gZKInputSettings.doubleClickDelta &&
           std::abs(gZKInput.click.y - gZKInput.mouse.y) < gZKInputSettings.doubleClickDelta;
}

void recordPress(const Event& event)
{
    // Buttons past the sixteenth have no bit in the mask. They get 0, which leaves the mask as it
    // is and avoids an overlong shift.
    uint32_t bit = event.code < std::numeric_limits<uint16_t>::digits ? 1u << event.code : 0;
    if (event.state == ZKMousePressState::Down) {
        gZKInput.buttons |= bit;
        // Must come before gZKInput.click is overwritten below, since continuesClick compares with
        // the old point. Three quick presses give 0, 1 and 2, so the second is the double click
        // and the third sets tripleClick; a fourth gives 3 and is a plain press again.
        clickCount = continuesClick(event) ? clickCount + 1 : 0;
        gZKInput.tripleClick = clickCount == 2;
    } else {
        gZKInput.buttons &= ~bit;
        lastReleaseTime = event.time;
    }
    takeInputState(event);
    gZKInput.click = gZKInput.mouse;
    gZKStacks.clickStack = gZKStacks.mouseStack;
}

// The target first finishes its own button-up work under the message lock. The inner block ends
// that lock before mouseRelease is sent, which would otherwise fall under it as well.
void releaseOutside(ZKObject& target, uint16_t button)
{
    clickCount = 0;
    gZKInput.tripleClick = false;
    {
        ZKScopedMessageLock quiet;
        target.handleMouseUp(button, ZKButtonRelease::Inside);
    }
    target.sendMessageWithInteger(kZKNameMouseRelease, button);
}

void dispatchMousePress(const Event& event)
{
    ZKObject* target = mouseTarget(event);
    // With no target the press leaves no trace: neither the button mask nor the click count
    // changes.
    if (!target)
        return;
    ZKObjectPin pin(target);
    recordPress(event);
    // Posted codes count from 0 and handlers count from 1, so code 0 sets bit 0 of the mask and
    // reaches the target as button 1.
    auto button = static_cast<uint16_t>(event.code + 1);
    // recordPress changes the count only on a press, so the release that follows sees the same
    // value and is paired with it: a double down gets a double up. A triple click goes through the
    // plain handlers.
    bool isDouble = clickCount == 1;
    if (event.state == ZKMousePressState::Down)
        isDouble ? target->handleDoubleDown(button) : target->handleMouseDown(button);
    else if (event.state == ZKMousePressState::Up)
        isDouble ? target->handleDoubleUp(button) : target->handleMouseUp(button, ZKButtonRelease::Inside);
    else
        releaseOutside(*target, button);
}

// Only the sign of the amount matters: a vertical -3 sends a single wheel-down key, just as -1
// does. The key goes to the control under the mouse, or to the card if there is none, and no
// key-up follows.
void scroll(const Event& event, int32_t amount, uint32_t negativeKey, uint32_t positiveKey)
{
    ZKCard* card = event.stack() ? event.stack()->currentCard() : nullptr;
    if (amount == 0 || !card)
        return;
    ZKObject* target = card->getMouseControl();
    (target ? target : card)->handleKeyDown(kZKEmptyString, amount < 0 ? negativeKey : positiveKey);
}

void dispatchMouseWheel(const Event& event)
{
    if (event.stack() != gZKStacks.mouseStack)
        return;
    takeInputState(event);
    scroll(event, event.y, kZKKeyWheelDown, kZKKeyWheelUp);
    // scroll looks up the current card anew on each call, so this one follows any change of card
    // made by the vertical key's handler.
    scroll(event, event.x, kZKKeyWheelRight, kZKKeyWheelLeft);
}

// Converts through the stack under the mouse, not the event's own stack; while the mouse is in no
// stack, the point stays in window coordinates.
ZKPoint cardPointOf(const Event& event)
{
    ZKPoint point = ZKPointMake(event.x, event.y);
    return gZKStacks.mouseStack ? gZKStacks.mouseStack->windowToCardPoint(point) : point;
}

void dispatchMousePosition(const Event& event)
{
    ZKObject* target = mouseTarget(event);
    if (!target)
        return;
    // The globals are brought up to date before the handler runs, so that code reading gZKInput
    // there sees this move and not the one before.
    takeInputState(event);
    gZKInput.mouse = cardPointOf(event);
    target->handleMouseMove(gZKInput.mouse.x, gZKInput.mouse.y);
}

void dispatchKeyPress(const Event& event)
{
    // Held as a handle because the key-down handler may delete the target; the key-up is then left
    // out.
    ZKObjectHandle target = gZKDispatch->menuObject() ? ZKObjectHandle(gZKDispatch->menuObject()) : event.object;
    // Key events are posted without a time, so takeInputState would set eventTime to 0 here.
    gZKInput.modifiers = static_cast<uint16_t>(event.modifiers);
    target->handleKeyDown(event.text, event.code);
    if (target)
        target->handleKeyUp(event.text, event.code);
}

// The text goes to the field with the insertion point, whichever stack the event names, and is
// dropped if there is none. While composing goes on, the input method's window is placed at the
// caret's lower left; the event that ends composing skips this.
void dispatchComposition(const Event& event)
{
    ZKField* field = gZKInput.activeField;
    if (!field)
        return;
    ZKObjectPin pin(field);
    if (event.isOn)
        field->startComposition();
    else
        field->stopComposition({.keepText = true});
    field->setCompositionCursor(event.code);
    field->insertText(event.text);
    if (ZKRectangle caret; event.isOn && field->getCompositionRect(caret, -1))
        ZKModePlaceIME(caret.x, caret.bottom());
}

void dispatchToObject(const Event& event)
{
    // Keeps the object through the whole event, since several cases use it again after a call that
    // may run handlers.
    ZKObjectPin pin(event.object.get());
    switch (event.kind) {
    case ZKEventKind::MenuUpdate:
        event.object->sendMessageWithArgument(kZKNameMouseDown, kZKEmptyString);
        break;
    case ZKEventKind::MenuPick:
        event.object->sendMessageWithArgument(kZKNameMenuPick, event.text);
        break;
    case ZKEventKind::ScaleChange:
        event.stack()->setPixelScale(event.scale);
        event.stack()->handleWindowRectChange(true);
        break;
    case ZKEventKind::MouseFocus:
        return dispatchMouseFocus(event);
    case ZKEventKind::MousePress:
        return dispatchMousePress(event);
    case ZKEventKind::MouseWheel:
        return dispatchMouseWheel(event);
    case ZKEventKind::MousePosition:
        return dispatchMousePosition(event);
    case ZKEventKind::KeyFocus:
        return event.isOn ? event.object->gainKeyboardFocus() : event.object->loseKeyboardFocus();
    case ZKEventKind::KeyPress:
        return dispatchKeyPress(event);
    case ZKEventKind::ImeCompose:
        return dispatchComposition(event);
    default:
        break;
    }
}

// The first four kinds carry no object and must be tested before the handle. A deferred deletion
// has none either and falls through: its object is destroyed along with the event.
void dispatch(const Event& event)
{
    if (event.kind == ZKEventKind::Callback)
        event.callback(event.context, ZKCallbackDelivery::Dispatched);
    else if (event.kind == ZKEventKind::Quit)
        ZKHandleApplicationShutdownRequest();
    else if (event.kind == ZKEventKind::Suspend)
        ZKEngineSendToDefaultCard(kZKNameSuspend);
    else if (event.kind == ZKEventKind::Resume)
        ZKEngineSendToDefaultCard(kZKNameResume);
    else if (event.object)
        dispatchToObject(event);
}

// Takes events out before destroying them, since destroying a deferred deletion may post more.
template <typename Predicate>
void removeEvents(Predicate shouldRemove)
{
    std::deque<Event> all = std::exchange(events, {});
    for (Event& event : all) {
        if (!shouldRemove(event))
            events.push_back(std::move(event));
    }
}

} // namespace

// Drops whatever is queued without calling the callbacks, unlike ZKEventQueueFinalize.
bool ZKEventQueueInitialize()
{
    removeEvents([](const Event&) { return true; });
    lastReleaseTime = clickCount = 0;
    return true;
}

void ZKEventQueueFinalize()
{
    while (!events.empty()) {
        // Each event leaves the queue before its callback runs, and the loop tests the queue
        // afresh, so anything posted meanwhile is drained too.
        Event event = std::move(events.front());
        events.pop_front();
        if (event.kind == ZKEventKind::Callback)
            event.callback(event.context, ZKCallbackDelivery::Discarded);
    }
}

bool ZKEventQueuePostCallback(void (*callback)(void*, ZKCallbackDelivery), void* context)
{
    return post({.kind = ZKEventKind::Callback, .callback = callback, .context = context});
}

bool ZKEventQueuePostQuit()
{
    return post({ZKEventKind::Quit});
}

bool ZKEventQueuePostSuspend()
{
    return post({ZKEventKind::Suspend});
}

bool ZKEventQueuePostResume()
{
    return post({ZKEventKind::Resume});
}

bool ZKEventQueuePostMenuUpdate(ZKObject* button)
{
    return post({ZKEventKind::MenuUpdate, button});
}

bool ZKEventQueuePostMenuPick(ZKObject* button, ZKStringRef item)
{
    Event event = {ZKEventKind::MenuPick, button};
    return ZKStringCopy(item, event.text.out()) && post(std::move(event));
}

bool ZKEventQueuePostScaleChange(ZKStack* stack, float scale)
{
    // Only the newest scale counts: a pending change for the same stack is removed, and the new
    // one takes its place at the back.
    removeEvents(
        [=](const Event& event) { return event.kind == ZKEventKind::ScaleChange && event.object.get() == stack; });
    return post({.kind = ZKEventKind::ScaleChange, .object = stack, .scale = scale});
}

bool ZKEventQueuePostMouseFocus(ZKStack* stack, uint32_t time, bool entered)
{
    return post({.kind = ZKEventKind::MouseFocus, .object = stack, .time = time, .isOn = entered});
}

bool ZKEventQueuePostMousePress(ZKStack* stack, uint32_t time, uint32_t modifiers, ZKMousePressState state,
                                uint32_t button)
{
    return post({ZKEventKind::MousePress, stack, time, modifiers, button, state});
}

bool ZKEventQueuePostMouseWheel(ZKStack* stack, uint32_t time, uint32_t modifiers, int32_t horizontal, int32_t vertical)
{
    return post({.kind = ZKEventKind::MouseWheel,
                 .object = stack,
                 .time = time,
                 .modifiers = modifiers,
                 .x = horizontal,
                 .y = vertical});
}

bool ZKEventQueuePostMousePosition(ZKStack* stack, uint32_t time, uint32_t modifiers, int32_t x, int32_t y)
{
    // Moves that nothing separates become one.
    auto last = std::find_if(events.rbegin(), events.rend(),
                             [=](const Event& event) { return event.isMouseEvent() && event.stack() == stack; });
    if (last != events.rend() && last->kind == ZKEventKind::MousePosition)
        events.erase(std::next(last).base());
    return post(
        {.kind = ZKEventKind::MousePosition, .object = stack, .time = time, .modifiers = modifiers, .x = x, .y = y});
}

bool ZKEventQueuePostKeyFocus(ZKStack* stack, bool gained)
{
    return post({.kind = ZKEventKind::KeyFocus, .object = stack, .isOn = gained});
}

bool ZKEventQueuePostKeyPress(ZKStack* stack, uint32_t modifiers, uint32_t character, uint32_t keyCode)
{
    Event event = {.kind = ZKEventKind::KeyPress, .object = stack, .modifiers = modifiers, .code = keyCode};
    // A character of 0 means that the key types nothing, and the event then carries an empty
    // string.
    auto unit = static_cast<ZKUniChar>(character);
    return ZKStringCreateWithChars(&unit, unit == 0 ? 0 : 1, event.text.out()) && post(std::move(event));
}

bool ZKEventQueuePostImeCompose(ZKStack* stack, bool enabled, uint32_t offset, const ZKUniChar* units, uint32_t length)
{
    Event event = {.kind = ZKEventKind::ImeCompose, .object = stack, .code = offset, .isOn = enabled};
    return ZKStringCreateWithChars(units, length, event.text.out()) && post(std::move(event));
}

bool ZKEventQueuePostDeferredDelete(std::unique_ptr<ZKDeferredDeletion> object, bool atFront)
{
    return post({.kind = ZKEventKind::DeferredDelete, .deletion = std::move(object)}, atFront);
}

bool ZKEventQueueDispatchEvent()
{
    if (events.empty())
        return false;
    // Taken off the queue first, because a handler may wait and dispatch further events, which
    // must not meet this one again.
    Event event = std::move(events.front());
    events.pop_front();
    dispatch(event);
    return true;
}

// Pending events for the object vanish without being run. One that is being dispatched has already
// left the queue and is not affected.
void ZKEventQueueRemoveEventsForObject(const ZKObject* object)
{
    if (!events.empty())
        removeEvents([=](const Event& event) { return event.object.get() == object; });
}
