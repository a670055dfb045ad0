// What the parts of the engine below the application ask of it: to end, and to send a message that concerns the whole
// application. They are declared here, below all that asks them, and carried out by app/.
#pragma once

#include "foundation/base.h"
#include "lang/exec_status.h"

// Asks the scripts whether the program may end and, when it may, sets it quitting.
bool ZKHandleApplicationShutdownRequest();

// Sends "shutDown", then makes every running handler unwind and the main loop end.
void ZKEngineQuit();

// For the messages that concern the whole application. The argument may be null.
ZKExecStatus ZKEngineSendToDefaultCard(ZKNameRef message, ZKValueRef argument = nullptr);
