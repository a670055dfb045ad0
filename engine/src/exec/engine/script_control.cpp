// The commands that store a value in "it", the message box or a property, run script text, end a handler with a value,
// pause, and stop the engine.
#include "exec/engine/script_control.h"
#include "controls/audio_clip/audio_clip.h"

#include "exec/engine/time_units.h"
#include "exec/multimedia/media_globals.h"
#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "lang/debugger.h"
#include "lang/expression.h"
#include "lang/handler.h"
#include "lang/mode_hooks.h"
#include "lang/property.h"
#include "lang/property_code.h"
#include "lang/script_state.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/error_list.h"
#include "support/exec_errors.h"
#include "support/names.h"
#include "support/secure_mode.h"

namespace {

// Carries out script statements against the running context and the shared state in gZKScript,
// gZKRunLoop and gZKAttention. Text for the message box funnels through ZKEngineExecPutOutput,
// which offers it to the mode hook before the box variable. The do commands push the current
// context and then run the text in it, in its caller or in the debugger's selection. Waits go
// through waitFor, and a wait on a condition repeats it in slices of at most this many seconds.
// The commands return nothing, so a failure is left in the context as an error or a status.
constexpr double kConditionInterval = 0.25;

// Answers whether the wait went its full length.
bool waitFor(ZKExecutionContext& context, double seconds, ZKWaitOptions options)
{
    // A true answer from the display means that the wait was cut short. Having no display counts
    // as that too, so the statement fails instead of going on at once.
    if (gZKDisplay && !gZKDisplay->wait(seconds, options))
        return true;
    return context.fail(ZKExecError::WaitAborted);
}

void waitForCondition(ZKExecutionContext& context, ZKExpression& condition, bool withMessages, bool until)
{
    for (;;) {
        // Done before each test, so that a condition about a playing clip sees one that has just
        // ended.
        ZKAudioClipCheckFinished();
        bool truth = false;
        // A condition that cannot be evaluated ends the loop as well, with the error already in
        // the context. With `until` true the loop stops at the first true, with `until` false at
        // the first false.
        if (!context.evalCondition(condition, ZKExecError::WaitBadExpression, truth) || truth == until)
            return;
        // With anyEvent an event ends the slice early, so the condition is tested again sooner
        // than the full interval.
        if (!waitFor(context, kConditionInterval, {.dispatch = withMessages, .anyEvent = true}))
            return;
    }
}

// A handler that neither passed the message nor lacked it has refused.
bool wasRefused(ZKExecStatus status)
{
    // A handler that runs to its end without passing leaves Normal, which counts as a refusal, and
    // so does one that stops with Error.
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
    // Whole units are counted, so 5 bytes give 2 units.
    const uint32_t units = ZKDataGetLength(text) / sizeof(ZKUniChar);
    if (!ZKStringCreateWithChars(reinterpret_cast<const ZKUniChar*>(ZKDataGetBytePtr(text)), units, string.out()))
        return context.raiseError(ZKExecError::PutCantPutIntoDestination);
    ZKEngineExecPutOutput(context, string);
}

void ZKIdeExecPutIntoMessage(ZKExecutionContext& context, ZKStringRef text, ZKPreposition preposition)
{
    // Without a box variable there is nothing to join to, yet the mode hook may still take the
    // text.
    if (preposition == ZKPreposition::Into || !gZKScript.messageBox)
        return ZKEngineExecPutOutput(context, text);
    ZKRef<ZKStringRef> current;
    ZKRef<ZKStringRef> joined;
    if (!context.convert(gZKScript.messageBox->value(), current))
        return context.raiseError(ZKExecError::PutCantPutIntoDestination);
    const bool isAfter = preposition == ZKPreposition::After;
    // With "ab" in the box and "c" as the text, After gives "abc" and Before gives "cab".
    if (!ZKStringCreateWithStrings(joined.inOut(), isAfter ? current.get() : text, isAfter ? text : current.get()))
        return context.raiseError(ZKExecError::PutCantPutIntoDestination);
    ZKEngineExecPutOutput(context, joined);
}

void ZKNetworkExecReturnValueAndUrlResult(ZKExecutionContext& context, ZKExecValue value, ZKExecValue urlResult)
{
    context.setTheResultToExecValue(std::move(value));
    if (gZKScript.urlResult)
        gZKScript.urlResult->assign(context, std::move(urlResult));
}

void ZKNetworkExecReturnValueAndUrlResultFromVar(ZKExecutionContext& context, ZKExecValue value, ZKVariable& variable)
{
    // The value is taken before the variable is emptied, and the variable is emptied before the
    // URL result is stored. If both are the same variable, it therefore ends up holding the value.
    ZKExecValue urlResult = variable.value();
    variable.assign(context, {});
    ZKNetworkExecReturnValueAndUrlResult(context, std::move(value), std::move(urlResult));
}

namespace {

bool assertionHolds(ZKAssertKind kind, bool evaluated, bool value)
{
    switch (kind) {
    case ZKAssertKind::Plain:
    case ZKAssertKind::True:
        return value;
    case ZKAssertKind::False:
        return !value;
    // Success and Failure ask whether the expression could be evaluated and ignore its value.
    case ZKAssertKind::Success:
        return evaluated;
    case ZKAssertKind::Failure:
        return !evaluated;
    }
    return false;
}

void reportFailedAssertion(ZKExecutionContext& context)
{
    // Comes before the test for an object, so the errors of the failed expression are dropped even
    // when nobody can be told.
    gZKExecErrors.clear();
    const ZKObjectHandle object = context.object();
    if (!object)
        return;
    ZKRef<ZKStringRef> longId;
    ZKRef<ZKNumberRef> line;
    ZKRef<ZKNumberRef> column;
    object->getNameProperty(ZKPropertyCode::LongId, longId.inOut());
    ZKNumberCreateWithReal(context.line(), line.out());
    ZKNumberCreateWithReal(context.column(), column.out());
    // Outside a handler the message carries an empty name in the first place, so the other
    // arguments keep their positions.
    const ZKNameRef handler = context.handler() ? context.handler()->name() : kZKEmptyName;
    object->sendMessageWithArguments(kZKNameAssertError, {handler, line.get(), column.get(), longId.get()});
}

} // namespace

void ZKDebuggingExecAssert(ZKExecutionContext& context, ZKAssertKind kind, bool evaluated, bool value)
{
    // These kinds compare the value, which means nothing if evaluation failed. For Success and
    // Failure that same outcome is what gets judged, so they go on to assertionHolds.
    const bool needsValue = kind == ZKAssertKind::Plain || kind == ZKAssertKind::True || kind == ZKAssertKind::False;
    if (needsValue && !evaluated)
        return context.setStatus(ZKExecStatus::Error);
    if (!assertionHolds(kind, evaluated, value))
        reportFailedAssertion(context);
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
    // With the caller at index 0 and this handler at 1 the depth is 2, and contexts[0] is the
    // caller. A depth of 1 means that no handler called this one.
    if (!interrupted.wasPushed() || depth < 2)
        return context.raiseError(ZKExecError::DoNoCaller);
    ZKExecutionContext& caller = *gZKScript.contexts[depth - 2];
    caller.doScript(script, position);
    // The script ran in the caller's context, so its failure has to be copied here for the do
    // statement itself to fail.
    if (caller.hasFailed())
        context.setStatus(caller.status());
}

void ZKDebuggingExecDebugDo(ZKExecutionContext& context, ZKStringRef script, uint16_t line, uint16_t column)
{
    const ZKScriptPosition position{line, column};
    context.setPosition(position);
    ZKScopedContextPush interrupted(context);
    const uint16_t depth = gZKScript.contextCount;
    if (depth == 0)
        return context.doScript(script, position);
    // The selection may point past the contexts that still exist: with 3 contexts and a selection
    // of 5 it becomes 2, the innermost one. The corrected selection stays after the call.
    if (gZKScript.selectedContext >= depth)
        gZKScript.selectedContext = depth - 1;
    ZKExecutionContext& selected = *gZKScript.contexts[gZKScript.selectedContext];
    // The debug script's errors do not stop the debugged handler, nor do they stay to be reported with its own.
    const ZKErrorList execErrors = gZKExecErrors.saved();
    // Both lists are copied before the script runs, because it may add parse errors as well as
    // execution errors.
    const ZKErrorList parseErrors = gZKParseErrors.saved();
    selected.doScript(script, position);
    // The status is reset whatever the script left there, since the debugged handler goes on later
    // in this same context.
    selected.setStatus(ZKExecStatus::Normal);
    gZKExecErrors = execErrors.saved();
    gZKParseErrors = parseErrors.saved();
}

void ZKLegacyExecDoInBrowser(ZKExecutionContext& context, ZKStringRef)
{
    context.raiseError(ZKExecError::DoInBrowserNotSupported);
}

void ZKScriptingExecDoAsAlternateLanguage(ZKExecutionContext& context, ZKStringRef, ZKStringRef)
{
    // A denied check fails the statement. An allowed one merely leaves a text in the result, and
    // the script goes on.
    if (!ZKSecureModeCheckAlternateLanguage(context.line(), context.column()))
        return context.setStatus(ZKExecStatus::Error);
    context.setTheResultToCString("not supported");
}

void ZKEngineExecQuit(ZKExecutionContext&, int32_t exitCode)
{
    ZKStack* stack = gZKStacks.defaultStack;
    // Without a default stack there is no card to ask, so the engine quits without sending either
    // message.
    const ZKObjectHandle card = stack ? stack->currentCard() : nullptr;
    // A refusal returns before anything is changed, so the script simply carries on after its quit
    // statement.
    if (card && wasRefused(card->sendMessage(kZKNameShutDownRequest, nullptr, {.send = true})))
        return;
    if (card)
        card->sendMessage(kZKNameShutDown, nullptr, {.send = true});
    // Setting these flags does not end the process here: the main loop is asked to quit and the
    // handlers to unwind. The trace fields are set as well, so that a handler held in the debugger
    // is let go.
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
    // In this form `duration` and `withMessages` are ignored: messages are always dispatched, and
    // any event ends the wait.
    if (unit == ZKFunctionCode::Undefined) {
        // An abort requested earlier is reported before the wait starts, which could otherwise
        // last as long as maxWait.
        if (gZKAttention.abortRequested)
            return context.raiseError(ZKExecError::WaitAborted);
        waitFor(context, gZKRunLoop.maxWait, {.dispatch = true, .anyEvent = true});
        return;
    }
    // The display counts in seconds, so 90 ticks become 1.5.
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
