// A run of one of an object's own handlers whose arguments are bound straight into its frame, made where the call
// stands.
#pragma once

#include "foundation/scope_guard.h"
#include "lang/debugger.h"
#include "lang/execution_context.h"
#include "lang/handler.h"
#include "lang/handler_run.h"
#include "lang/script_state.h"
#include "object/message_state.h"
#include "object/object.h"

inline ZKExecStatus ZKObject::executeHandler(ZKHandler& handler, ZKArgumentSlots& arguments)
{
    // The recursion limit, a watcher of messages and a trace of the stack each take the long way.
    if (ZKRecursionLimitIsReached() || gZKMessages.watchMessages || gZKDebugger.traceStack) [[unlikely]]
        return executeWatchedHandler(handler, arguments);
    const ZKScopedIncrement running(m_runningHandlers);
    ZKExecutionContext context(ZKExecutionContext::ForNewRun{}, this, handler.owner(), &handler, nullptr);
    const ZKExecStatus status = handler.exec(context, arguments);
    if (status == ZKExecStatus::Error) [[unlikely]]
        noteFailedRun(*this);
    return status;
}
