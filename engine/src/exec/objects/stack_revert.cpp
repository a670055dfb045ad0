// Throwing away a stack's unsaved changes by reading it again from its file, and taking back the last change.
#include "exec/objects/stack_revert.h"

#include "exec/objects/object_creation.h"
#include "lang/execution_context.h"
#include "object/dispatch.h"
#include "object/message_state.h"
#include "object/object_handle.h"
#include "object/undo_list.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/stack_list.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "support/result.h"
#include "support/secure_mode.h"
#include "system/io_handle.h"
#include "system/services.h"

namespace {

// The stack that the file holds, read before anything changes; null when it does not load. Secure mode withholds
// the file as the stack-file reader does, as if it were not there.
ZKStack* readAgain(ZKStringRef path)
{
    if (ZKStringIsEmpty(path) || !ZKSecureModeCanAccessDisk())
        return nullptr;
    ZKIOHandlePtr stream = ZKServicesOpenFile(path, ZKFileMode::Read, ZKFileMapping::Allowed);
    return stream ? gZKDispatch->readStackFromStream(path, *stream) : nullptr;
}

} // namespace

void ZKInterfaceExecRevert(ZKExecutionContext& context)
{
    ZKStack* top = gZKStacks.topStack;
    if (!top)
        return;
    ZKWindowMode mode = top->getMode();
    ZKRectangle rect = top->rect();
    ZKStack* stack = gZKOpenStacks.contains(top) ? top : top->mainStack();
    if (stack == gZKDispatch->homeStack())
        return context.raiseError(ZKExecError::RevertCantRevertHomeStack);

    ZKRef<ZKStringRef> path = ZKRef<ZKStringRef>::retain(stack->fileName());
    ZKStack* fresh = readAgain(path);
    if (!fresh) {
        if (ZKResultIsEmpty())
            ZKResultSetText("can't revert stack, its file does not load");
        return;
    }
    {
        ZKScopedMessageLock quiet;
        ZKScopedErrorLock noErrors;
        if (stack->performDelete()) {
            gZKOpenStacks.remove(stack);
            stack->scheduleDeletion();
        } else {
            gZKDispatch->destroyStack(fresh, ZKStackListing::AlreadyOut);
            return;
        }
    }
    gZKDispatch->adoptLoadedStack(fresh);
    fresh->openInMode(rect, mode);
}

void ZKInterfaceExecUndo(ZKExecutionContext&)
{
    gZKUndo.undo();
}
