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
#include "runloop/attention.h"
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

ZKExecError sourceError(ZKHandlerKind kind)
{
    return isFunction(kind) ? ZKExecError::FunctionBadSource : ZKExecError::HandlerBadSource;
}

// The script whose private handlers the call can reach: the behaviour's when a behaviour's handler is running.
ZKObject* scriptObject(const ZKExecutionContext& context)
{
    ZKParentScriptUse* use = context.parentScriptUse();
    if (use && use->getParentScript() && use->getParentScript()->getObject())
        return use->getParentScript()->getObject();
    return context.object();
}

// The handler of the name in the script that the call can reach first, private or not, and whether it can take the
// call at once as far as the path goes: it is private, or nothing comes before the object's own script.
ZKHandler* findOwnHandler(const ZKExecutionContext& context, ZKHandlerCall call)
{
    ZKHandlerCallCache& cache = call.cache();
    ZKObject* object = scriptObject(context);
    if (cache.epoch == gZKMessages.pathEpoch && cache.script == object) [[likely]]
        return cache.handler;
    ZKHandler* handler = object ? object->findHandler(call.kind, call.name()) : nullptr;
    const bool takesAtOnce =
        handler && (handler->isPrivate() || (gZKMessages.frontScripts.empty() && object->takesOwnMessagesDirectly()));
    // Finding the handler may have parsed the script, which changes the epoch.
    cache = {gZKMessages.pathEpoch, object, handler, takesAtOnce, handler && !handler->takesReferences()};
    return cache.handler;
}

// Whether the handler that findOwnHandler() found takes the call at once, without the message path: the path allows
// it, which its epoch vouches for; the running handler is none of a behaviour's, whose script is not the object's own;
// and no card leads the path elsewhere, which the epoch does not follow.
bool takesAtOnce(const ZKExecutionContext& context, const ZKHandlerCallCache& cache)
{
    return cache.takesAtOnce && !context.parentScriptUse() &&
           (!gZKMessages.dynamicPathCard || cache.handler->isPrivate());
}

[[gnu::cold]] ZKExecStatus failCall(ZKExecutionContext& context, ZKHandlerCall call, ZKNameRef name)
{
    gZKExecErrors.addWithValue(notFoundError(call.kind), call.position.line, call.position.column, name);
    if (!gZKMessages.errorObject && context.object())
        gZKMessages.errorObject = context.object();
    return Error;
}

// What a call along the path comes to, from what the front scripts and then the path answered.
ZKExecStatus outcomeOfPath(ZKExecutionContext& context, ZKHandlerCall call, ZKExecStatus front, ZKExecStatus status)
{
    if (isFunction(call.kind))
        return front == Pass && status == NotHandled ? Pass : status;
    if (status == Error || status == Pass || status == NotHandled || status == NotFound)
        return failCall(context, call, call.name());
    return status;
}

// A handler of the object's own script takes the call at once, with its arguments from `arguments`: a private one
// runs for the call alone, and a public one takes the message as the path would give it to the object's script, so
// that what it passes goes on as it would. A private one that fails is named as `failedName` says: a call whose
// arguments are in a list has always named the handler as it is declared, the others as the call spells it.
template <typename Arguments>
[[gnu::always_inline]] inline ZKExecStatus runOwnHandler(ZKExecutionContext& context, const ZKHandlerCall& call,
                                                         ZKHandler& handler, Arguments& arguments, ZKNameRef failedName)
{
    ZKObject& object = *context.object();
    if (handler.isPrivate()) {
        const ZKObjectPin pin(&object);
        const ZKExecStatus status = arguments.run(object, handler);
        return status == Pass || status == Error ? failCall(context, call, failedName) : status;
    }
    // No card leads the path elsewhere, which takesAtOnce() vouches for, so none does within the run.
    const ZKScopedValue dynamicPath(gZKMessages.dynamicPath, false);
    const ZKExecStatus status = object.handleOwnMessage(handler, call.kind, call.name(), arguments);
    // Most handlers end well: then nothing went on along the path and nothing failed.
    if (status == Normal) [[likely]]
        return Normal;
    return outcomeOfPath(context, call, NotHandled, status);
}

// A private handler of a behaviour's script, while a handler of that script runs.
ZKExecStatus runBehaviorsPrivateHandler(ZKExecutionContext& context, ZKHandlerCall call, ZKHandler& handler,
                                        ZKParameter* parameters)
{
    const ZKExecStatus status =
        context.object()->executeBehaviorHandler(handler, parameters, *context.parentScriptUse());
    return status == Pass || status == Error ? failCall(context, call, handler.name()) : status;
}

// Along the path from its front.
ZKExecStatus sendAlongPath(ZKExecutionContext& context, ZKHandlerCall call, ZKParameter* parameters)
{
    ZKObject* object = context.object();
    const ZKExecStatus front =
        gZKMessages.frontScripts.empty() ? NotHandled : ZKInsertedScriptsHandle(call.kind, call.name(), parameters);
    const ZKScopedValue dynamicPath(gZKMessages.dynamicPath, static_cast<bool>(gZKMessages.dynamicPathCard));
    ZKExecStatus status = front;
    if (ZKMessageGoesOn(front) && object)
        status = object->handleMessage(call.kind, call.name(), parameters, object);
    return outcomeOfPath(context, call, front, status);
}

ZKExecStatus deliverToBuiltIn(ZKHandlerCall call, ZKParameter* parameters)
{
    ZKExecStatus status = NotHandled;
    ZKHookCallExternalHandler(call.name(), parameters, status);
    // A handler built into the engine fails without a text of its own: the call says which one failed.
    if (status == Error)
        gZKExecErrors.addWithValue(ZKExecError::ExternalHandlerException, call.position.line, call.position.column,
                                   call.name());
    return status;
}

// The arguments in a list go to the handler that the call site found, or else along the path.
ZKExecStatus deliverToScripts(ZKExecutionContext& context, ZKHandlerCall call, ZKHandler* ownHandler,
                              ZKParameter* parameters)
{
    // The call site's epoch vouches for the handler that takesAtOnce() answers for.
    if (takesAtOnce(context, call.cache())) {
        ZKListedArguments arguments(parameters);
        return runOwnHandler(context, call, *ownHandler, arguments, ownHandler->name());
    }
    if (ownHandler && ownHandler->isPrivate())
        return runBehaviorsPrivateHandler(context, call, *ownHandler, parameters);
    return sendAlongPath(context, call, parameters);
}

// The arguments of a call that binds them straight into the callee's frame, evaluated into the slots that its
// parameters take. A number written out is copied from its literal, another argument that is no variable is
// evaluated, in order; a whole variable is read when the frame is bound, as a container would be. As the arguments
// of ZKObject::handleOwnMessage they serve a handler that cannot pass.
class ArgumentValues {
public:
    static constexpr uint32_t kMaxCount = 8;

    ArgumentValues(ZKExecutionContext& context, const ZKHandlerCall& call)
        : m_context(context), m_arguments(call.arguments()), m_slots(call.arguments().size()), m_kind(call.kind),
          m_hasVariables(call.form() != ZKHandlerCallForm::Values)
    {}

    // Every argument that is not a whole variable, in their order. Each argument's slot is made on the way.
    bool evaluate()
    {
        ZKExecutionContext& context = m_context;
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

    [[gnu::always_inline]] ZKExecStatus run(ZKObject& object, ZKHandler& handler)
    {
        return object.executeHandler(handler, bound());
    }

    // A handler that has no "pass" statement passes nothing on; one that has takes its arguments from
    // KeptArguments.
    bool passes() const { return false; }
    ZKParameter* passed() const { return nullptr; }

    // The arguments as the path passes them: each whole variable by its container, each other argument by the value
    // that it passed.
    ZKParameterList list() const
    {
        ZKParameterList passed;
        uint32_t index = 0;
        for (ZKParameter& argument : m_arguments) {
            ZKParameter& link = passed.append();
            if (argument.namesWholeVariable())
                link.prepare(m_context, argument, sourceError(m_kind));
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

    // The whole variables, read into their slots just before script runs.
    ZKArgumentSlots& bound()
    {
        if (m_hasVariables)
            readVariables();
        return m_slots;
    }

    void readVariables()
    {
        uint32_t index = 0;
        for (ZKParameter& argument : m_arguments) {
            if (argument.namesWholeVariable())
                readVariable(*argument.expression(), index);
            ++index;
        }
    }

    // A local's value is copied from its slot; another variable's is lent, or evaluated into the slot.
    void readVariable(ZKExpression& variable, uint32_t index)
    {
        const ZKExecValue* value = ZKPeekSlotValue(m_context, variable);
        if (!value)
            value = variable.borrowOrEval(m_context, m_slots.value(index));
        if (value && value != &m_slots.value(index))
            m_slots.fill(index, *value);
    }

    ZKExecutionContext& m_context;
    const ZKParameterList& m_arguments;
    ZKArgumentSlots m_slots;
    ZKHandlerKind m_kind;
    bool m_hasVariables;
};

// The arguments of a handler that may pass, bound from the values; since it may change its parameters before it
// passes, what goes on along the path is kept aside first, as the arguments were passed.
class KeptArguments {
public:
    explicit KeptArguments(ArgumentValues& values) : m_values(values), m_passed(values.list()) {}

    ZKExecStatus run(ZKObject& object, ZKHandler& handler) { return m_values.run(object, handler); }
    bool passes() const { return true; }
    ZKParameter* passed() const { return m_passed; }

private:
    ArgumentValues& m_values;
    const ZKParameterList m_passed;
};

// Whether the handler that the call site found, which takes the call at once, can have its arguments bound straight
// into its frame: it takes none by reference, and no debugger may have an argument evaluated again. A watcher of
// messages or a trace of the stack is left to the run of the handler, which tells them just as the run of a handler
// found along the path does.
bool bindsStraightIntoFrame(const ZKHandlerCallCache& cache)
{
    return cache.takesValues && !ZKDebuggerIsActive();
}

// The status that a call leaves, from what the handler or the path answered.
ZKExecStatus finalStatus(ZKExecStatus status)
{
    return status == ExitHandler || status == Pass ? Normal : status;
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

void callWithList(ZKExecutionContext& context, ZKHandlerCall call)
{
    // Each call has its own arguments, so that a call among the arguments of another keeps them apart.
    ZKParameterList passed;
    if (!call.arguments().evaluate(context, sourceError(call.kind), passed))
        return;
    const bool isBuiltIn = call.form() == ZKHandlerCallForm::BuiltIn;
    // Looked up once the arguments have run, which may have changed scripts.
    ZKHandler* ownHandler = isBuiltIn ? nullptr : findOwnHandler(context, call);
    const ScopedCall scoped(context, call.position);
    context.setStatus(
        finalStatus(isBuiltIn ? deliverToBuiltIn(call, passed) : deliverToScripts(context, call, ownHandler, passed)));
}

[[gnu::noinline]] ZKExecStatus runKeepingArguments(ZKExecutionContext& context, ZKHandlerCall call, ZKHandler& handler,
                                                   ArgumentValues& values)
{
    KeptArguments arguments(values);
    return runOwnHandler(context, call, handler, arguments, call.name());
}

[[gnu::always_inline]] inline ZKExecStatus callDirectly(ZKExecutionContext& context, const ZKHandlerCall& call)
{
    ArgumentValues values(context, call);
    if (!values.evaluate())
        return context.status();
    ZKHandler* ownHandler = findOwnHandler(context, call);
    const ScopedCall scoped(context, call.position);
    ZKExecStatus status;
    if (takesAtOnce(context, call.cache()) && bindsStraightIntoFrame(call.cache())) [[likely]] {
        status = ownHandler->mayPass() ? runKeepingArguments(context, call, *ownHandler, values)
                                       : runOwnHandler(context, call, *ownHandler, values, call.name());
        if (status != Normal) [[unlikely]]
            status = finalStatus(status);
    } else {
        const ZKParameterList passed = values.list();
        status = finalStatus(deliverToScripts(context, call, ownHandler, passed));
    }
    context.setStatus(status);
    return status;
}

// Inline in each of the two calls below, so that a function whose number is asked for is called without another call.
// Answers the status that the call leaves in the context.
[[gnu::always_inline]] inline ZKExecStatus execHandlerCall(ZKExecutionContext& context, const ZKHandlerCall& call)
{
    if (gZKAttention.abortKeyPollIsDue() && gZKDisplay && gZKDisplay->abortKey()) [[unlikely]] {
        context.raiseError(ZKExecError::HandlerAborted);
        return Error;
    }
    if (isFunction(call.kind))
        gZKAttention.exitToTop = false;
    // An active debugger may have an argument evaluated again, which the list does.
    const bool isDirect = call.form() == ZKHandlerCallForm::Direct || call.form() == ZKHandlerCallForm::Values;
    if (isDirect && !ZKDebuggerIsActive()) [[likely]]
        return callDirectly(context, call);
    callWithList(context, call);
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

void ZKKeywordsExecHandlerCall(ZKExecutionContext& context, const ZKHandlerCall& call)
{
    execHandlerCall(context, call);
}

// Defined here rather than with the rest of the node, so that asking a call for its number runs the call without a
// call between.
double ZKUserFunctionCall::evalNumber(ZKExecutionContext& context)
{
    const ZKHandlerCall call{*this, position(), ZKHandlerKind::Function};
    if (execHandlerCall(context, call) != Normal) [[unlikely]] {
        context.raiseError(ZKExecError::FunctionBadFunctionHandler, call.name());
        return kZKNoNumber;
    }
    const ZKExecValue& value = gZKScript.result->value();
    return value.is(ZKExecValueType::Double) ? value.real() : numberOrOther(context, ZKExecValue(value));
}
