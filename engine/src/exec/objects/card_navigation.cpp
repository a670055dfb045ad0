// Going from card to card, and to the cards of other stacks, which open.
#include "exec/objects/card_navigation.h"

#include "foundation/scope_guard.h"
#include "foundation/string.h"
#include "lang/debugger.h"
#include "lang/execution_context.h"
#include "lang/script_state.h"
#include "object/dispatch.h"
#include "object/message_state.h"
#include "object/object_handle.h"
#include "render/redraw.h"
#include "runloop/display_connection.h"
#include "stack/card.h"
#include "stack/recent_cards.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/visual_effect.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "support/names.h"
#include "support/numbers.h"
#include "support/result.h"
#include "support/unavailable.h"

namespace {

bool isMenuMode(ZKWindowMode mode)
{
    return mode == ZKWindowMode::Pulldown || mode == ZKWindowMode::Popup || mode == ZKWindowMode::Option;
}

// The stack against which a window is placed: the running script's, unless that is closed and another is on top.
ZKStack* referenceStack(ZKExecutionContext& context)
{
    ZKObject* object = context.object();
    ZKStack* stack = object ? object->getStack() : nullptr;
    if (stack && (stack->isOpen() || !gZKStacks.topStack))
        return stack;
    return gZKStacks.topStack ? gZKStacks.topStack : stack;
}

// The open stack whose window the card is to appear in: one of the display's windows by its number, or a stack by
// name, or the default stack.
bool findWindowStack(ZKExecutionContext& context, ZKStringRef window, bool inDefaultWindow, ZKStack*& found)
{
    found = nullptr;
    if (window) {
        int32_t number = 0;
        if (ZKStringToInt32(window, number) && number > 0 && gZKDisplay->windowFromId(static_cast<uint32_t>(number)))
            found = gZKDispatch->findStackByWindow(static_cast<uint32_t>(number));
        ZKObject* object = context.object();
        ZKStack* from = object ? object->getStack() : gZKStacks.defaultStack;
        if (!found && from)
            found = from->findStackByNameString(window);
    } else if (inDefaultWindow) {
        found = gZKStacks.defaultStack;
    }
    if (found && found->isOpen())
        return true;
    context.raiseError(ZKExecError::GoBadWindow);
    return false;
}

// The card's stack closes and takes over the window of the other, which must be a document window that is not a
// dialog. The screen stays locked until the card shows there.
bool takeOverWindow(ZKExecutionContext& context, ZKStack& stack, ZKStack& other)
{
    if (!gZKQueuedEffects.empty() && !ZKRedrawIsScreenLocked() && other.currentCard())
        other.snapshotForEffect(other.currentCard()->rect());
    ZKRedrawLockScreen();
    ZKWindowMode mode = other.getMode();
    bool taken = false;
    if (mode != ZKWindowMode::Modal && mode != ZKWindowMode::Sheet) {
        other.loseKeyboardFocus();
        stack.close();
        taken = stack.reuseWindowOf(&other);
    }
    if (taken)
        return true;
    ZKRedrawUnlockScreen();
    context.raiseError(ZKExecError::GoBadWindow);
    return false;
}

// The card is shown in the window that was the other's: the card hears of its new size, and the other stack closes
// without messages, since it heard them as it gave the window up.
void finishTakeOver(ZKStack& stack, ZKStack* other, ZKPoint oldSize)
{
    ZKObjectHandle handle(&stack);
    if (ZKCard* card = stack.currentCard()) {
        card->sendMessageWithIntegers(kZKNameResizeStack,
                                      {card->rect().width, card->rect().height, oldSize.x, oldSize.y});
    }
    ZKRedrawUnlockScreen();
    if (handle && stack.currentCard())
        stack.runVisualEffects(stack.currentCard()->rect());
    if (other) {
        ZKScopedMessageLock quiet;
        other->close();
        other->scheduleDestroyIfUnused();
    }
    if (handle)
        stack.gainKeyboardFocus();
}

void hide(ZKStack& stack)
{
    if (stack.hasFlag(ZKObjectFlag::Visible))
        stack.setFlag(ZKObjectFlag::Visible, false);
}

// The card change of the go command. A handler that failed while its card was still current fails the command too,
// which carries its errors up to a try or to the report of the handler that went. Only a change that another
// navigation or a closed stack overtook has succeeded; a failure within it is reported then, as nothing catches it,
// rather than left in the error list for the next catch to find.
bool changeCard(ZKExecutionContext& context, ZKStack& stack, ZKCard* card)
{
    const bool hadErrors = !gZKExecErrors.isEmpty();
    ZKExecStatus status;
    {
        const ZKScopedValue carried(gZKScript.errorsForCommandDepth, gZKScript.errorsForCommandDepth + 1);
        status = stack.gotoCard(card, {.byGoCommand = true});
    }
    if (status != ZKExecStatus::Normal)
        return false;
    if (!hadErrors && !gZKExecErrors.isEmpty() && context.object())
        context.object()->sendErrorDialog();
    return true;
}

// The running button shows the card's stack as its menu, next to itself.
void goCardAsMenu(ZKExecutionContext& context, ZKCard& card, ZKWindowMode mode, bool visible)
{
    ZKObject* object = context.object();
    ZKStack& stack = *card.getStack();
    if (!object || !object->is(ZKObjectType::Button) || object->getStack() == &stack || !object->openMenu(&stack))
        return context.raiseError(ZKExecError::GoCantAttachMenuToThisObjectType);
    ZKRectangle anchor = object->getStack()->cardRectToGlobal(object->rect());
    if (!visible)
        hide(stack);
    ZKObjectHandle handle(&stack);
    ZKScopedTraceOff untraced;
    ZKScopedContextPush interrupted(context);
    if (!changeCard(context, stack, &card) || (handle && !stack.openInMode(anchor, mode)))
        context.setStatus(ZKExecStatus::Error);
}

// Where a card is gone to and whether it is seen: with `inDefaultWindow` it appears in the default stack's window.
struct GoOptions {
    bool inDefaultWindow;
    bool visible;
};

// A null card sets the result to "No such card". OwnStyle opens the stack in the mode of its style.
void ZKInterfaceExecGoCard(ZKExecutionContext& context, ZKCard* card, ZKStringRef window, ZKWindowMode mode,
                           GoOptions options)
{
    const auto [inDefaultWindow, visible] = options;
    if (!card) {
        if (ZKResultIsEmpty())
            ZKResultSetText("No such card");
        return;
    }
    ZKStack& stack = *card->getStack();
    if (isMenuMode(mode))
        return goCardAsMenu(context, *card, mode, visible);
    // A stack of a style other than top-level goes in the mode of its style, unless it is to show in a window.
    if (mode == ZKWindowMode::OwnStyle && !window && !inDefaultWindow && stack.getStyle() != ZKStackStyle::TopLevel)
        mode = ZKWindowModeOfStyle(stack.getStyle());
    ZKStack* reference = referenceStack(context);
    ZKStack* windowStack = nullptr;
    if ((window || inDefaultWindow) && !findWindowStack(context, window, inDefaultWindow, windowStack))
        return;
    ZKObjectHandle handle(&stack);
    ZKObjectHandle other(windowStack != &stack ? windowStack : nullptr);
    ZKPoint oldSize = ZKPointMake(stack.rect().width, stack.rect().height);
    if (other) {
        if (!takeOverWindow(context, stack, *windowStack))
            return;
        // The window stays as it was; without a mode of its own the card shows in the window's.
        if (mode == ZKWindowMode::OwnStyle)
            mode = stack.windowMode();
        else
            stack.keepWindowForMode(mode);
    } else if (!windowStack && mode >= ZKWindowMode::Modeless && mode != ZKWindowMode::OwnStyle) {
        ZKRedrawForceUnlockScreen();
        ZKRedrawUpdateScreen();
    }
    if (!visible)
        hide(stack);

    ZKRectangle anchor = reference ? reference->rect() : stack.rect();
    ZKStack* parent = mode == ZKWindowMode::Sheet || mode == ZKWindowMode::Drawer ? reference : nullptr;
    ZKScopedTraceOff untraced;
    bool changed = true;
    bool opened = true;
    {
        ZKScopedContextPush interrupted(context);
        changed = !handle || changeCard(context, stack, card);
        if (changed && handle)
            opened = stack.openInMode(anchor, mode, parent);
    }
    if (other && handle)
        finishTakeOver(stack, other.getAs<ZKStack>(), oldSize);
    else if (other)
        ZKRedrawUnlockScreen();
    if (handle && (stack.getMode() == ZKWindowMode::TopLevel || stack.getMode() == ZKWindowMode::TopLevelLocked))
        gZKStacks.defaultStack = &stack;
    if (!changed || !opened)
        context.setStatus(ZKExecStatus::Error);
}

} // namespace

void ZKInterfaceExecGoCardInMode(ZKExecutionContext& context, ZKCard* card, ZKWindowMode mode, bool visible,
                                 bool inDefaultWindow)
{
    ZKInterfaceExecGoCard(context, card, nullptr, mode, {.inDefaultWindow = inDefaultWindow, .visible = visible});
}

void ZKInterfaceExecGoCardInWindow(ZKExecutionContext& context, ZKCard* card, ZKStringRef window, bool visible,
                                   bool inDefaultWindow)
{
    // A window taken over from another stack stays as it is, and shows the card modeless.
    ZKInterfaceExecGoCard(context, card, window, ZKWindowMode::Modeless,
                          {.inDefaultWindow = inDefaultWindow, .visible = visible});
}

void ZKInterfaceExecGoHome(ZKExecutionContext& context, ZKCard* card)
{
    ZKStack* current = gZKStacks.defaultStack;
    if (card && current && card->getStack() != current) {
        current->close();
        current->scheduleDestroyIfUnused();
    }
    ZKInterfaceExecGoCard(context, card, nullptr, ZKWindowMode::OwnStyle, {.inDefaultWindow = false, .visible = true});
}

void ZKInterfaceExecGoRecentCard(ZKExecutionContext&)
{
    gZKRecentCards.goRelative(-1);
}

void ZKInterfaceExecGoRelative(ZKExecutionContext&, bool forward, double count)
{
    auto steps = static_cast<int16_t>(count);
    gZKRecentCards.goRelative(forward ? steps : -steps);
}

void ZKInterfaceExecGoStartOrFinish(ZKExecutionContext&, bool start)
{
    gZKRecentCards.goFirstOrLast(start);
}
