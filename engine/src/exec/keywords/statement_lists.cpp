// Running statement lists, and the if, switch, try, exit, pass and throw statements.
#include "exec/keywords/conditions.h"
#include "exec/keywords/control_flow.h"
#include "exec/keywords/statement_runner.h"
#include "lang/debugger.h"
#include "lang/script_state.h"
#include "lang/variable_reference.h"
#include "runloop/runloop_globals.h"
#include "support/error_list.h"

namespace {

using enum ZKExecStatus;

// Runs one statement and answers how it ended, leaving the context's status normal.
ZKExecStatus runStatement(ZKExecutionContext& context, ZKStatement& statement)
{
    // The position is set before the statement runs, since ZKKeywordsGoOnAfter takes the line and
    // column of an error from the context.
    context.setPosition(statement.position());
    statement.exec(context);
    const ZKExecStatus status = context.status();
    if (status != Normal) [[unlikely]]
        context.setStatus(Normal);
    return status;
}

// The debugger may have a failed statement run again. Answers the outcome of the last run.
ZKExecStatus retry(ZKExecutionContext& context, ZKStatement& statement, ZKExecError error, ZKDebuggerOffer offer)
{
    // This stays Error when the debugger declines the offer, so the failure stands as it was.
    ZKExecStatus status = Error;
    // Always needs only an active debugger, while any other offer also depends on whether the
    // debugger wants errors. The answer is taken once, before the first offer.
    const bool offers = offer == ZKDebuggerOffer::Always ? ZKDebuggerIsActive() : ZKDebuggerWantsErrors();
    while (offers && ZKDebuggerTraceError(context, statement.position(), error)) {
        status = runStatement(context, statement);
        if (status != Error || !gZKDebugger.isTracing)
            break;
    }
    return status;
}

} // namespace

// `status` goes in as the outcome of the failed run and comes out as the way the list ends. A
// rerun that ends normally lets the list go on as if nothing had failed.
bool ZKKeywordsGoOnAfter(ZKExecutionContext& context, ZKStatement& statement, ZKExecError error, ZKDebuggerOffer offer,
                         ZKExecStatus& status)
{
    if (status == Error)
        status = retry(context, statement, error, offer);
    if (status == Normal)
        return true;
    // A rerun can end in another way, such as Pass, which ends the list without adding an error.
    if (status != Error)
        return false;
    // An exit to top asked for meanwhile replaces the error: the list stops with Normal and adds
    // nothing, and gZKAttention.exitToTop carries the exit from here.
    if (gZKAttention.exitToTop) {
        status = Normal;
        return false;
    }
    gZKExecErrors.addWithoutText(error, context.line(), context.column());
    return false;
}

ZKExecStatus ZKKeywordsRunStatements(ZKExecutionContext& context, const ZKStatementList& statements, ZKExecError error,
                                     size_t first, ZKDebuggerOffer offer)
{
    return ZKKeywordsRunStatementsInline(context, statements, error, first, offer);
}

ZKExecStatus ZKKeywordsExecStatementList(ZKExecutionContext& context, const ZKStatementList& statements,
                                         ZKExecError error, size_t first)
{
    return ZKKeywordsRunStatements(context, statements, error, first, ZKDebuggerOffer::WhenWanted);
}

void ZKKeywordsExecSwitch(ZKExecutionContext& context, ZKExpression* value, const ZKSwitchCases& cases,
                          const ZKStatementList& statements, ZKScriptPosition)
{
    ZKRef<ZKStringRef> switchValue;
    // A switch without a value compares its cases with true, so the first case whose expression
    // gives true is taken.
    if (!value)
        switchValue = ZKRetain(kZKTrueString);
    else if (!context.evalExprAsString(value, ZKExecError::SwitchBadCondition, switchValue))
        return;

    // `starts` runs parallel to `expressions` and holds indexes into the one statement list. With
    // starts 0 and 2 and a default at 5, a match on the second case begins at statement 2, and no
    // match begins at 5.
    int64_t start = cases.defaultStart;
    for (size_t index = 0; index != cases.expressions.size(); ++index) {
        ZKRef<ZKStringRef> caseValue;
        if (!context.evalExprAsString(cases.expressions[index], ZKExecError::SwitchBadCase, caseValue))
            return;
        // The first match wins, and the expressions of later cases are not evaluated.
        if (ZKStringIsEqualTo(caseValue, switchValue, context.compareOptions())) {
            start = cases.starts[index];
            break;
        }
    }
    // A negative start means that no case matched and there is no default.
    if (start < 0)
        return;
    // The list runs on from here to its end, through the statements of later cases, unless
    // something such as a break stops it.
    const ZKExecStatus status =
        ZKKeywordsExecStatementList(context, statements, ZKExecError::SwitchBadStatement, static_cast<size_t>(start));
    // ExitSwitch is used up here, so a break leaves only the innermost switch. The runner has
    // reset the context's status, so any other outcome must be put back for the enclosing list to
    // see.
    context.setStatus(status == ExitSwitch ? Normal : status);
}

void ZKKeywordsExecExit(ZKExecutionContext& context, ZKExecStatus status)
{
    // An exit to top travels as a flag and not as a status, so that enclosing structures cannot
    // take it for an outcome of their own.
    if (status == ExitToTop) {
        gZKAttention.exitToTop = true;
        context.setStatus(Normal);
        return;
    }
    context.setStatus(status);
}

void ZKKeywordsExecNextRepeat(ZKExecutionContext& context)
{
    context.setStatus(NextRepeat);
}

void ZKKeywordsExecBreak(ZKExecutionContext& context)
{
    context.setStatus(ExitSwitch);
}

void ZKKeywordsExecPass(ZKExecutionContext& context)
{
    // In a catch part this status makes the try raise its error again.
    context.setStatus(Pass);
}

void ZKKeywordsExecPassToTop(ZKExecutionContext& context)
{
    context.setStatus(PassToTop);
}

void ZKKeywordsExecThrow(ZKExecutionContext& context, ZKStringRef text)
{
    context.throwText(text);
}
