// Calling a script's handler by name, for a command call or a function call.
#include "lang/handler_dispatch.h"

#include "foundation/scope_guard.h"
#include "lang/debugger.h"
#include "lang/handler.h"
#include "lang/handler_call.h"
#include "lang/handler_list.h"
#include "lang/hooks.h"
#include "lang/parameter.h"
#include "lang/script_state.h"
#include "lang/unboxed.h"
#include "lang/variable.h"
#include "object/deletion_pool.h"
#include "object/message_state.h"
#include "object/object.h"
#include "object/object_run.h"
#include "object/parent_script.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "support/error_list.h"
#include "support/exec_errors.h"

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
    const bool takesAtOnce =
        handler && !handler->takesReferences() &&
        (handler->isPrivate() || (gZKMessages.frontScripts.empty() && object->takesOwnMessagesDirectly()));
    // Finding the handler may have parsed the script, which changes the epoch.
    cache = {gZKMessages.pathEpoch, object, handler, takesAtOnce};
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

// What a call along the path comes to, from what the front scripts and then the path answered.
ZKExecStatus outcomeOfPath(ZKExecutionContext& context, ZKHandlerKind kind, ZKNameRef name, ZKScriptPosition position,
                           ZKExecStatus front, ZKExecStatus status)
{
    if (isFunction(kind))
        return front == Pass && status == NotHandled ? Pass : status;
    if (status == Error || status == Pass || status == NotHandled || status == NotFound)
        return failCall(context, kind, name, position);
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
    return outcomeOfPath(context, kind, name, position, front, status);
}

ZKExecStatus deliverToBuiltIn(ZKParameter* parameters, ZKNameRef name, ZKScriptPosition position)
{
    ZKExecStatus status = NotHandled;
    ZKHookCallExternalHandler(name, parameters, status);
    // A handler built into the engine fails without a text of its own: the call says which one failed.
    if (status == Error)
        gZKExecErrors.addWithValue(ZKExecError::ExternalHandlerException, position.line, position.column, name);
    return status;
}

ZKExecStatus deliverToScripts(ZKExecutionContext& context, ZKHandler* ownHandler, ZKParameter* parameters,
                              ZKNameRef name, ZKHandlerKind kind, ZKScriptPosition position)
{
    if (ownHandler && ownHandler->isPrivate())
        return runPrivateHandler(context, *ownHandler, parameters, kind, position);
    return sendAlongPath(context, ownHandler, parameters, name, kind, position);
}

ZKExecError sourceError(ZKHandlerKind kind)
{
    return isFunction(kind) ? ZKExecError::FunctionBadSource : ZKExecError::HandlerBadSource;
}

// The arguments of a call that binds them straight into the callee's frame, evaluated into the slots that its
// parameters take. A number written out is copied from its literal, another argument that is no variable is
// evaluated, in order; a whole variable is read when the frame is bound, as a container would be.
class ArgumentValues {
public:
    static constexpr uint32_t kMaxCount = 8;

    ArgumentValues(const ZKParameterList& arguments, ZKHandlerCallForm form, ZKHandlerKind kind)
        : m_arguments(arguments), m_slots(arguments.size()), m_kind(kind),
          m_hasVariables(form != ZKHandlerCallForm::Values)
    {}

    // Every argument that is not a whole variable, in their order. Each argument's slot is made on the way.
    bool evaluate(ZKExecutionContext& context)
    {
        for (ZKParameter& argument : m_arguments) {
            if (const ZKExecValue* literal = argument.numberLiteral()) {
                m_slots.makeNext(*literal);
                continue;
            }
            if (argument.namesWholeVariable()) {
                m_slots.makeNext();
                continue;
            }
            if (argument.answersNumbers()) {
                if (!evaluateNumber(context, argument)) [[unlikely]]
                    return false;
                continue;
            }
            if (!argument.evalPassedValue(context, sourceError(m_kind), m_slots.makeNext())) [[unlikely]]
                return false;
        }
        return true;
    }

    // The whole variables, read into their slots just before script runs.
    ZKArgumentSlots& bound(ZKExecutionContext& context)
    {
        if (m_hasVariables)
            readVariables(context);
        return m_slots;
    }

    // The arguments as the path passes them: each whole variable by its container, each other argument by the value
    // that it passed.
    ZKParameterList list(ZKExecutionContext& context) const
    {
        ZKParameterList passed;
        uint32_t index = 0;
        for (ZKParameter& argument : m_arguments) {
            ZKParameter& link = passed.append();
            if (argument.namesWholeVariable())
                link.prepare(context, argument, sourceError(m_kind));
            else
                link.setExecValue(m_slots.value(index));
            ++index;
        }
        return passed;
    }

private:
    // Arithmetic, whose number goes into the slot without being boxed first.
    bool evaluateNumber(ZKExecutionContext& context, ZKParameter& argument)
    {
        const double number = argument.expression()->evalNumber(context);
        if (!std::isnan(number)) [[likely]] {
            m_slots.makeNext(ZKExecValue(number));
            return true;
        }
        if (context.hasFailed())
            return ZKParameter::failPassedValue(context, sourceError(m_kind));
        m_slots.makeNext(ZKExpression::takeOtherValue());
        return true;
    }

    void readVariables(ZKExecutionContext& context)
    {
        uint32_t index = 0;
        for (ZKParameter& argument : m_arguments) {
            if (argument.namesWholeVariable())
                readVariable(context, *argument.expression(), index);
            ++index;
        }
    }

    // A local's value is copied from its slot; another variable's is lent, or evaluated into the slot.
    void readVariable(ZKExecutionContext& context, ZKExpression& variable, uint32_t index)
    {
        const ZKExecValue* value = ZKPeekSlotValue(context, variable);
        if (!value)
            value = variable.borrowOrEval(context, m_slots.value(index));
        if (value && value != &m_slots.value(index))
            m_slots.fill(index, *value);
    }

    const ZKParameterList& m_arguments;
    ZKArgumentSlots m_slots;
    ZKHandlerKind m_kind;
    bool m_hasVariables;
};

// Whether the handler that the call site remembers takes the call at once, with its arguments bound straight into its
// frame: nothing stands before the script that holds it, which the path's epoch vouches for, and no dynamic path may
// lead elsewhere. A watcher of messages or a trace of the stack is left to the run of the handler, which tells them
// just as the run of a handler found along the path does.
bool takesStraightIntoFrame(const ZKExecutionContext& context, const ZKHandlerCallCache& cache)
{
    if (!cache.takesAtOnce || context.parentScriptUse() || ZKDebuggerIsActive())
        return false;
    return cache.handler->isPrivate() || !gZKMessages.dynamicPathCard;
}

[[gnu::always_inline]] inline ZKExecStatus runInFrame(ZKExecutionContext& context, ZKHandler& handler,
                                                      ArgumentValues& arguments)
{
    return context.object()->executeHandler(handler, arguments.bound(context));
}

// The arguments become the handler's parameters, which it may change before it passes: what goes on along the path
// is kept aside first. Only a handler with a "pass" statement in its body can pass.
[[gnu::noinline]] ZKExecStatus runAndPass(ZKExecutionContext& context, ZKHandler& handler, ArgumentValues& arguments,
                                          ZKNameRef name, ZKHandlerKind kind)
{
    ZKObject& object = *context.object();
    const ZKParameterList passed = arguments.list(context);
    const ZKExecStatus status = runInFrame(context, handler, arguments);
    if (!ZKMessageGoesOn(status) || !object.owner())
        return status;
    return ZKMessageCombine(status, object.owner()->handleMessage(kind, name, passed, &object));
}

// The status that a call leaves, from what the handler or the path answered.
ZKExecStatus finalStatus(ZKExecStatus status)
{
    return status == ExitHandler || status == Pass ? Normal : status;
}

// What handleOwnMessage() does for the message of a call, with the frame bound from the values, and the status that
// the call leaves. What the handler passes goes on along the path with the arguments as they were passed.
[[gnu::always_inline]] inline ZKExecStatus takeAtOnce(ZKExecutionContext& context, ZKHandler& handler,
                                                      ArgumentValues& arguments, ZKNameRef name, ZKHandlerKind kind,
                                                      ZKScriptPosition position)
{
    ZKObject& object = *context.object();
    const ZKObjectPin pin(&object);
    if (handler.isPrivate()) {
        const ZKExecStatus status = runInFrame(context, handler, arguments);
        return finalStatus(status == Pass || status == Error ? failCall(context, kind, name, position) : status);
    }
    // No card leads the path elsewhere, which takesStraightIntoFrame() vouches for, so none does within the run.
    const ZKScopedValue dynamicPath(gZKMessages.dynamicPath, false);
    object.readyForMessage(name);
    const ZKExecStatus status = handler.mayPass() ? runAndPass(context, handler, arguments, name, kind)
                                                  : runInFrame(context, handler, arguments);
    // Most handlers end well: then nothing goes on along the path and nothing failed.
    if (status == Normal) [[likely]]
        return Normal;
    ZKMessageNoteError(status, object);
    return finalStatus(outcomeOfPath(context, kind, name, position, NotHandled, status));
}

// Asking the display is a virtual call, which also delivers a termination request; a key held down is seen just as well
// on every so many calls. The calls are counted down, so that the count is tested where it lies.
bool abortKeyIsDown()
{
    constexpr uint32_t kAbortKeyInterval = 64;
    static uint32_t callsLeft = kAbortKeyInterval;
    if (--callsLeft != 0) [[likely]]
        return false;
    callsLeft = kAbortKeyInterval;
    return gZKDisplay && gZKDisplay->abortKey();
}

// While a call runs, the calling context is the current one, and stands at the place of the call on the stack of
// interrupted contexts. Its place is given back afterwards.
class ScopedCall {
public:
    ScopedCall(ZKExecutionContext& context, ZKScriptPosition position)
        : m_current(gZKScript.currentContext, &context), m_context(context), m_previousPosition(context.position()),
          m_interrupted((context.setPosition(position), context))
    {}
    ~ScopedCall() { m_context.setPosition(m_previousPosition); }
    ScopedCall(const ScopedCall&) = delete;
    ScopedCall& operator=(const ScopedCall&) = delete;

private:
    ZKScopedValue<ZKExecutionContext*> m_current;
    ZKExecutionContext& m_context;
    ZKScriptPosition m_previousPosition;
    ZKScopedContextPush m_interrupted;
};

void callWithList(ZKExecutionContext& context, bool isBuiltIn, const ZKParameterList& arguments, ZKNameRef name,
                  ZKScriptPosition position, ZKHandlerKind kind, ZKHandlerCallCache& cache)
{
    // Each call has its own arguments, so that a call among the arguments of another keeps them apart.
    ZKParameterList passed;
    if (!arguments.evaluate(context, sourceError(kind), passed))
        return;
    // Looked up once the arguments have run, which may have changed scripts.
    ZKHandler* ownHandler = isBuiltIn ? nullptr : findOwnHandler(context, kind, name, cache);
    const ScopedCall call(context, position);
    context.setStatus(finalStatus(isBuiltIn ? deliverToBuiltIn(passed, name, position)
                                            : deliverToScripts(context, ownHandler, passed, name, kind, position)));
}

[[gnu::always_inline]] inline ZKExecStatus callDirectly(ZKExecutionContext& context, ZKHandlerCallForm form,
                                                        const ZKParameterList& arguments, ZKNameRef name,
                                                        ZKScriptPosition position, ZKHandlerKind kind,
                                                        ZKHandlerCallCache& cache)
{
    ArgumentValues values(arguments, form, kind);
    if (!values.evaluate(context))
        return context.status();
    ZKHandler* ownHandler = findOwnHandler(context, kind, name, cache);
    const ScopedCall call(context, position);
    ZKExecStatus status;
    if (takesStraightIntoFrame(context, cache)) [[likely]] {
        status = takeAtOnce(context, *ownHandler, values, name, kind, position);
    } else {
        const ZKParameterList passed = values.list(context);
        status = finalStatus(deliverToScripts(context, ownHandler, passed, name, kind, position));
    }
    context.setStatus(status);
    return status;
}

// Inline in each of the two calls below, so that a function whose number is asked for is called without another call.
// Answers the status that the call leaves in the context.
[[gnu::always_inline]] inline ZKExecStatus execHandlerCall(ZKExecutionContext& context, ZKHandlerCallForm form,
                                                           const ZKParameterList& arguments, ZKNameRef name,
                                                           ZKScriptPosition position, ZKHandlerKind kind,
                                                           ZKHandlerCallCache& cache)
{
    if (abortKeyIsDown()) [[unlikely]] {
        context.raiseError(ZKExecError::HandlerAborted);
        return Error;
    }
    if (isFunction(kind))
        gZKAttention.exitToTop = false;
    // An active debugger may have an argument evaluated again, which the list does.
    const bool isDirect = form == ZKHandlerCallForm::Direct || form == ZKHandlerCallForm::Values;
    if (isDirect && !ZKDebuggerIsActive()) [[likely]]
        return callDirectly(context, form, arguments, name, position, kind, cache);
    callWithList(context, form == ZKHandlerCallForm::BuiltIn, arguments, name, position, kind, cache);
    return context.status();
}

} // namespace

ZKHandlerCallForm ZKHandlerCallFormOf(const ZKParameterList& arguments)
{
    if (arguments.size() > ArgumentValues::kMaxCount)
        return ZKHandlerCallForm::Listed;
    ZKHandlerCallForm form = ZKHandlerCallForm::Values;
    for (const ZKParameter& argument : arguments) {
        if (argument.namesContainer() && !argument.namesWholeVariable())
            return ZKHandlerCallForm::Listed;
        if (argument.namesWholeVariable())
            form = ZKHandlerCallForm::Direct;
    }
    return form;
}

void ZKKeywordsExecHandlerCall(ZKExecutionContext& context, ZKHandlerCallForm form, const ZKParameterList& arguments,
                               ZKNameRef name, ZKScriptPosition position, ZKHandlerKind kind, ZKHandlerCallCache& cache)
{
    execHandlerCall(context, form, arguments, name, position, kind, cache);
}

// Defined here rather than with the rest of the node, so that asking a call for its number runs the call without a
// call between.
double ZKUserFunctionCall::evalNumber(ZKExecutionContext& context)
{
    const ZKNameRef function = name();
    if (execHandlerCall(context, form(), m_arguments, function, position(), ZKHandlerKind::Function, cache()) != Normal)
        [[unlikely]] {
        context.raiseError(ZKExecError::FunctionBadFunctionHandler, function);
        return kZKNoNumber;
    }
    const ZKExecValue& value = gZKScript.result->value();
    return value.is(ZKExecValueType::Double) ? value.real() : numberOrOther(context, ZKExecValue(value));
}
