// While errors are locked, failures bypass the debugger, and "errorDialog" goes to the object that locked them.
#include "exec/debugging/error_lock.h"

#include "lang/execution_context.h"
#include "lang/script_state.h"
#include "object/message_state.h"

void ZKEngineExecLockErrors(ZKExecutionContext& context)
{
    gZKScript.lockErrorDialogs = true;
    gZKMessages.errorDialogRecipient = context.object();
}

void ZKEngineExecUnlockErrors(ZKExecutionContext&)
{
    gZKScript.lockErrorDialogs = false;
}
