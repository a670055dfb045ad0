// The engine's side of debugging. It has no interface of its own: it sends "trace", "traceBreak", "traceError",
// "updateVariable" and "traceDone", and keeps the interrupted handler waiting until a script sets traceReturn.
#pragma once

#include "lang/execution_context.h"
#include "object/object_handle.h"
#include "runloop/attention.h"
#include "support/global.h"

#include <vector>

class ZKStack;

struct ZKBreakpoint {
    ZKObjectHandle object;
    uint32_t line;
    ZKRef<ZKStringRef> text;
};

struct ZKWatchedVariable {
    // A watch on a global has neither an object nor a handler.
    bool hasObject;
    ZKObjectHandle object;
    ZKRef<ZKNameRef> handlerName;
    ZKRef<ZKNameRef> variableName;
    ZKRef<ZKStringRef> condition;
};

struct ZKDebuggerState {
    static constexpr uint16_t kNoDepth = UINT16_MAX;

    bool traceReturn = true;
    bool traceAbort = false;
    // The depth of the context stack at which the next "trace" is sent.
    uint16_t traceUntil = kNoDepth;
    // The stack whose handlers are traced.
    ZKObjectHandle traceStack;
    // While a debugger message is handled: the stack whose window's objects get no messages from the engine.
    ZKObjectHandle suspendedStack;
    ZKObjectHandle firstDebuggedObject;
    // A "traceError" is being handled.
    bool isBusy = false;

    // Change these three through the functions below.
    bool isTracing = false;
    std::vector<ZKBreakpoint> breakpoints;
    std::vector<ZKWatchedVariable> watchedVariables;
};
ZK_GLOBAL ZKDebuggerState gZKDebugger;

inline bool ZKDebuggerIsActive()
{
    return gZKAttention.debugging;
}

// Active, and neither in a "try" nor with error dialogs locked.
bool ZKDebuggerWantsErrors();
void ZKDebuggerSetTracing(bool on);

// Stops tracing for a scope, as while a stack window opens, and resumes it afterwards.
class [[nodiscard]] ZKScopedTraceOff {
public:
    ZKScopedTraceOff() : m_wasTracing(gZKDebugger.isTracing)
    {
        if (m_wasTracing)
            ZKDebuggerSetTracing(false);
    }
    ~ZKScopedTraceOff()
    {
        if (m_wasTracing)
            ZKDebuggerSetTracing(true);
    }
    ZKScopedTraceOff(const ZKScopedTraceOff&) = delete;
    ZKScopedTraceOff& operator=(const ZKScopedTraceOff&) = delete;

private:
    bool m_wasTracing;
};

// Called before each statement while the debugger is active.
void ZKDebuggerLineHook(ZKExecutionContext& context, ZKScriptPosition position);
// Answers whether what failed should be tried again.
bool ZKDebuggerTraceError(ZKExecutionContext& context, ZKScriptPosition position, ZKExecError code);
void ZKDebuggerBreakpoint(ZKExecutionContext& context, ZKScriptPosition position);
void ZKDebuggerTraceDone(ZKExecutionContext& context);
void ZKDebuggerUpdateVariable(ZKExecutionContext& context, const ZKExecValue& value, ZKNameRef name);
// Sends "updateVariable" if the first watch that matches the variable asks for it.
void ZKDebuggerCheckWatches(ZKExecutionContext& context, ZKVariable& variable);

// With null, those of every object.
void ZKDebuggerClearBreakpoints(const ZKObject* object);
bool ZKDebuggerSetBreakpoints(ZKExecutionContext& context, ZKStringRef text);
bool ZKDebuggerGetBreakpoints(ZKStringRef& text);
void ZKDebuggerClearWatchedVariables();
bool ZKDebuggerSetWatchedVariables(ZKExecutionContext& context, ZKStringRef text);
bool ZKDebuggerGetWatchedVariables(ZKStringRef& text);

// Shows the text of "msg": in the message box, or on standard output when there is no user interface.
void ZKMessageBoxShow(ZKExecutionContext& context, ZKStringRef text);
