// Starting, signalling and listing other programs: kill, launch, shell and the process lists.
#pragma once

#include "foundation/base.h"

class ZKExecutionContext;

// The signal is a number or a name such as "hup" or "SIGUSR1", null for the termination signal. The name is a
// process that the engine opened, or a process id.
void ZKFilesExecKillProcess(ZKExecutionContext& context, ZKStringRef name, ZKStringRef signal);

// The document may be null.
void ZKFilesExecLaunchApp(ZKExecutionContext& context, ZKNameRef application, ZKStringRef document);
void ZKFilesExecLaunchDocument(ZKExecutionContext& context, ZKStringRef document);
void ZKFilesExecLaunchUrl(ZKExecutionContext& context, ZKStringRef url);

// The output of a command line run by the shellCommand. A status other than 0 goes into the result.
void ZKFilesEvalShell(ZKExecutionContext& context, ZKStringRef command, ZKStringRef& result);

// One to a line, oldest first.
void ZKFilesEvalOpenProcesses(ZKExecutionContext& context, ZKStringRef& result);
void ZKFilesEvalOpenProcessIds(ZKExecutionContext& context, ZKStringRef& result);
void ZKFilesEvalProcessId(ZKExecutionContext& context, double& result);
