#include "exec/objects/card_navigation.h"

#include "lang/debugger.h"
#include "lang/execution_context.h"
#include "lang/script_state.h"
#include "object/object_handle.h"
#include "render/redraw.h"
#include "stack/card.h"
#include "stack/recent_cards.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/exec_errors.h"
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

// The stack whose window the card is to appear in, or null when that is the card's own stack.
bool findOtherWindow(ZKExecutionContext& context, ZKStack& stack, ZKStringRef window, bool inDefaultWindow,
                     ZKStack*& other)
{
    other = nullptr;
    if (!window && !inDefaultWindow)
        return true;
    ZKObject* object = context.object();
    ZKStack* from = object ? object->getStack() : gZKStacks.defaultStack;
    ZKStack* found = window ? (from ? from->findStackByNameString(window) : nullptr) : gZKStacks.defaultStack;
    if (!found || !found->isOpen()) {
        context.raiseError(ZKExecError::GoBadWindow);
        return false;
    }
    if (found != &stack)
        other = found;
    return true;
}

void hide(ZKStack& stack)
{
    if (stack.hasFlag(ZKObjectFlag::Visible))
        stack.setFlag(false, ZKObjectFlag::Visible);
}

} // namespace

void ZKInterfaceExecGoCard(ZKExecutionContext& context, ZKCard* card, ZKStringRef window, ZKWindowMode mode,
                           bool inDefaultWindow, bool visible)
{
    if (!card) {
        if (ZKResultIsEmpty())
            ZKResultSetText("No such card");
        return;
    }
    ZKStack& stack = *card->getStack();
    if (isMenuMode(mode)) {
        ZKObject* object = context.object();
        if (!object || !object->is(ZKObjectType::Button))
            return context.raiseError(ZKExecError::GoCantAttachMenuToThisObjectType);
        context.check(ZKUnavailable(context, "menus"));
        return;
    }
    ZKStack* reference = referenceStack(context);
    ZKStack* other = nullptr;
    if (!findOtherWindow(context, stack, window, inDefaultWindow, other))
        return;
    if (other) {
        context.check(ZKUnavailable(context, "showing a card in another stack's window"));
        return;
    }
    if (mode >= ZKWindowMode::Modeless && mode != ZKWindowMode::OwnStyle) {
        ZKRedrawForceUnlockScreen();
        ZKRedrawUpdateScreen();
    }
    if (!visible)
        hide(stack);

    ZKObjectHandle handle(&stack);
    ZKRectangle anchor = reference ? reference->rect() : stack.rect();
    ZKStack* parent = mode == ZKWindowMode::Sheet || mode == ZKWindowMode::Drawer ? reference : nullptr;
    ZKScopedTraceOff untraced;
    ZKScopedContextPush interrupted(context);
    if (stack.gotoCard(card, true, true) != ZKExecStatus::Normal || !handle)
        return;
    stack.openInMode(anchor, mode, parent);
    if (handle && (stack.getMode() == ZKWindowMode::TopLevel || stack.getMode() == ZKWindowMode::TopLevelLocked))
        gZKStacks.defaultStack = &stack;
}

void ZKInterfaceExecGoCardInMode(ZKExecutionContext& context, ZKCard* card, ZKWindowMode mode, bool visible,
                                 bool inDefaultWindow)
{
    ZKInterfaceExecGoCard(context, card, nullptr, mode, inDefaultWindow, visible);
}

void ZKInterfaceExecGoCardInWindow(ZKExecutionContext& context, ZKCard* card, ZKStringRef window, bool visible,
                                   bool inDefaultWindow)
{
    ZKInterfaceExecGoCard(context, card, window, ZKWindowMode::Modeless, inDefaultWindow, visible);
}

void ZKInterfaceExecGoHome(ZKExecutionContext& context, ZKCard* card)
{
    ZKStack* current = gZKStacks.defaultStack;
    if (card && current && card->getStack() != current) {
        current->close();
        current->scheduleDestroyIfUnused();
    }
    ZKInterfaceExecGoCard(context, card, nullptr, ZKWindowMode::OwnStyle, false, true);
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
