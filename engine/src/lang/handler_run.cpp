// Running a handler: its frame, its statements and what ends it.
#include "lang/handler_run.h"
#include "foundation/scope_guard.h"
#include "lang/debugger.h"
#include "lang/frame.h"
#include "lang/handler.h"
#include "lang/parameter.h"
#include "lang/script_state.h"
#include "object/message_state.h"
#include "runloop/runloop_globals.h"
#include "support/error_list.h"

#include <new>

// Never destroyed: a process that is ending has no use for its blocks, and freeing the largest of them made the C
// library gather all its small free chunks first.
[[clang::no_destroy]] constinit ZKFrame::SlotStack ZKFrame::SlotStack::s_stack;

using enum ZKExecStatus;

uint32_t ZKFrame::countBound(ZKParameter* parameters)
{
    m_bound = parameters;
    const bool skipsName = m_bound && m_handler.isPropertyHandler() && !m_handler.m_hasKeyParameter;
    if (skipsName) [[unlikely]]
        m_bound = m_bound->next();
    uint32_t boundCount = 0;
    for (const ZKParameter* parameter = m_bound; parameter; parameter = parameter->next())
        ++boundCount;
    m_passedCount = boundCount + (skipsName ? 1 : 0);
    return boundCount;
}

// Each bound argument's slot is made from it: a by-reference parameter has no slot value, as it stands for the
// argument's container, and any other takes the value that the argument passes.
bool ZKFrame::bind(const ZKExecutionContext& context, ZKArgumentSlots& arguments)
{
    bool isBound = true;
    uint32_t index = 0;
    for (const ZKParameter* argument = m_bound; argument; argument = argument->next(), ++index) {
        if (isByReference(index)) [[unlikely]] {
            arguments.makeNext();
            isBound = isBound && argument->getContainer();
        } else if (const ZKContainer* container = argument->getContainer()) {
            arguments.makeNext(container->evalExecValue(context));
        } else {
            arguments.makeNext(argument->storedValue());
        }
    }
    for (; index < formalCount(); ++index)
        isBound = isBound && !isByReference(index);
    bindSlots(arguments);
    return isBound;
}

ZKExecStatus ZKHandler::exec(ZKExecutionContext& context, ZKParameter* parameters)
{
    ZKFrame frame(*this);
    ZKArgumentSlots arguments(frame.countBound(parameters));
    if (!frame.bind(context, arguments)) [[unlikely]] {
        gZKExecErrors.addWithValue(ZKExecError::HandlerBadParameter, static_cast<uint16_t>(m_firstLine - 1), 1, m_name);
        return Error;
    }
    return run(context, frame);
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
