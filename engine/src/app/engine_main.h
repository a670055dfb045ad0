// The life of the engine: start-up, the main loop, and shutdown.
#pragma once

#include "foundation/base.h"
#include "lang/exec_status.h"

#include <cstdint>
#include <span>

// Answers 0, or the program's exit code. `error` is then null, or a new reference to a text that says why.
int32_t ZKHandleApplicationStartup(std::span<const ZKStringRef> arguments, std::span<const ZKStringRef> environment,
                                   ZKStringRef& error);

// One turn of the main loop; answers whether there is to be another.
bool ZKHandleApplicationRun();
void ZKRunMainLoop();

// Asks the scripts whether the program may end and, when it may, sets it quitting.
bool ZKHandleApplicationShutdownRequest();

// Answers the exit code.
int32_t ZKHandleApplicationShutdown();

// Sends "shutDown", then makes every running handler unwind and the main loop end.
void ZKEngineQuit();

// For the messages that concern the whole application. The argument may be null.
ZKExecStatus ZKEngineSendToDefaultCard(ZKNameRef message, ZKValueRef argument = nullptr);
