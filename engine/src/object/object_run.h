// A run of one of an object's own handlers where the call stands: with its arguments bound straight into its frame, or
// taken from a list, and the message that the handler passes sent on along the path.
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

// Arguments in a list, as a message carries them: the handler binds them, and a pass sends the list on.
class ZKListedArguments {
public:
    explicit ZKListedArguments(ZKParameter* parameters) : m_parameters(parameters) {}

    ZKExecStatus run(ZKObject& object, ZKHandler& handler) { return object.executeHandler(handler, m_parameters); }
    // Whether a message that the handler passes goes on along the path, and with which arguments.
    bool passes() const { return true; }
    ZKParameter* passed() const { return m_parameters; }

private:
    ZKParameter* m_parameters;
};

template <typename Arguments>
inline ZKExecStatus ZKObject::handleOwnMessage(ZKHandler& handler, ZKHandlerKind kind, ZKNameRef name,
                                               Arguments& arguments)
{
    const ZKObjectPin pin(this);
    readyForMessage(name);
    ZKExecStatus status = arguments.run(*this, handler);
    // Most handlers end well: then nothing goes on along the path and nothing failed.
    if (status == ZKExecStatus::Normal) [[likely]]
        return status;
    if (ZKMessageGoesOn(status) && m_owner && arguments.passes())
        status = ZKMessageCombine(status, m_owner->handleMessage(kind, name, arguments.passed(), this));
    return ZKMessageNoteError(status, *this);
}
