// Running a handler: its frame, its statements and what ends it.
#include "foundation/scope_guard.h"
#include "lang/debugger.h"
#include "lang/frame.h"
#include "lang/handler.h"
#include "lang/script_state.h"
#include "object/message_state.h"
#include "runloop/runloop_globals.h"
#include "support/error_list.h"

// Makes a run the handler's innermost one for as long as it lasts.
class ZKScopedActiveFrame {
public:
    ZKScopedActiveFrame(ZKHandler& handler, ZKFrame& frame)
        : m_handler(handler), m_previous(std::exchange(handler.m_activeFrame, &frame))
    {}
    ~ZKScopedActiveFrame() { m_handler.m_activeFrame = m_previous; }
    ZKScopedActiveFrame(const ZKScopedActiveFrame&) = delete;
    ZKScopedActiveFrame& operator=(const ZKScopedActiveFrame&) = delete;

private:
    ZKHandler& m_handler;
    ZKFrame* m_previous;
};

namespace {

using enum ZKExecStatus;

bool isStatementFailure(ZKExecStatus status)
{
    return status == Error || status == NextRepeat || status == ExitRepeat;
}

} // namespace

ZKExecStatus ZKHandler::exec(ZKExecutionContext& context, ZKParameter* parameters)
{
    ZKFrame frame(*this);
    if (!frame.bind(context, parameters)) [[unlikely]] {
        gZKExecErrors.addWithValue(ZKExecError::HandlerBadParameter, static_cast<uint16_t>(m_firstLine - 1), 1, m_name);
        return Error;
    }
    frame.attach(context);
    const ZKScopedActiveFrame active(*this, frame);
    const ZKScopedValue running(gZKScript.runningContext, &context);
    gZKScript.result->clear();
    const ZKExecStatus status = runBody(context);
    if (status == Pass)
        gZKMessages.handlerPassed = true;
    return status;
}

bool ZKStatementAttend(ZKExecutionContext& context, const ZKStatement& next)
{
    if (gZKAttention.deferredWork != 0)
        ZKProcessDeferredWork(kZKDeferredAll);
    if (gZKAttention.exitToTop)
        return false;
    if (ZKDebuggerIsActive())
        ZKDebuggerLineHook(context, next.position());
    return !gZKAttention.exitToTop;
}

// A statement that failed may be run again at the debugger's request; otherwise the handler adds its own line.
ZKExecStatus ZKHandler::retryOrFail(ZKExecutionContext& context, ZKStatement& statement)
{
    while (ZKDebuggerWantsErrors() &&
           ZKDebuggerTraceError(context, statement.position(), ZKExecError::HandlerBadStatement)) {
        context.setStatus(Normal);
        context.setPosition(statement.position());
        statement.exec(context);
        if (!isStatementFailure(context.status()))
            return context.status();
        if (!gZKDebugger.isTracing)
            break;
    }
    gZKExecErrors.addWithValue(ZKExecError::HandlerBadStatement, statement.line(), statement.column(), m_name);
    return gZKAttention.exitToTop ? Normal : Error;
}

ZKExecStatus ZKHandler::runBody(ZKExecutionContext& context)
{
    if (ZKDebuggerIsActive() && !m_statements.empty()) {
        ZKDebuggerLineHook(context, {m_firstLine, 0});
        if (gZKAttention.exitToTop)
            return Normal;
    }
    ZKExecStatus status = Normal;
    for (const ZKStatementPtr& statement : m_statements) {
        if (gZKAttention.isNeeded() && !ZKStatementAttend(context, *statement)) [[unlikely]]
            return Normal;
        context.setPosition(statement->position());
        statement->exec(context);
        status = context.status();
        if (status == Normal) [[likely]]
            continue;
        if (isStatementFailure(status))
            status = retryOrFail(context, *statement);
        if (status == Normal)
            continue;
        break;
    }
    if (ZKDebuggerIsActive() && !gZKAttention.exitToTop)
        ZKDebuggerLineHook(context, {m_lastLine, 0});
    switch (status) {
    case ExitHandler:
    case ExitSwitch:
    case Return:
        return Normal;
    default:
        return status;
    }
}
