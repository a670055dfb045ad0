// The commands that store a value in "it", the message box or a property, run script text, end a handler with a
// value, pause, and stop the engine.
#pragma once

#include "foundation/base.h"
#include "lang/codes.h"
#include "lang/execution_context.h"
#include "lang/script_state.h"

class ZKExpression;
class ZKProperty;

void ZKEngineExecGet(ZKExecutionContext& context, ZKExecValue value);
// A failure of the property raises 535 after the property's own error.
void ZKEngineExecSet(ZKExecutionContext& context, ZKProperty& property, ZKExecValue value);

// Replaces what the message box holds. The second form reads UTF-16 code units in host order; an odd byte is dropped.
void ZKEngineExecPutOutput(ZKExecutionContext& context, ZKStringRef text);
void ZKEngineExecPutOutputUnicode(ZKExecutionContext& context, ZKDataRef text);

// Before and after keep what the message box holds.
void ZKIdeExecPutIntoMessage(ZKExecutionContext& context, ZKStringRef text, ZKPreposition preposition);

// The returned value becomes the result.
inline void ZKEngineExecReturnValue(ZKExecutionContext&, ZKExecValue&& value)
{
    gZKScript.result->store(std::move(value));
}
// A copy of a variable's value, as "return tLocal" returns it.
inline void ZKEngineExecReturnValue(ZKExecutionContext&, const ZKExecValue& value)
{
    gZKScript.result->storeCopy(value);
}
// Also sets the URL result, from a value or from the variable, which is left empty.
void ZKNetworkExecReturnValueAndUrlResult(ZKExecutionContext& context, ZKExecValue value, ZKExecValue urlResult);
void ZKNetworkExecReturnValueAndUrlResultFromVar(ZKExecutionContext& context, ZKExecValue value, ZKVariable& variable);

// What an assertion expects of its expression.
enum class ZKAssertKind : uint8_t { Plain = 0, True = 1, False = 2, Success = 3, Failure = 4 };

// A failed assertion clears the execution errors and sends "assertError" to the object whose script runs. A plain,
// true or false assertion whose expression did not evaluate fails the statement instead.
void ZKDebuggingExecAssert(ZKExecutionContext& context, ZKAssertKind kind, bool evaluated, bool value);

// Runs statements with the variables of the handler, or in "caller" with those of the handler that called it.
void ZKEngineExecDo(ZKExecutionContext& context, ZKStringRef script, uint16_t line, uint16_t column);
void ZKEngineExecDoInCaller(ZKExecutionContext& context, ZKStringRef script, uint16_t line, uint16_t column);

// Runs the statements in the context that the debugger has selected, whose status they never leave at error.
void ZKDebuggingExecDebugDo(ZKExecutionContext& context, ZKStringRef script, uint16_t line, uint16_t column);
// Neither a browser nor other script languages are at hand on this system.
void ZKLegacyExecDoInBrowser(ZKExecutionContext& context, ZKStringRef script);
void ZKScriptingExecDoAsAlternateLanguage(ZKExecutionContext& context, ZKStringRef script, ZKStringRef language);

// Unless a shutDownRequest handler refuses, sends shutDown and makes the engine quit with the code once every
// running handler has wound down.
void ZKEngineExecQuit(ZKExecutionContext& context, int32_t exitCode);

// The unit is ticks, seconds or milliseconds; with Undefined the wait lasts until the first event, or the longest
// wait of the main loop.
void ZKEngineExecWaitFor(ZKExecutionContext& context, ZKFunctionCode unit, bool withMessages, double duration);
// The condition is tested every quarter of a second.
void ZKEngineExecWaitUntil(ZKExecutionContext& context, ZKExpression& condition, bool withMessages);
void ZKEngineExecWaitWhile(ZKExecutionContext& context, ZKExpression& condition, bool withMessages);
