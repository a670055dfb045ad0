// Calling a script's handler by name, for a command call or a function call.
#include "lang/handler_dispatch.h"

#include "foundation/scope_guard.h"
#include "lang/handler.h"
#include "lang/handler_list.h"
#include "lang/hooks.h"
#include "lang/parameter.h"
#include "lang/script_state.h"
#include "object/message_state.h"
#include "object/object.h"
#include "object/parent_script.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "support/error_list.h"

namespace {

using enum ZKExecStatus;

bool isFunction(ZKHandlerKind kind)
{
    return kind == ZKHandlerKind::Function;
}

ZKExecError notFoundError(ZKHandlerKind kind)
{
    return isFunction(kind) ? ZKExecError::FunctionBadFunctionHandler : ZKExecError::HandlerCantFindHandler;
}

// The script whose private handlers the call can reach: the behaviour's when a behaviour's handler is running.
ZKObject* scriptObject(const ZKExecutionContext& context)
{
    ZKParentScriptUse* use = context.parentScriptUse();
    if (use && use->getParentScript() && use->getParentScript()->getObject())
        return use->getParentScript()->getObject();
    return context.object();
}

// The handler of the name in the script that the call can reach first, private or not.
ZKHandler* findOwnHandler(const ZKExecutionContext& context, ZKHandlerKind kind, ZKNameRef name,
                          ZKHandlerCallCache& cache)
{
    ZKObject* object = scriptObject(context);
    if (cache.epoch == gZKMessages.pathEpoch && cache.script == object) [[likely]]
        return cache.handler;
    ZKHandler* handler = object ? object->findHandler(kind, name) : nullptr;
    // Finding the handler may have parsed the script, which changes the epoch.
    cache = {gZKMessages.pathEpoch, object, handler};
    return cache.handler;
}

[[gnu::cold]] ZKExecStatus failCall(ZKExecutionContext& context, ZKHandlerKind kind, ZKNameRef name,
                                    ZKScriptPosition position)
{
    gZKExecErrors.addWithValue(notFoundError(kind), position.line, position.column, name);
    if (!gZKMessages.errorObject && context.object())
        gZKMessages.errorObject = context.object();
    return Error;
}

ZKExecStatus runPrivateHandler(ZKExecutionContext& context, ZKHandler& handler, ZKParameter* parameters,
                               ZKHandlerKind kind, ZKScriptPosition position)
{
    ZKObject& object = *context.object();
    const ZKExecStatus status = context.parentScriptUse()
                                    ? object.executeBehaviorHandler(handler, parameters, *context.parentScriptUse())
                                    : object.executeHandler(handler, parameters);
    if (status == Pass || status == Error)
        return failCall(context, kind, handler.name(), position);
    return status;
}

// Along the path from its front. When nothing comes before the object's own script, the handler of that script that
// the call site remembers takes the message at once, and what it passes goes on as it would.
ZKExecStatus sendAlongPath(ZKExecutionContext& context, ZKHandler* ownHandler, ZKParameter* parameters, ZKNameRef name,
                           ZKHandlerKind kind, ZKScriptPosition position)
{
    ZKObject* object = context.object();
    const bool takesAtOnce = ownHandler && object && gZKMessages.frontScripts.empty() && !context.parentScriptUse() &&
                             object->takesOwnMessagesDirectly();
    const ZKExecStatus front =
        gZKMessages.frontScripts.empty() || takesAtOnce ? NotHandled : ZKInsertedScriptsHandle(kind, name, parameters);
    ZKScopedValue dynamicPath(gZKMessages.dynamicPath, static_cast<bool>(gZKMessages.dynamicPathCard));
    ZKExecStatus status = front;
    if (takesAtOnce)
        status = object->handleOwnMessage(*ownHandler, kind, name, parameters);
    else if (ZKMessageGoesOn(front) && object)
        status = object->handleMessage(kind, name, parameters, object);
    if (isFunction(kind))
        return front == Pass && status == NotHandled ? Pass : status;
    if (status == Error || status == Pass || status == NotHandled || status == NotFound)
        return failCall(context, kind, name, position);
    return status;
}

ZKExecStatus deliver(ZKExecutionContext& context, bool isResolved, ZKHandler* ownHandler, ZKParameter* parameters,
                     ZKNameRef name, ZKHandlerKind kind, ZKScriptPosition position)
{
    if (isResolved) {
        ZKExecStatus status = NotHandled;
        ZKHookCallExternalHandler(name, parameters, status);
        // A handler built into the engine fails without a text of its own: the call says which one failed.
        if (status == Error)
            gZKExecErrors.addWithValue(ZKExecError::ExternalHandlerException, position.line, position.column, name);
        return status;
    }
    if (ownHandler && ownHandler->isPrivate())
        return runPrivateHandler(context, *ownHandler, parameters, kind, position);
    return sendAlongPath(context, ownHandler, parameters, name, kind, position);
}

// Asking the display is a virtual call, which also delivers a termination request; a key held down is seen just as well
// on every so many calls.
bool abortKeyIsDown()
{
    constexpr uint32_t kAbortKeyInterval = 64;
    static uint32_t calls = 0;
    return ++calls % kAbortKeyInterval == 0 && gZKDisplay && gZKDisplay->abortKey();
}

ZKExecStatus finalStatus(ZKExecStatus status)
{
    return status == ExitHandler || status == Pass ? Normal : status;
}

} // namespace

void ZKKeywordsExecHandlerCall(ZKExecutionContext& context, bool isResolved, const ZKParameterList& arguments,
                               ZKNameRef name, ZKScriptPosition position, ZKHandlerKind kind, ZKHandlerCallCache& cache)
{
    if (abortKeyIsDown()) [[unlikely]] {
        context.raiseError(ZKExecError::HandlerAborted);
        return;
    }
    if (isFunction(kind))
        gZKAttention.exitToTop = false;

    // Each call has its own arguments, so that a call among the arguments of another keeps them apart.
    ZKParameterList passed;
    const ZKExecError sourceError = isFunction(kind) ? ZKExecError::FunctionBadSource : ZKExecError::HandlerBadSource;
    if (!arguments.evaluate(context, sourceError, passed))
        return;
    // Looked up once the arguments have run, which may have changed scripts.
    ZKHandler* ownHandler = isResolved ? nullptr : findOwnHandler(context, kind, name, cache);

    ZKScopedValue current(gZKScript.currentContext, &context);
    const ZKScriptPosition previousPosition = context.position();
    context.setPosition(position);
    const ZKScopedContextPush interrupted(context);
    const ZKExecStatus status = deliver(context, isResolved, ownHandler, passed, name, kind, position);
    context.setPosition(previousPosition);
    context.setStatus(finalStatus(status));
}
