// The debugger's messages: where they are sent, and how the interrupted handler waits for the answer.
#include "lang/debugger.h"

#include "foundation/scope_guard.h"
#include "lang/handler.h"
#include "lang/parameter.h"
#include "lang/script_state.h"
#include "lang/variable.h"
#include "object/object.h"
#include "object/parent_script.h"
#include "runloop/display_connection.h"
#include "runloop/execution_state.h"
#include "runloop/runloop_globals.h"
#include "stack/stack.h"
#include "support/error_list.h"
#include "support/names.h"

namespace {

constexpr double kWaitSeconds = 10;

// The object whose script the context runs: the behaviour's when a behaviour's handler runs.
ZKObject* scriptObjectOf(const ZKExecutionContext& context)
{
    ZKParentScriptUse* use = context.parentScriptUse();
    if (use && use->getParentScript() && use->getParentScript()->getObject())
        return use->getParentScript()->getObject();
    return context.object();
}

// The debugger's scripts get a result variable of their own, so that the interrupted handler keeps its result.
class ScopedDebugResult {
public:
    ScopedDebugResult() : m_saved(gZKScript.result), m_own(ZKNAME("ZKdebugresult")) { gZKScript.result = &m_own; }
    ~ScopedDebugResult() { gZKScript.result = m_saved; }
    ScopedDebugResult(const ScopedDebugResult&) = delete;
    ScopedDebugResult& operator=(const ScopedDebugResult&) = delete;

private:
    ZKVariable* m_saved;
    ZKVariable m_own;
};

// Sends the message and, once a script has taken it, waits until one sets traceReturn or traceAbort. Answers whether
// a script took it.
bool sendAndWait(ZKExecutionContext& context, ZKNameRef message, ZKParameter* parameters)
{
    ZKObject* object = context.object();
    if (!object)
        return false;
    const bool wasExiting = gZKAttention.exitToTop;
    bool aborts = false;
    bool taken = false;
    {
        ZKExecutionStateRecord state;
        ZKSaveExecutionState(state);
        ZKResetTransientState(ZKTransientReset::Locks);
        ZKDebuggerSetTracing(false);
        const ZKScopedValue suspended(gZKDebugger.suspendedStack, gZKDebugger.traceStack
                                                                      ? gZKDebugger.traceStack
                                                                      : ZKObjectHandle(object->getStack()));
        const ScopedDebugResult ownResult;
        gZKDebugger.traceReturn = false;
        gZKDebugger.traceAbort = false;
        const ZKScopedRecursionCheck unchecked(ZKRecursionCheck::Off);
        taken = object->sendMessage(message, parameters) == ZKExecStatus::Normal;
        if (taken) {
            const ZKScopedRecursionCheck checked(ZKRecursionCheck::On);
            while (!gZKDebugger.traceReturn && !gZKDebugger.traceAbort && gZKDisplay) {
                ZKResetTransientState(ZKTransientReset::Locks);
                gZKDisplay->wait(kWaitSeconds, {.dispatch = true, .anyEvent = true});
            }
            if (!gZKDebugger.firstDebuggedObject)
                gZKDebugger.firstDebuggedObject = object;
            aborts = std::exchange(gZKDebugger.traceAbort, false);
            if (!aborts && gZKDebugger.traceStack)
                ZKDebuggerSetTracing(true);
        }
        ZKRestoreExecutionState(state);
    }
    gZKAttention.exitToTop = wasExiting || aborts;
    return taken;
}

// "trace", "traceBreak" and "traceError": the handler's name, the line, the column and one more parameter if needed.
bool sendTraceMessage(ZKExecutionContext& context, ZKNameRef message, ZKScriptPosition position, ZKStringRef extra)
{
    context.setPosition(position);
    const ZKScopedContextPush interrupted(context);
    ZKHandler* handler = context.handler();
    ZKParameterList parameters{handler ? handler->name() : kZKEmptyName, ZKExecValue(double(position.line)),
                               ZKExecValue(double(position.column))};
    if (extra && ZKStringGetLength(extra) != 0)
        parameters.append(extra);
    return sendAndWait(context, message, parameters);
}

} // namespace

bool ZKDebuggerWantsErrors()
{
    return ZKDebuggerIsActive() && gZKScript.tryDepth <= 0 && !gZKScript.lockErrorDialogs;
}

void ZKDebuggerSetTracing(bool on)
{
    gZKDebugger.isTracing = on;
    gZKAttention.debugging = on || !gZKDebugger.breakpoints.empty();
}

void ZKDebuggerLineHook(ZKExecutionContext& context, ZKScriptPosition position)
{
    // Text that the message box or "do" runs is wrapped in a handler of this name.
    ZKHandler* handler = context.handler();
    if (handler && ZKNameIsEqualToCaseless(handler->name(), ZKNAME("message")))
        return;
    if (gZKDebugger.isTracing &&
        (gZKDebugger.traceUntil == ZKDebuggerState::kNoDepth || gZKDebugger.traceUntil == gZKScript.contextCount)) {
        gZKDebugger.traceUntil = ZKDebuggerState::kNoDepth;
        sendTraceMessage(context, kZKNameTrace, position, nullptr);
        return;
    }
    ZKObject* object = scriptObjectOf(context);
    // A copy, since the debugger's scripts may change the breakpoints.
    const std::vector<ZKBreakpoint> breakpoints = gZKDebugger.breakpoints;
    for (const ZKBreakpoint& breakpoint : breakpoints) {
        if (breakpoint.line == position.line && breakpoint.object && breakpoint.object.get() == object)
            sendTraceMessage(context, kZKNameTraceBreak, position, breakpoint.text.get());
    }
}

bool ZKDebuggerTraceError(ZKExecutionContext& context, ZKScriptPosition position, ZKExecError code)
{
    if (gZKDisplay)
        gZKDisplay->runInterruptCallbacks();
    if (gZKDebugger.isBusy)
        return false;
    const ZKScopedValue busy(gZKDebugger.isBusy, true);
    const ZKErrorList failure = gZKExecErrors.saved();
    gZKExecErrors.addWithoutText(code, position.line, position.column);
    if (ZKObject* object = context.object())
        gZKExecErrors.addWithValue(ZKExecError::ObjectName, 0, 0, object->formatName(ZKNameForm::LongId));
    const ZKRef<ZKStringRef> errors = gZKExecErrors.text();
    // With no debugger to take the failure, it is reported as it would be without breakpoints.
    if (!sendTraceMessage(context, kZKNameTraceError, position, errors.getOr(kZKEmptyString))) {
        gZKExecErrors = failure;
        return false;
    }
    gZKExecErrors.clear();
    // The lists ignore the errors of the retry until the transient state is reset.
    ++gZKErrorLockCount;
    return true;
}

void ZKDebuggerBreakpoint(ZKExecutionContext& context, ZKScriptPosition position)
{
    if (gZKDisplay)
        gZKDisplay->runInterruptCallbacks();
    sendTraceMessage(context, kZKNameTraceBreak, position, nullptr);
}

// Nothing is interrupted any more, so nothing waits for the answer.
void ZKDebuggerTraceDone(ZKExecutionContext& context)
{
    if (ZKObject* object = context.object())
        object->sendMessage(kZKNameTraceDone);
}

void ZKDebuggerUpdateVariable(ZKExecutionContext& context, const ZKExecValue& value, ZKNameRef name)
{
    ZKObject* object = context.object();
    if (!object)
        return;
    const ZKScopedContextPush interrupted(context);
    ZKParameterList parameters{ZKExecValue(double(context.line())), name, value};
    object->sendMessage(kZKNameUpdateVariable, parameters);
}
