#include "exec/interface/locks.h"

#include "exec/legacy_globals.h"
#include "lang/execution_context.h"
#include "render/redraw.h"
#include "runloop/display_connection.h"
#include "stack/cursor_globals.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/window_settings.h"
#include "support/unavailable.h"

void ZKInterfaceExecLockCursor(ZKExecutionContext&)
{
    gZKCursors.locked = true;
}

void ZKInterfaceExecUnlockCursor(ZKExecutionContext&)
{
    gZKCursors.locked = false;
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

// The starting snapshot belongs to the visual effects, which are not built; the screen stays as it was.
void ZKInterfaceExecLockScreenForEffect(ZKExecutionContext& context, std::optional<ZKRectangle>)
{
    ZKUnavailable(context, "visual effects");
}

void ZKInterfaceExecUnlockScreen(ZKExecutionContext&)
{
    ZKRedrawUnlockScreenWithEffect();
}

// The effect would be queued by the visual statement of the unlock, which needs the visual effects too.
void ZKInterfaceExecUnlockScreenWithEffect(ZKExecutionContext& context)
{
    ZKUnavailable(context, "visual effects");
}

void ZKLegacyExecLockColormap(ZKExecutionContext&)
{
    gZKLegacy.lockColormap = true;
}

void ZKLegacyExecUnlockColormap(ZKExecutionContext&)
{
    gZKLegacy.lockColormap = false;
}
