// Replies to and requests of the Apple events that another program sends. Where the platform has no such events,
// each leaves "not supported" in the result.
#pragma once

#include "foundation/base.h"

#include <cstdint>

class ZKExecutionContext;

// The keyword may be null.
void ZKScriptingExecReply(ZKExecutionContext& context, ZKStringRef message, ZKStringRef keyword);
void ZKScriptingExecReplyError(ZKExecutionContext& context, ZKStringRef message);

// The answers go into "it", empty when there is none.
void ZKScriptingExecRequestAppleEvent(ZKExecutionContext& context, uint32_t attribute, ZKStringRef keyword);
void ZKScriptingExecRequestFromProgram(ZKExecutionContext& context, ZKStringRef message, ZKStringRef program);

// Stops in the debugger at the statement.
void ZKDebuggingExecBreakpoint(ZKExecutionContext& context, uint32_t line, uint32_t column);

// The other script languages that the system could run, one to a line: none here.
void ZKScriptingEvalAlternateLanguages(ZKExecutionContext& context, ZKStringRef& result);
