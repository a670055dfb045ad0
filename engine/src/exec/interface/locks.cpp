// The engine-wide locks that the lock and unlock commands set and clear, but for messages and error dialogs.
#include "exec/interface/locks.h"

#include "exec/legacy/legacy_globals.h"
#include "lang/execution_context.h"
#include "lang/statement.h"
#include "render/redraw.h"
#include "runloop/display_connection.h"
#include "stack/card.h"
#include "stack/cursor_globals.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/window_settings.h"
#include "support/exec_errors.h"

// Most of these commands store a plain flag in the shared globals or pass one to the display
// connection, so a second lock of that sort adds nothing and a single unlock ends it. The screen
// goes through the redraw calls instead. Unlocking the cursor or the menus also asks for a
// refresh, after the flag is cleared.
void ZKInterfaceExecLockCursor(ZKExecutionContext&)
{
    gZKCursors.locked = true;
}

void ZKInterfaceExecUnlockCursor(ZKExecutionContext&)
{
    gZKCursors.locked = false;
    // Without a default stack only the flag changes.
    if (gZKStacks.defaultStack)
        gZKStacks.defaultStack->getToolCursor();
}

void ZKInterfaceExecLockMenus(ZKExecutionContext&)
{
    gZKWindowSettings.lockMenus = true;
}

void ZKInterfaceExecUnlockMenus(ZKExecutionContext&)
{
    gZKWindowSettings.lockMenus = false;
    gZKDisplay->updateMenuBar(true);
}

void ZKInterfaceExecLockMoves(ZKExecutionContext&)
{
    gZKDisplay->setMovesSuspended(true);
}

void ZKInterfaceExecUnlockMoves(ZKExecutionContext&)
{
    gZKDisplay->setMovesSuspended(false);
}

void ZKInterfaceExecLockRecent(ZKExecutionContext&)
{
    gZKStacks.lockRecent = true;
}

void ZKInterfaceExecUnlockRecent(ZKExecutionContext&)
{
    gZKStacks.lockRecent = false;
}

void ZKInterfaceExecLockScreen(ZKExecutionContext&)
{
    ZKRedrawLockScreen();
}

// The picture that the effects start from is taken now, before the script changes anything.
void ZKInterfaceExecLockScreenForEffect(ZKExecutionContext&, std::optional<ZKRectangle> rect)
{
    ZKStack* stack = gZKStacks.defaultStack;
    // An inner lock takes no new picture, so the area and snapshot of the outermost lock stay. The
    // lock below is still taken, to pair with its own unlock.
    if (!ZKRedrawIsScreenLocked() && stack && stack->currentCard()) {
        const ZKRectangle area = rect ? *rect : stack->currentCard()->rect();
        ZKRedrawSetEffectArea(area);
        stack->snapshotForEffect(area);
    }
    ZKRedrawLockScreen();
}

void ZKInterfaceExecUnlockScreen(ZKExecutionContext&)
{
    ZKRedrawUnlockScreenWithEffect();
}

void ZKInterfaceExecUnlockScreenWithEffect(ZKExecutionContext& context, ZKStatement& effect)
{
    effect.exec(context);
    // The effect has to be queued before the unlock that plays it. When the statement fails, the
    // return skips the unlock and the screen stays locked.
    if (context.status() != ZKExecStatus::Normal)
        return context.raiseError(ZKExecError::UnlockExpressionNotVisualEffect);
    ZKRedrawUnlockScreenWithEffect();
}

void ZKLegacyExecLockColormap(ZKExecutionContext&)
{
    gZKLegacy.lockColormap = true;
}

void ZKLegacyExecUnlockColormap(ZKExecutionContext&)
{
    gZKLegacy.lockColormap = false;
}
