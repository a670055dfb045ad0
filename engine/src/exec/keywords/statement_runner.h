// The loop that runs a list of statements, inline so that a repeat runs its body without a call for each pass.
#pragma once

#include "exec/keywords/conditions.h"
#include "exec/keywords/control_flow.h"
#include "lang/execution_context.h"
#include "runloop/attention.h"
#include "support/exec_errors.h"

#include <span>

// After a statement that failed, with the context's status reset: whether the list goes on with the
// next statement. When it does not, `status` is how the list ends. A failure is offered to the debugger as `offer`
// says, and otherwise adds `error` at the statement's position.
[[gnu::cold]] bool ZKKeywordsGoOnAfter(ZKExecutionContext& context, ZKStatement& statement, ZKExecError error,
                                       ZKDebuggerOffer offer, ZKExecStatus& status);

// A list is made when its script is parsed and stays as it is while it runs, so a loop can take its bounds once.
inline ZKExecStatus ZKKeywordsRunStatementsInline(ZKExecutionContext& context,
                                                  std::span<const ZKStatementPtr> statements, ZKExecError error,
                                                  size_t first, ZKDebuggerOffer offer)
{
    for (size_t index = first; index < statements.size(); ++index) {
        ZKStatement& statement = *statements[index];
        if (gZKAttention.isNeeded() && !ZKStatementAttend(context, statement)) [[unlikely]]
            return ZKExecStatus::Normal;
        context.setPosition(statement.position());
        statement.exec(context);
        ZKExecStatus status = context.status();
        if (status == ZKExecStatus::Normal) [[likely]]
            continue;
        context.setStatus(ZKExecStatus::Normal);
        // A return or an exit ends the list as it is, with nothing to offer or report.
        if (status != ZKExecStatus::Error) [[likely]]
            return status;
        if (!ZKKeywordsGoOnAfter(context, statement, error, offer, status))
            return status;
    }
    return ZKExecStatus::Normal;
}

[[gnu::always_inline]] inline void ZKKeywordsExecIf(ZKExecutionContext& context, ZKExpression& condition,
                                                    const ZKStatementList& thenPart, const ZKStatementList& elsePart,
                                                    ZKScriptPosition position)
{
    bool isTrue;
    if (!ZKKeywordsEvalCondition(context, condition, position, ZKExecError::IfThenBadCondition, isTrue))
        return;
    const ZKStatementList& part = isTrue ? thenPart : elsePart;
    if (part.empty())
        return context.setStatus(ZKExecStatus::Normal);
    // The one statement of a part on the line of its "if", whose status is the part's unless it fails.
    if (part.size() == 1 && !gZKAttention.isNeeded()) [[likely]] {
        ZKStatement& statement = *part.front();
        context.setPosition(statement.position());
        statement.exec(context);
        if (context.status() != ZKExecStatus::Error) [[likely]]
            return;
        context.setStatus(ZKExecStatus::Normal);
        ZKExecStatus status = ZKExecStatus::Error;
        ZKKeywordsGoOnAfter(context, statement, ZKExecError::IfThenBadStatement, ZKDebuggerOffer::WhenWanted, status);
        return context.setStatus(status);
    }
    context.setStatus(
        ZKKeywordsRunStatementsInline(context, part, ZKExecError::IfThenBadStatement, 0, ZKDebuggerOffer::WhenWanted));
}
