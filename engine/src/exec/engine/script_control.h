// The commands that store a value in "it", the message box or a property, run script text, end a handler with a
// value, pause, and stop the engine.
#pragma once

#include "foundation/base.h"
#include "lang/codes.h"
#include "lang/execution_context.h"

class ZKExpression;
class ZKProperty;

void ZKEngineExecGet(ZKExecutionContext& context, ZKExecValue value);
// A failure of the property raises 535 after the property's own error.
void ZKEngineExecSet(ZKExecutionContext& context, ZKProperty& property, ZKExecValue value);

// Replaces what the message box holds. The second form reads UTF-16 code units in host order; an odd byte is dropped.
void ZKEngineExecPutOutput(ZKExecutionContext& context, ZKStringRef text);
void ZKEngineExecPutOutputUnicode(ZKExecutionContext& context, ZKDataRef text);

void ZKEngineExecReturnValue(ZKExecutionContext& context, ZKExecValue value);

// Runs statements with the variables of the handler, or in "caller" with those of the handler that called it.
void ZKEngineExecDo(ZKExecutionContext& context, ZKStringRef script, uint16_t line, uint16_t column);
void ZKEngineExecDoInCaller(ZKExecutionContext& context, ZKStringRef script, uint16_t line, uint16_t column);

// Unless a shutDownRequest handler refuses, sends shutDown and makes the engine quit with the code once every
// running handler has wound down.
void ZKEngineExecQuit(ZKExecutionContext& context, int32_t exitCode);

// The unit is ticks, seconds or milliseconds; with Undefined the wait lasts until the first event, or the longest
// wait of the main loop.
void ZKEngineExecWaitFor(ZKExecutionContext& context, ZKFunctionCode unit, bool withMessages, double duration);
// The condition is tested every quarter of a second.
void ZKEngineExecWaitUntil(ZKExecutionContext& context, ZKExpression& condition, bool withMessages);
void ZKEngineExecWaitWhile(ZKExecutionContext& context, ZKExpression& condition, bool withMessages);
