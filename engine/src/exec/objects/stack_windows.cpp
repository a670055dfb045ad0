// Opening stacks in window modes, as dialogs, palettes, menus, sheets and drawers; showing and hiding objects and parts
// of the interface; and the cards that push keeps for pop.
#include "exec/objects/stack_windows.h"

#include "controls/button/button.h"
#include "lang/debugger.h"
#include "lang/execution_context.h"
#include "lang/property_code.h"
#include "lang/script_state.h"
#include "object/message_state.h"
#include "render/appearance_globals.h"
#include "render/redraw.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "stack/card.h"
#include "stack/cursor_globals.h"
#include "stack/recent_cards.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/stack_list.h"
#include "stack/window_mode.h"
#include "support/exec_errors.h"
#include "support/result.h"
#include "support/text_bridge.h"
#include "support/unavailable.h"

namespace {

// Without an object the context counts as running in the default stack. The answer can be null, so
// callers test it before searching from it.
ZKStack* executingStack(ZKExecutionContext& context)
{
    ZKObject* object = context.object();
    return object ? object->getStack() : gZKStacks.defaultStack;
}

ZKStack* findStackNamed(ZKExecutionContext& context, ZKStringRef name)
{
    ZKStack* from = executingStack(context);
    ZKStack* stack = from ? from->findStackByNameString(name) : nullptr;
    // The text is set only if the search left no result of its own, so a more precise message is
    // not overwritten. No error is raised: the commands that open by name then simply do nothing.
    if (!stack && ZKResultIsEmpty())
        ZKResultSetText("can't find stack");
    return stack;
}

// The default stack while it is open, else the top stack.
ZKStack* anchorStack()
{
    // With no default stack the answer is null even if there is a top stack, and a closed default
    // stack is still returned when there is no top stack to take its place.
    ZKStack* stack = gZKStacks.defaultStack;
    if (stack && !stack->isOpen() && gZKStacks.topStack)
        return gZKStacks.topStack;
    return stack;
}

bool isMenuMode(ZKWindowMode mode)
{
    return mode == ZKWindowMode::Pulldown || mode == ZKWindowMode::Popup || mode == ZKWindowMode::Option;
}

// The cursor of the stack, and of the one under the mouse, show their tools again.
void clearBusyCursor(ZKStack* stack)
{
    ZKClearBusyCursor(stack, ZKCursorRefresh::Always);
    if (ZKStack* under = gZKStacks.mouseStack; under && under != stack)
        under->getToolCursor(true);
}

// Palettes, dialogs and the rest leave the default stack as it was; top-level windows take it. While a dialog waits,
// the debugger sees the running context among the interrupted ones.
bool openStackWindow(ZKExecutionContext& context, ZKStack& stack, ZKStack* parent, ZKRectangle anchor,
                     ZKWindowPosition edge, ZKPlacement alignment, ZKWindowMode mode)
{
    // Both stacks are held by handles because either may be gone by the time openInMode returns,
    // above all after a dialog that waited.
    ZKObjectHandle previousDefault(gZKStacks.defaultStack);
    ZKObjectHandle executing(executingStack(context));
    if (!isMenuMode(mode))
        ZKSetBusyCursor(executing.getAs<ZKStack>(), ZKCursorRefresh::IfChanged);
    ZKScopedTraceOff untraced;
    // Menus and the modes from Modeless upward open on an up-to-date screen, whatever lock the
    // script holds. This test and the one for TopLevelLocked below compare by order, so reordering
    // the values of ZKWindowMode would change what they cover.
    if (isMenuMode(mode) || mode >= ZKWindowMode::Modeless) {
        ZKRedrawForceUnlockScreen();
        ZKRedrawUpdateScreen();
    }
    bool opened = false;
    {
        // The inner block ends the push as soon as the window call returns, before the cursor and
        // the default stack are put back.
        ZKScopedContextPush interrupted(context);
        opened = stack.openInMode(anchor, mode, parent, edge, alignment);
    }
    // The flag is read again here, since the busy cursor may already have been cleared while the
    // window was opening.
    if (gZKCursors.busy)
        clearBusyCursor(executing.getAs<ZKStack>());
    // The default stack is put back whether or not the opening succeeded, but not if there was
    // none before or if it has since been deleted.
    if (mode >= ZKWindowMode::TopLevelLocked && previousDefault)
        gZKStacks.defaultStack = previousDefault.getAs<ZKStack>();
    return opened;
}

// Null, with error 582, when a named parent is missing or closed.
bool findParent(ZKExecutionContext& context, ZKStack& stack, ZKStringRef name, ZKAttachedParent attached,
                ZKStack*& parent)
{
    parent = nullptr;
    if (attached == ZKAttachedParent::Named && name) {
        ZKStack* from = executingStack(context);
        parent = from ? from->findStackByNameString(name) : nullptr;
        // A stack that names itself as parent passes even while closed, because the step after
        // this block replaces it with the anchor stack. Any other named parent has to be open.
        if (!parent || (parent != &stack && !parent->isOpen())) {
            context.raiseError(ZKExecError::SubwindowBadExpression);
            return false;
        }
    }
    // This also covers a caller that asked for no named parent, or gave a null name.
    if (!parent || parent == &stack)
        parent = anchorStack();
    return true;
}

void openAttached(ZKExecutionContext& context, ZKStack& stack, ZKStringRef parentName, ZKAttachedParent attached,
                  ZKWindowPosition edge, ZKPlacement alignment, ZKWindowMode mode)
{
    ZKStack* parent = nullptr;
    if (!findParent(context, stack, parentName, attached, parent))
        return;
    // With no parent to be found, the window is placed against its own rectangle.
    ZKRectangle anchor = parent ? parent->rect() : stack.rect();
    if (!openStackWindow(context, stack, parent, anchor, edge, alignment, mode))
        context.setStatus(ZKExecStatus::Error);
}

// The menu takes the mouse from here on, so the object that had the press hears that it ended.
void releaseMouseButtons()
{
    // A mouse-up handler may delete the target; the handle is then empty and the loop stops before
    // sending more.
    ZKObjectHandle target(gZKMessages.target);
    constexpr int kMouseButtons = std::numeric_limits<decltype(gZKInput.buttons)>::digits;
    for (int bit = 0; bit < kMouseButtons && target; ++bit) {
        // Bit 0 stands for button 1, so a value of 5, with bits 0 and 2 set, ends the presses of
        // buttons 1 and 3.
        if (gZKInput.buttons & (1u << bit))
            target->handleMouseUp(static_cast<uint16_t>(bit + 1), ZKButtonRelease::Inside);
    }
}

void setShowGroups(bool on)
{
    // The setting is a single flag shared by all stacks, which is why they are all redrawn and not
    // just the default one.
    gZKAppearance.underlineLinks = on;
    ZKRedrawAllStacks();
}

ZKStack* messageBox(ZKExecutionContext& context)
{
    // The message box is looked up by name on each call, starting from the executing stack; a null
    // answer makes both showing and hiding it do nothing.
    ZKStack* from = executingStack(context);
    return from ? from->findStackByNameString(ZKStringFromNative("Message Box").get()) : nullptr;
}

void goToPopped(ZKExecutionContext& context, ZKCard* card)
{
    // Null is what arrives when pop had no card to give, and the command then ends in an error
    // status.
    if (!card)
        return context.setStatus(ZKExecStatus::Error);
    ZKStack& stack = *card->getStack();
    ZKObjectHandle handle(&stack);
    // The popped card's stack becomes the default before the move, and stays so if the move or the
    // opening fails.
    gZKStacks.defaultStack = &stack;
    ZKScopedTraceOff untraced;
    // The order of the tests matters: going to the card can delete the stack, so the handle is
    // checked before the stack is used again.
    if (stack.gotoCard(card) != ZKExecStatus::Normal || !handle ||
        !stack.openInMode(stack.rect(), ZKWindowMode::OwnStyle))
        context.setStatus(ZKExecStatus::Error);
}

} // namespace

void ZKInterfaceExecOpenStack(ZKExecutionContext& context, ZKStack& stack, ZKWindowMode mode)
{
    // The anchor only lends its rectangle for placing the window; no parent is handed on.
    ZKStack* anchor = anchorStack();
    ZKRectangle rect = anchor ? anchor->rect() : stack.rect();
    if (!openStackWindow(context, stack, nullptr, rect, ZKWindowPosition::Default, ZKPlacement::None, mode))
        context.setStatus(ZKExecStatus::Error);
}

void ZKInterfaceExecOpenStackByName(ZKExecutionContext& context, ZKStringRef name, ZKWindowMode mode)
{
    if (ZKStack* stack = findStackNamed(context, name))
        ZKInterfaceExecOpenStack(context, *stack, mode);
}

void ZKInterfaceExecPopupStack(ZKExecutionContext& context, ZKStack& stack, std::optional<ZKPoint> at,
                               ZKWindowMode mode)
{
    ZKObject* target = gZKMessages.target;
    // The stack opens as the menu of the message target, so there must be a target, and it may not
    // lie inside the stack being opened.
    if (!target || target->getStack() == &stack)
        return context.raiseError(ZKExecError::SubwindowBadExpression);
    // The point replaces the recorded mouse position, and only in Popup mode; in other modes it is
    // ignored.
    if (mode == ZKWindowMode::Popup && at)
        gZKInput.mouse = *at;
    if (!target->openMenu(&stack))
        return context.raiseError(ZKExecError::SubwindowBadExpression);
    ZKRectangle anchor = target->rect();
    // The target's rectangle is in card coordinates, while the anchor has to be in global ones.
    // Only the corner is converted; width and height stay as they are.
    ZKPoint corner = target->getStack()->cardToGlobalPoint(ZKPointMake(anchor.x, anchor.y));
    anchor.x = corner.x;
    anchor.y = corner.y;
    if (!openStackWindow(context, stack, nullptr, anchor, ZKWindowPosition::Default, ZKPlacement::None, mode))
        context.setStatus(ZKExecStatus::Error);
}

void ZKInterfaceExecPopupStackByName(ZKExecutionContext& context, ZKStringRef name, std::optional<ZKPoint> at,
                                     ZKWindowMode mode)
{
    if (ZKStack* stack = findStackNamed(context, name))
        ZKInterfaceExecPopupStack(context, *stack, at, mode);
}

void ZKInterfaceExecSheetStack(ZKExecutionContext& context, ZKStack& stack, ZKStringRef parent,
                               ZKAttachedParent attached)
{
    // A sheet has a fixed placement, so unlike a drawer it takes no edge or alignment from the
    // caller.
    openAttached(context, stack, parent, attached, ZKWindowPosition::Default, ZKPlacement::CenterHorizontally,
                 ZKWindowMode::Sheet);
}

void ZKInterfaceExecSheetStackByName(ZKExecutionContext& context, ZKStringRef name, ZKStringRef parent,
                                     ZKAttachedParent attached)
{
    if (ZKStack* stack = findStackNamed(context, name))
        ZKInterfaceExecSheetStack(context, *stack, parent, attached);
}

void ZKInterfaceExecDrawerStack(ZKExecutionContext& context, ZKStack& stack, ZKStringRef parent,
                                ZKAttachedParent attached, ZKWindowPosition edge, ZKPlacement alignment)
{
    openAttached(context, stack, parent, attached, edge, alignment, ZKWindowMode::Drawer);
}

void ZKInterfaceExecDrawerStackByName(ZKExecutionContext& context, ZKStringRef name, ZKStringRef parent,
                                      ZKAttachedParent attached, ZKWindowPosition edge, ZKPlacement alignment)
{
    if (ZKStack* stack = findStackNamed(context, name))
        ZKInterfaceExecDrawerStack(context, *stack, parent, attached, edge, alignment);
}

void ZKInterfaceExecPopupButton(ZKExecutionContext& context, ZKButton& button, std::optional<ZKPoint> at)
{
    if (!gZKStacks.mouseStack)
        return context.raiseError(ZKExecError::SubwindowCantFindStackOrButton);
    if (at)
        gZKInput.mouse = *at;
    // The button is not set back afterwards: it remains a popup menu once this command has run.
    if (button.menuMode() != ZKMenuMode::Popup)
        button.setMenuMode(ZKMenuMode::Popup);
    // Preparing the menu and ending the mouse presses can both run handlers that delete the
    // button, so the handle is tested before the menu opens.
    ZKObjectHandle handle(&button);
    if (!button.prepareMenu())
        return;
    // The presses are ended only after the menu has been prepared, so a button that has none to
    // show leaves the mouse as it was.
    releaseMouseButtons();
    if (handle)
        button.openMenu(ZKMenuHold::Grabbed);
}

void ZKInterfaceExecCloseStack(ZKExecutionContext&, ZKStack& stack)
{
    // Closing can delete the stack, so the handle decides whether there is still something to
    // schedule.
    ZKObjectHandle handle(&stack);
    stack.close();
    if (handle)
        stack.scheduleDestroyIfUnused();
}

void ZKInterfaceExecCloseDefaultStack(ZKExecutionContext& context)
{
    if (ZKStack* stack = gZKStacks.defaultStack)
        ZKInterfaceExecCloseStack(context, *stack);
}

void ZKInterfaceExecHideObject(ZKExecutionContext& context, ZKObjectReference object)
{
    object.object->setPropertyFrom<bool>(context, object.part, ZKPropertyCode::Visible, ZKPropertyForm::Plain, false);
}

void ZKInterfaceExecShowObject(ZKExecutionContext& context, ZKObjectReference object, std::optional<ZKPoint> at)
{
    // The object is moved before it is made visible, so it does not appear first at its old place.
    // If the location cannot be set, its visibility is left unchanged.
    if (at && !object.object->setPropertyFrom<ZKPoint>(context, object.part, ZKPropertyCode::Location,
                                                       ZKPropertyForm::Plain, *at))
        return;
    object.object->setPropertyFrom<bool>(context, object.part, ZKPropertyCode::Visible, ZKPropertyForm::Plain, true);
}

void ZKInterfaceExecHideGroups(ZKExecutionContext&)
{
    setShowGroups(false);
}

void ZKInterfaceExecShowGroups(ZKExecutionContext&)
{
    setShowGroups(true);
}

void ZKInterfaceExecHideMenuBar(ZKExecutionContext&)
{
    gZKDisplay->hideMenuBar();
}

void ZKInterfaceExecShowMenuBar(ZKExecutionContext&)
{
    gZKDisplay->showMenuBar();
}

void ZKInterfaceExecHideTaskBar(ZKExecutionContext&)
{
    gZKDisplay->hideTaskBar();
}

void ZKInterfaceExecShowTaskBar(ZKExecutionContext&)
{
    gZKDisplay->showTaskBar();
}

void ZKIdeExecHideMessageBox(ZKExecutionContext& context)
{
    if (ZKStack* stack = messageBox(context))
        stack->close();
}

void ZKIdeExecShowMessageBox(ZKExecutionContext& context)
{
    ZKStack* stack = messageBox(context);
    ZKStack* anchor = executingStack(context);
    // This opens the window directly rather than through openStackWindow, so a failure does not
    // set an error status.
    if (stack)
        stack->openInMode(anchor ? anchor->rect() : stack->rect(), ZKWindowMode::Palette);
}

void ZKInterfaceExecShowAllCards(ZKExecutionContext& context)
{
    if (ZKStack* stack = gZKStacks.defaultStack)
        ZKInterfaceExecShowCards(context, stack->countChildren(ZKObjectType::Card));
}

void ZKInterfaceExecShowMarkedCards(ZKExecutionContext& context)
{
    ZKStack* stack = gZKStacks.defaultStack;
    if (!stack)
        return;
    // The filter holds only for the walk: afterwards the stack counts its cards as it did before.
    ZKObjectHandle handle(stack);
    // A filter that was already on before the command is remembered here and left on at the end.
    const bool wasMarkedOnly = stack->hasState(ZKStackState::MarkedFilter);
    stack->setMarkedFilter();
    // The count is taken with the filter on, so it covers the marked cards only.
    ZKInterfaceExecShowCards(context, stack->countChildren(ZKObjectType::Card));
    // Showing the cards may delete the stack, hence the test of the handle before the filter is
    // cleared.
    if (handle && !wasMarkedOnly)
        stack->clearMarkedFilter();
}

void ZKInterfaceExecShowCards(ZKExecutionContext& context, uint32_t count)
{
    // Having no default stack is not an error; only a walk that showCards reports as failed is.
    if (ZKStack* stack = gZKStacks.defaultStack; stack && !stack->showCards(count))
        context.setStatus(ZKExecStatus::Error);
}

void ZKInterfaceExecPushCard(ZKExecutionContext&, ZKCard& card)
{
    gZKPushedCards.pushBefore(&card);
}

void ZKInterfaceExecPushCurrentCard(ZKExecutionContext&)
{
    if (ZKStack* stack = gZKStacks.defaultStack; stack && stack->currentCard())
        gZKPushedCards.pushBefore(stack->currentCard());
}

void ZKInterfaceExecPushRecentCard(ZKExecutionContext&)
{
    // Entry 0 is null when there is no recent card, and nothing is pushed then.
    if (ZKCard* card = gZKRecentCards.getEntry(0))
        gZKPushedCards.pushBefore(card);
}

void ZKInterfaceExecPopToLast(ZKExecutionContext& context)
{
    goToPopped(context, gZKPushedCards.pop());
}

void ZKInterfaceExecPop(ZKExecutionContext&, ZKRef<ZKStringRef>& longId)
{
    // The card leaves the list but is not gone to; the caller only receives its long id. With
    // nothing to pop, longId keeps its value and no error is raised.
    ZKCard* card = gZKPushedCards.pop();
    if (card)
        card->getNameProperty(ZKPropertyCode::LongId, longId.inOut());
}

void ZKLegacyExecCompactStack(ZKExecutionContext&, ZKStack& stack)
{
    stack.compact();
}
