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

// From which argument on the formal parameters are bound, and how many are bound.
[[gnu::always_inline]] inline uint32_t ZKFrame::countBound(ZKParameter* parameters)
{
    // A property handler without a key in brackets does not see the property's name.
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

// The slots of the formal parameters, each made from its argument; `argument` is left at the first one beyond them.
// False when a by-reference parameter has no container to stand for.
[[gnu::always_inline]] inline bool ZKFrame::makeFormalSlots(const ZKExecutionContext& context, ZKVariable*& slot,
                                                            const ZKParameter*& argument)
{
    bool isBound = true;
    for (const ZKHandler::FormalParameter& formal : m_handler.m_parameters) {
        // A by-reference parameter has no slot value: it stands for the argument's container.
        if (formal.isByReference) [[unlikely]] {
            new (slot++) ZKVariable(formal.name.get(), kBorrowed);
            isBound = isBound && argument && argument->getContainer();
        } else {
            makeParameterSlot(context, *slot++, formal.name.get(), argument);
        }
        argument = argument ? argument->next() : nullptr;
    }
    return isBound;
}

// Each formal parameter, then each local, then each argument beyond the formal parameters gets its slot, and every
// slot that a passed value goes to starts with that value. Slots are made even after a failure, so that the
// destructor finds each of them made.
[[gnu::always_inline]] inline bool ZKFrame::bind(const ZKExecutionContext& context, ZKParameter* parameters)
{
    ZKVariable* slot = takeSlots(countBound(parameters));
    const ZKParameter* argument = m_bound;
    const bool isBound = makeFormalSlots(context, slot, argument);
    makeLocalSlots(slot);
    for (; argument; argument = argument->next())
        makeParameterSlot(context, *slot++, kZKEmptyName, argument);
    freshenRunLocals();
    return isBound;
}

void ZKFrame::makeParameterSlot(const ZKExecutionContext& context, ZKVariable& slot, ZKNameRef name,
                                const ZKParameter* argument)
{
    if (!argument)
        new (&slot) ZKVariable(name, kBorrowed);
    else if (const ZKContainer* container = argument->getContainer())
        new (&slot) ZKVariable(name, kBorrowed, container->evalExecValue(context));
    else
        new (&slot) ZKVariable(name, kBorrowed, argument->storedValue());
}

ZKExecStatus ZKHandler::exec(ZKExecutionContext& context, ZKParameter* parameters)
{
    ZKFrame frame(*this);
    if (!frame.bind(context, parameters)) [[unlikely]] {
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
