// The locks and flags that a handler may leave behind, and that must not leak from one message into the next.
#include "runloop/execution_state.h"

#include "desktop/clipboard.h"
#include "desktop/clipboard_globals.h"
#include "lang/script_state.h"
#include "object/message_state.h"
#include "render/redraw.h"
#include "runloop/display_connection.h"
#include "runloop/input_globals.h"
#include "stack/cursor_globals.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/window_settings.h"
#include "support/error_list.h"

namespace {

// Saves, restores and clears the global locks and flags that running handlers change, and manages
// the busy cursor. ZKSaveExecutionState and ZKRestoreExecutionState bracket a nested run through a
// record, while ZKResetTransientState puts everything back to the record's defaults. Both ways
// back go through applyLocks, so a lock added to the record needs a line there and in the save.
void refreshCursor(ZKStack* stack, ZKCursorRefresh refresh)
{
    if (!stack)
        stack = gZKStacks.mouseStack ? gZKStacks.mouseStack : gZKStacks.defaultStack;
    if (stack)
        stack->getToolCursor(refresh == ZKCursorRefresh::Always);
}

enum class Busy : bool { No, Yes };

void showBusyCursor(Busy busy, ZKStack* stack, ZKCursorRefresh refresh)
{
    // A locked cursor keeps both its look and its busy flag, so setting and clearing are ignored
    // alike.
    if (gZKCursors.locked)
        return;
    gZKCursors.busy = busy == Busy::Yes;
    refreshCursor(stack, refresh);
}

void resetInterface()
{
    if (gZKCursors.busy || gZKCursors.cursor) {
        if (!gZKCursors.locked)
            gZKCursors.cursor = nullptr;
        // Cleared before the refresh, so that the cursor chosen there is no longer the busy one.
        gZKCursors.busy = false;
        refreshCursor(nullptr, ZKCursorRefresh::Always);
    }
    ZKRedrawForceUnlockScreen();
    if (std::exchange(gZKWindowSettings.lockMenus, false))
        gZKDisplay->updateMenuBar(true);
}

// Leaves out the screen lock, the busy flag and the error object. A restore sets those itself; a
// reset with plain locks leaves them alone.
void applyLocks(const ZKExecutionStateRecord& record)
{
    gZKErrorLockCount = record.errorLockCount;
    gZKScript.lockErrorDialogs = record.lockErrorDialogs;
    gZKMessages.lockMessages = record.lockMessages;
    gZKMessages.dynamicPathCard = record.dynamicPath;
    gZKMessages.errorDialogRecipient = record.errorDialogsLocker;
    gZKStacks.lockRecent = record.lockRecent;
    gZKRunLoop.interrupted = record.interrupted;
    gZKAttention.exitToTop = record.exitToTop;
    gZKInputSettings.dragSpeed = record.dragSpeed;
    gZKDisplay->setMovesSuspended(record.lockMoves);
}

} // namespace

void ZKSetBusyCursor(ZKStack* stack, ZKCursorRefresh refresh)
{
    showBusyCursor(Busy::Yes, stack, refresh);
}

void ZKClearBusyCursor(ZKStack* stack, ZKCursorRefresh refresh)
{
    showBusyCursor(Busy::No, stack, refresh);
}

ZKScopedBusyCursor::ZKScopedBusyCursor(ZKStack* stack) : m_stack(stack)
{
    ZKSetBusyCursor(stack, ZKCursorRefresh::IfChanged);
}

ZKScopedBusyCursor::~ZKScopedBusyCursor()
{
    // The stack may have been deleted within the scope. The handle then gives null, and the
    // refresh falls back to the stack under the mouse or the default stack.
    ZKClearBusyCursor(m_stack.getAs<ZKStack>(), ZKCursorRefresh::IfChanged);
}

void ZKSaveExecutionState(ZKExecutionStateRecord& record)
{
    ZKRedrawSaveLockScreen(record.screenLockCount);
    record.errorLockCount = gZKErrorLockCount;
    record.busyCursor = std::exchange(gZKCursors.busy, false);
    record.lockErrorDialogs = gZKScript.lockErrorDialogs;
    record.lockMessages = gZKMessages.lockMessages;
    record.lockMoves = gZKDisplay->getMovesSuspended();
    record.lockRecent = gZKStacks.lockRecent;
    record.interrupted = gZKRunLoop.interrupted;
    record.exitToTop = gZKAttention.exitToTop;
    record.dragSpeed = gZKInputSettings.dragSpeed;
    record.dynamicPath = gZKMessages.dynamicPathCard;
    record.errorObject = gZKMessages.errorObject;
    record.errorDialogsLocker = gZKMessages.errorDialogRecipient;
}

void ZKRestoreExecutionState(const ZKExecutionStateRecord& record)
{
    // A quit unwinds the handler that was waiting, too.
    bool isQuitting = gZKRunLoop.quit && gZKAttention.exitToTop;
    applyLocks(record);
    gZKAttention.exitToTop |= isQuitting;
    gZKCursors.busy = record.busyCursor;
    gZKMessages.errorObject = record.errorObject;
    ZKRedrawRestoreLockScreen(record.screenLockCount);
}

void ZKResetTransientState(ZKTransientReset extent)
{
    if (extent == ZKTransientReset::LocksAndInterface)
        resetInterface();
    // An empty record clears every lock, empties the handles and sets dragSpeed to 0.
    applyLocks({});
    gZKMessages.dynamicPath = false;
    // Undoes each lock that scripts still hold on the clipboard: a count of 2 makes two unlock
    // calls and ends at 0.
    for (; gZKClipboards.scriptLockCount > 0; --gZKClipboards.scriptLockCount)
        gZKClipboards.general->unlock();
}
