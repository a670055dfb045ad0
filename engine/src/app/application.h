// The life of the engine: start-up, the main loop, and shutdown.
#pragma once

#include "foundation/base.h"

#include <cstdint>

// The environment ends with a null entry. A status other than 0 is the program's exit code; `error`, unless null, says
// why.
void ZKHandleApplicationStartup(int argumentCount, ZKStringRef* arguments, ZKStringRef* environment, int& status,
                                ZKStringRef& error);

// One turn of the main loop.
void ZKHandleApplicationRun(bool& keepRunning);
void ZKRunMainLoop();

// Asks the scripts whether the program may end and, when it may, sets it quitting.
void ZKHandleApplicationShutdownRequest(bool& mayTerminate);
void ZKHandleApplicationShutdown(int& exitCode);

// Sends "shutDown", then makes every running handler unwind and the main loop end.
void ZKEngineQuit();
