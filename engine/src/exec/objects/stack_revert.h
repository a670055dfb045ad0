// Throwing away a stack's unsaved changes by reading it again from its file, and taking back the last change.
#pragma once

class ZKExecutionContext;

// The top stack is replaced by what its file holds, in the same window. A file that does not load changes nothing.
void ZKInterfaceExecRevert(ZKExecutionContext& context);

// Takes back the last recorded change.
void ZKInterfaceExecUndo(ZKExecutionContext& context);
