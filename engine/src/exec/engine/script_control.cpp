#include "exec/engine/script_control.h"

#include "exec/engine/time_units.h"
#include "exec/media_globals.h"
#include "foundation/data.h"
#include "foundation/string.h"
#include "ide/mode.h"
#include "lang/debugger.h"
#include "lang/expression.h"
#include "lang/property.h"
#include "lang/script_state.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/exec_errors.h"
#include "support/names.h"

namespace {

constexpr double kConditionInterval = 0.25;

// Answers whether the wait went its full length.
bool waitFor(ZKExecutionContext& context, double seconds, ZKWaitOptions options)
{
    if (gZKDisplay && !gZKDisplay->wait(seconds, options))
        return true;
    return context.fail(ZKExecError::WaitAborted);
}

void waitForCondition(ZKExecutionContext& context, ZKExpression& condition, bool withMessages, bool until)
{
    for (;;) {
        ZKAudioClipCheckFinished();
        bool truth = false;
        if (!context.evalCondition(condition, ZKExecError::WaitBadExpression, truth) || truth == until)
            return;
        if (!waitFor(context, kConditionInterval, {.dispatch = withMessages, .anyEvent = true}))
            return;
    }
}

// A handler that neither passed the message nor lacked it has refused.
bool wasRefused(ZKExecStatus status)
{
    return status != ZKExecStatus::Pass && status != ZKExecStatus::NotHandled;
}

} // namespace

void ZKEngineExecGet(ZKExecutionContext& context, ZKExecValue value)
{
    context.setItToExecValue(std::move(value));
}

void ZKEngineExecSet(ZKExecutionContext& context, ZKProperty& property, ZKExecValue value)
{
    if (!property.set(context, std::move(value)) || context.hasFailed())
        context.raiseError(ZKExecError::SetCantSetProperty);
}

void ZKEngineExecPutOutput(ZKExecutionContext& context, ZKStringRef text)
{
    if (ZKModePutToMessageBox(context, text))
        return;
    if (!gZKScript.messageBox)
        return context.raiseError(ZKExecError::PutCantPutIntoDestination);
    gZKScript.messageBox->assign(context, ZKExecValue(text));
}

void ZKEngineExecPutOutputUnicode(ZKExecutionContext& context, ZKDataRef text)
{
    ZKRef<ZKStringRef> string;
    const uint32_t units = ZKDataGetLength(text) / sizeof(ZKUniChar);
    if (!ZKStringCreateWithChars(reinterpret_cast<const ZKUniChar*>(ZKDataGetBytePtr(text)), units, string.out()))
        return context.raiseError(ZKExecError::PutCantPutIntoDestination);
    ZKEngineExecPutOutput(context, string);
}

void ZKEngineExecReturnValue(ZKExecutionContext& context, ZKExecValue value)
{
    context.setTheResultToExecValue(std::move(value));
}

void ZKEngineExecDo(ZKExecutionContext& context, ZKStringRef script, uint16_t line, uint16_t column)
{
    const ZKScriptPosition position{line, column};
    context.setPosition(position);
    ZKScopedContextPush interrupted(context);
    context.doScript(script, position);
}

void ZKEngineExecDoInCaller(ZKExecutionContext& context, ZKStringRef script, uint16_t line, uint16_t column)
{
    const ZKScriptPosition position{line, column};
    context.setPosition(position);
    ZKScopedContextPush interrupted(context);
    // Below the context that was just pushed lies the one that called this handler.
    const uint16_t depth = gZKScript.contextCount;
    if (!interrupted.wasPushed() || depth < 2)
        return context.raiseError(ZKExecError::DoNoCaller);
    ZKExecutionContext& caller = *gZKScript.contexts[depth - 2];
    caller.doScript(script, position);
    if (caller.hasFailed())
        context.setStatus(caller.status());
}

void ZKEngineExecQuit(ZKExecutionContext&, int32_t exitCode)
{
    ZKStack* stack = gZKStacks.defaultStack;
    const ZKObjectHandle card = stack ? stack->currentCard() : nullptr;
    if (card && wasRefused(card->sendMessage(kZKNameShutDownRequest, nullptr, true, /* send */ true)))
        return;
    if (card)
        card->sendMessage(kZKNameShutDown, nullptr, true, /* send */ true);
    gZKRunLoop.exitCode = exitCode;
    gZKRunLoop.quit = true;
    gZKAttention.exitToTop = true;
    gZKDebugger.traceStack = nullptr;
    gZKDebugger.traceAbort = true;
    gZKDebugger.traceReturn = true;
}

void ZKEngineExecWaitFor(ZKExecutionContext& context, ZKFunctionCode unit, bool withMessages, double duration)
{
    ZKAudioClipCheckFinished();
    if (unit == ZKFunctionCode::Undefined) {
        if (gZKAttention.abortRequested)
            return context.raiseError(ZKExecError::WaitAborted);
        waitFor(context, gZKRunLoop.maxWait, {.dispatch = true, .anyEvent = true});
        return;
    }
    waitFor(context, ZKSecondsFromTimeUnit(duration, unit), {.dispatch = withMessages});
}

void ZKEngineExecWaitUntil(ZKExecutionContext& context, ZKExpression& condition, bool withMessages)
{
    waitForCondition(context, condition, withMessages, /* until */ true);
}

void ZKEngineExecWaitWhile(ZKExecutionContext& context, ZKExpression& condition, bool withMessages)
{
    waitForCondition(context, condition, withMessages, /* until */ false);
}
