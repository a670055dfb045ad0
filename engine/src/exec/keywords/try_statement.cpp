// try, catch and finally.
#include "exec/keywords/control_flow.h"
#include "foundation/scope_guard.h"
#include "lang/debugger.h"
#include "lang/script_state.h"
#include "lang/variable_reference.h"
#include "runloop/runloop_globals.h"
#include "support/error_list.h"

namespace {

using enum ZKExecStatus;

// The try part: it stops at the first statement that does not end normally, adds no line of its own, and offers
// nothing to the debugger.
ZKExecStatus runTryPart(ZKExecutionContext& context, const ZKStatementList& statements)
{
    for (const ZKStatementPtr& statement : statements) {
        if (gZKAttention.isNeeded()) [[unlikely]] {
            if (gZKAttention.deferredWork != 0)
                ZKProcessDeferredWork(kZKDeferredAll);
            if (gZKAttention.exitToTop)
                return Normal;
            if (ZKDebuggerIsActive())
                ZKDebuggerLineHook(context, statement->position());
            if (gZKAttention.exitToTop)
                return Normal;
        }
        context.setPosition(statement->position());
        statement->exec(context);
        const ZKExecStatus status = context.status();
        context.setStatus(Normal);
        if (status != Normal)
            return status;
    }
    return Normal;
}

void giveErrorsTo(ZKExecutionContext& context, ZKVariableReference* catchVariable)
{
    if (catchVariable) {
        ZKRef<ZKStringRef> text = gZKExecErrors.isEmpty() ? ZKRetain(kZKEmptyString) : gZKExecErrors.text();
        catchVariable->set(context, text.getOr(kZKEmptyString));
    }
    gZKExecErrors.clear();
    gZKParseErrors.clear();
}

// "pass" in the catch part raises again whatever the catch variable holds now.
ZKExecStatus raiseAgain(ZKExecutionContext& context, ZKVariableReference* catchVariable, ZKScriptPosition position)
{
    ZKExecValue value;
    ZKRef<ZKStringRef> text;
    if (catchVariable)
        catchVariable->eval(context, value);
    if (context.hasFailed() || !context.convert(value, text)) {
        context.clearFailure();
        return Pass;
    }
    gZKExecErrors.setText(text);
    gZKExecErrors.addWithoutText(ZKExecError::TryBadStatement, position.line, position.column);
    return Error;
}

ZKExecStatus runCatchPart(ZKExecutionContext& context, const ZKStatementList& statements,
                          ZKVariableReference* catchVariable, ZKScriptPosition position)
{
    giveErrorsTo(context, catchVariable);
    const ZKExecStatus status =
        ZKKeywordsRunStatements(context, statements, ZKExecError::TryBadStatement, 0, ZKDebuggerOffer::Always);
    if (status == Normal)
        gZKExecErrors.clear();
    if (status == Pass)
        return raiseAgain(context, catchVariable, position);
    return status;
}

} // namespace

void ZKKeywordsExecTry(ZKExecutionContext& context, const ZKStatementList& tryPart, const ZKStatementList& catchPart,
                       const ZKStatementList& finallyPart, ZKVariableReference* catchVariable,
                       ZKScriptPosition position)
{
    ZKExecStatus result = Normal;
    {
        const ZKScopedValue inTry(gZKScript.tryDepth, gZKScript.tryDepth + 1);
        result = runTryPart(context, tryPart);
        if (gZKAttention.exitToTop)
            return context.setStatus(Normal);
    }
    if (result == Error)
        result = runCatchPart(context, catchPart, catchVariable, position);
    if (gZKAttention.exitToTop)
        return context.setStatus(Normal);

    // The finally part runs whatever happened before. A failure there travels up like any other; a status that
    // would leave the structure is dropped, unless an error is already on its way up.
    const ZKExecStatus finallyStatus =
        ZKKeywordsRunStatements(context, finallyPart, ZKExecError::TryBadStatement, 0, ZKDebuggerOffer::Always);
    if (finallyStatus == Error) {
        result = Error;
    } else if (finallyStatus != Normal && result != Error) {
        gZKExecErrors.clear();
        result = Normal;
    }
    context.setStatus(result);
}
