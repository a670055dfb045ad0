// What a script can ask about the engine, the language and its own handler.
#pragma once

#include "foundation/base.h"

// Declares the functions that answer a script's questions about the engine, the language, its
// handler and its target. Each takes the execution context and fills in a result given by the
// caller; none returns a status, so a failure has to be looked for in the context. References that
// these functions set themselves are retained, and the caller has to release them.
class ZKExecutionContext;
class ZKExecValue;
class ZKObject;

void ZKEngineEvalVersion(ZKExecutionContext& context, ZKNameRef& result);
void ZKEngineEvalBuildNumber(ZKExecutionContext& context, int32_t& result);
void ZKEngineEvalPlatform(ZKExecutionContext& context, ZKNameRef& result);
void ZKEngineEvalEnvironment(ZKExecutionContext& context, ZKNameRef& result);
void ZKEngineEvalMachine(ZKExecutionContext& context, ZKStringRef& result);
void ZKEngineEvalProcessor(ZKExecutionContext& context, ZKStringRef& result);
void ZKEngineEvalSystemVersion(ZKExecutionContext& context, ZKStringRef& result);
void ZKEngineEvalSysError(ZKExecutionContext& context, uint32_t& result);
void ZKEngineEvalInterrupt(ZKExecutionContext& context, bool& result);
void ZKEngineEvalScriptLimits(ZKExecutionContext& context, ZKStringRef& result);

void ZKEngineEvalCommandNames(ZKExecutionContext& context, ZKStringRef& result);
void ZKEngineEvalConstantNames(ZKExecutionContext& context, ZKStringRef& result);
void ZKEngineEvalFunctionNames(ZKExecutionContext& context, ZKStringRef& result);
void ZKEngineEvalPropertyNames(ZKExecutionContext& context, ZKStringRef& result);
// Separated by commas; globals that are unset are left out.
void ZKEngineEvalGlobalNames(ZKExecutionContext& context, ZKStringRef& result);
// In a handler these are its own locals, otherwise those of the script.
void ZKEngineEvalLocalNames(ZKExecutionContext& context, ZKStringRef& result);
void ZKEngineEvalVariableNames(ZKExecutionContext& context, ZKStringRef& result);

// A negative number, or a call outside a handler, gives empty.
void ZKEngineEvalParam(ZKExecutionContext& context, int32_t number, ZKValueRef& result);
void ZKEngineEvalParamCount(ZKExecutionContext& context, int32_t& result);
// Gives the whole call, name included, not just the values.
void ZKEngineEvalParams(ZKExecutionContext& context, ZKStringRef& result);
void ZKEngineEvalResult(ZKExecutionContext& context, ZKExecValue& result);

// The text of a field (for "me" of a button too), and the name of anything else.
void ZKEngineEvalMe(ZKExecutionContext& context, ZKStringRef& result);
void ZKEngineEvalTargetContents(ZKExecutionContext& context, ZKStringRef& result);
// Gives the name even when the target is a field.
void ZKEngineEvalTarget(ZKExecutionContext& context, ZKStringRef& result);

void ZKEngineEvalValue(ZKExecutionContext& context, ZKStringRef text, ZKExecValue& result);
// Runs the text as if in the script of the object, out of reach of the caller's handler.
void ZKEngineEvalValueWithObject(ZKExecutionContext& context, ZKStringRef text, ZKObject& object, uint32_t part,
                                 ZKExecValue& result);
