// While errors are locked, failures bypass the debugger, and "errorDialog" goes to the object that locked them.
#pragma once

class ZKExecutionContext;

void ZKEngineExecLockErrors(ZKExecutionContext& context);
void ZKEngineExecUnlockErrors(ZKExecutionContext& context);
