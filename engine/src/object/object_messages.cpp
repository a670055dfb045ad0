// The message path as far as one object is concerned: sending, its own script and behaviours, and reporting errors.
#include "foundation/name.h"
#include "foundation/scope_guard.h"
#include "lang/debugger.h"
#include "lang/execution_context.h"
#include "lang/handler.h"
#include "lang/handler_list.h"
#include "lang/handler_run.h"
#include "lang/parameter.h"
#include "lang/script_state.h"
#include "lang/variable.h"
#include "object/error_report.h"
#include "object/message_state.h"
#include "object/object.h"
#include "object/parent_script.h"
#include "runloop/attention.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "stack/card.h"
#include "stack/cursor_globals.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/error_list.h"
#include "support/names.h"
#include "support/text_bridge.h"
#include "system/system_globals.h"

#include <cstdio>

namespace {

using enum ZKExecStatus;

// Makes a stack the default stack for one delivery. The former one returns unless a handler has deleted it.
class DefaultStackScope {
public:
    // Always brings the former default back whatever happened. UnlessChanged does so only while
    // the stack set here is still the default. With A as default, a delivery to B and a handler
    // that chooses C, Always ends at A and UnlessChanged leaves C.
    enum class Restore { Always, UnlessChanged };

    // The former default is captured in the initialiser list, before the body replaces it. A null
    // stack changes nothing at the start, but under Always the destructor still undoes a change
    // made by a handler.
    DefaultStackScope(ZKStack* stack, Restore restore)
        : m_previous(gZKStacks.defaultStack), m_stack(stack), m_restore(restore)
    {
        if (stack)
            gZKStacks.defaultStack = stack;
    }

    ~DefaultStackScope()
    {
        if (m_previous && (m_restore == Restore::Always || gZKStacks.defaultStack == m_stack))
            gZKStacks.defaultStack = m_previous.getAs<ZKStack>();
    }

private:
    // Handlers run between constructor and destructor, so the former stack is held by a handle
    // that can turn null. m_stack may be a plain pointer because it is only compared, never
    // followed.
    ZKObjectHandle m_previous;
    ZKStack* m_stack;
    Restore m_restore;
};

// A private handler counts as absent, so the message goes on along the path as if the script had
// no such handler.
ZKHandler* findPublicHandler(const ZKObject& object, ZKHandlerKind kind, ZKNameRef name)
{
    ZKHandler* handler = object.handlerList() ? object.handlerList()->findHandler(kind, name) : nullptr;
    return handler && !handler->isPrivate() ? handler : nullptr;
}

// These two outcomes override everything else in handleMessageLocally. Any other status of a
// before or after handler is dropped there.
bool stopsEverything(ZKExecStatus status)
{
    return status == Error || status == ExitToTop;
}

// The object is reached only if the front scripts let the message go on. Passing the object as
// passFrom, which is not null, makes handleMessage climb through the owners as well.
ZKExecStatus continueAfterFrontScripts(ZKExecStatus status, ZKObject& object, ZKHandlerKind kind, ZKNameRef name,
                                       ZKParameter* parameters)
{
    return ZKMessageGoesOn(status) ? object.handleMessage(kind, name, parameters, &object) : status;
}

// While a debugger message is handled, only the front scripts speak for the objects in the window of the trace stack
// or of the debugged stack. A stack with no window, as every stack is under -ui, shares it with none.
bool isInDebuggedWindow(const ZKObject& object)
{
    const auto* debugged = static_cast<const ZKStack*>(gZKDebugger.suspendedStack.get());
    const ZKPlatformWindow* window = debugged ? debugged->getWindow() : nullptr;
    const ZKStack* stack = object.getStack();
    return window && stack && stack->getWindow() == window;
}

ZKExecStatus deliver(ZKObject& object, ZKNameRef name, ZKParameter* parameters)
{
    // Each delivery starts with the dynamic path off, and the value of the interrupted delivery
    // returns when this one ends.
    ZKScopedValue dynamicPath(gZKMessages.dynamicPath, false);
    // The abort key stops the handlers that are running. Pressed while none is, it has nothing to stop: it is taken,
    // so that it cannot stop the next one, and the message goes as any other. The messages of a script's click, drag
    // or typing leave it be: the key is seen once, and it is the command, at its next wait, that has to stop.
    if (gZKDisplay && !gZKDisplay->areModifiersLocked() && gZKDisplay->abortKey() && gZKScript.runningContext) {
        gZKMessages.errorObject = &object;
        return Error;
    }

    gZKScript.selectedContext = ZKScriptState::kNoContext;
    ZKExecStatus status = ZKInsertedScriptsHandle(ZKHandlerKind::Message, name, parameters);
    // In the debugged window the outcome of the front scripts is final: neither the object's
    // script nor its owners see the message, even if it was passed.
    if (isInDebuggedWindow(object))
        return status;
    return ZKMessageCombine(status,
                            continueAfterFrontScripts(status, object, ZKHandlerKind::Message, name, parameters));
}

// Prints the collected execution errors in place of the dialog. The script named is that of the
// innermost run that failed, as noteFailedRun recorded it, or else the sender's. With
// keepForSender the list survives for the code that issued the send.
[[gnu::cold]] void printError(ZKObject& sender, bool keepForSender)
{
    uint16_t line = 0, column = 0;
    gZKExecErrors.getFirstLocation(line, column);
    ZKObject* scriptObject = gZKMessages.errorScriptObject ? gZKMessages.errorScriptObject.get() : &sender;
    ZKPrintScriptError(gZKExecErrors.text(), ZKErrorListKind::Execution, *scriptObject, line, column);
    gZKRunLoop.reportedScriptError = true;
    if (!keepForSender)
        gZKExecErrors.clear();
}

// Tracing is switched off only by the run that switched it on. A traced handler called from
// another one finds wasTracing true and leaves the end to the outer run. If tracing was ended
// meanwhile, there is nothing left to finish.
template <typename Run>
[[gnu::cold]] ZKExecStatus runTraced(ZKExecutionContext& context, Run run)
{
    bool wasTracing = gZKDebugger.isTracing;
    ZKDebuggerSetTracing(true);
    ZKExecStatus status = run(context);
    if (!wasTracing && gZKDebugger.isTracing) {
        ZKDebuggerTraceDone(context);
        ZKDebuggerSetTracing(false);
    }
    return status;
}

// A getprop or setprop handler that uses its own property does not trigger itself.
ZKExecStatus sendPropertyMessage(ZKObject& object, ZKExecutionContext& context, ZKHandlerKind kind, ZKNameRef setName,
                                 ZKNameRef key, ZKValueRef value)
{
    bool namesSet = setName && !ZKNameIsEmpty(setName);
    // With the set "colors" and the key "sky" the message is "colors" and its parameter "sky".
    // Without a set the message is "sky" itself and its parameter is empty.
    ZKNameRef name = namesSet ? setName : key;
    ZKHandler* running = context.handler();
    // Only the object and the handler's name are compared, not the kind, so a setprop handler that
    // reads its own property does not trigger the getprop handler either. The same property used
    // from another object's handler still sends the message.
    if (gZKMessages.lockMessages ||
        (running && context.object() == &object && ZKNameIsEqualToCaseless(running->name(), name)))
        return NotHandled;

    ZKParameter keyParameter, valueParameter;
    keyParameter.setValue(namesSet ? key : kZKEmptyName);
    // A setprop handler receives the key first and the value second; a getprop handler gets the
    // key alone. Both parameters live in this frame, which outlasts the handlers that read them.
    if (kind == ZKHandlerKind::SetProp) {
        valueParameter.setValue(value);
        keyParameter.setNext(&valueParameter);
    }

    DefaultStackScope defaultStack(object.getStack(), DefaultStackScope::Restore::Always);
    ZKScopedTarget target(&object);
    ZKScopedContextPush interrupted(context);
    // The status goes straight back to the caller. Unlike sendMessage, this path neither raises a
    // dialog nor clears the result, which sendGetPropMessage still has to read.
    return continueAfterFrontScripts(ZKInsertedScriptsHandle(kind, name, &keyParameter), object, kind, name,
                                     &keyParameter);
}

// Sends a message that no script is waiting for. With send set, sendMessage leaves the dialog to
// its caller, so it is raised here. An error inside an errorDialog handler is only cleared, since
// reporting it would send errorDialog again and could go on without end.
ZKExecStatus sendDueMessage(ZKObject& object, ZKNameRef name, ZKParameter* parameters)
{
    ZKExecStatus status = object.sendMessage(name, parameters, {.send = true});
    if (status == Error && !ZKNameIsEqualToCaseless(name, kZKNameErrorDialog))
        object.sendErrorDialog();
    else if (status == Error)
        gZKExecErrors.clear();
    return status;
}

} // namespace

// Delivers through the front scripts, the object and its owners, then decides who learns of an
// error. A message that is refused at the start returns NotHandled and leaves the result as it
// was.
ZKExecStatus ZKObject::sendMessage(ZKNameRef name, ZKParameter* parameters, ZKMessageDelivery delivery)
{
    auto [changeDefault, send, force] = delivery;
    if (gZKMessages.lockMessages || gZKAttention.exitToTop || hasState(ZKObjectState::NoMessages) || !m_owner)
        return NotHandled;
    // A disabled object is silent only under the Browse tool. With send or force the message gets
    // through all the same.
    if (isDisabled() && !send && !force && currentTool() == ZKTool::Browse)
        return NotHandled;

    // A handler may delete this object, yet the error reporting below still uses it.
    ZKObjectPin pin(this);
    ZKExecStatus status;
    {
        using Restore = DefaultStackScope::Restore;
        // Without changeDefault the scope takes no stack, but still puts the former default back
        // afterwards. A send that changed the default lets a handler's own choice of default stack
        // stand.
        DefaultStackScope defaultStack(changeDefault ? getStack() : nullptr,
                                       changeDefault && send ? Restore::UnlessChanged : Restore::Always);
        // The target and the default stack are both restored at the end of this block, before any
        // error is reported.
        ZKScopedTarget target(changeDefault ? this : gZKMessages.target, changeDefault ? 0 : gZKMessages.targetPart);
        status = deliver(*this, name, parameters);
    }

    // An error is not reported here while errors are locked or while a try or a command that
    // collects errors is active; the list is left filled for it. The result is cleared in these
    // cases too, except after a send, whose sender may want to read it.
    if (status != Error || gZKErrorLockCount > 0 || gZKScript.tryDepth > 0 || gZKScript.errorsForCommandDepth > 0) {
        if (!send)
            gZKScript.result->clear();
    } else if (gZKSystem.noUserInterface) {
        printError(*this, send);
    } else if (!send) {
        // After a send with a user interface neither branch applies: the errors stay in the list
        // and the caller acts on the returned status, as sendDueMessage does.
        sendErrorDialog();
    }
    return status;
}

ZKExecStatus ZKObject::sendMessageWithArguments(ZKNameRef name, std::initializer_list<ZKValueRef> arguments)
{
    ZKParameterList parameters;
    for (ZKValueRef argument : arguments)
        parameters.append(argument);
    return sendMessage(name, parameters);
}

ZKExecStatus ZKObject::sendMessageWithIntegers(ZKNameRef name, std::initializer_list<int64_t> arguments)
{
    ZKParameterList parameters;
    // The numbers travel as doubles, which are exact for whole numbers up to 2^53, or
    // 9007199254740992. Beyond that an integer may be rounded.
    for (int64_t argument : arguments)
        parameters.append().setRealValue(static_cast<double>(argument));
    return sendMessage(name, parameters);
}

ZKExecStatus ZKObject::sendMessageWithArgument(ZKNameRef name, ZKValueRef argument)
{
    return sendMessageWithArguments(name, {argument});
}

ZKExecStatus ZKObject::sendMessageWithInteger(ZKNameRef name, int64_t argument)
{
    return sendMessageWithIntegers(name, {argument});
}

// Saves a full delivery when neither the object's script nor one of its behaviours listens. Owners
// and front scripts are not asked, so a handler found only there does not cause a send. The
// skipped case returns Normal, not NotHandled.
ZKExecStatus ZKObject::sendMessageIfHandled(ZKHandledMessage message, ZKNameRef name)
{
    ZKObjectPin pin(this);
    ZKScopedBehaviorRun keepChain;
    // A script that cannot be parsed counts as not listening. The parse comes first because it may
    // run scripts and replace the handlers.
    auto listens = [&](ZKObject& object) { return object.parseScript(true) && object.handles(message); };

    bool isHandled = listens(*this);
    // The walk stops at the first behaviour that listens, because sendMessage then finds the
    // handlers for itself.
    for (auto* use = getParentScriptUse(); !isHandled && use && use->behavior(); use = use->getInherited())
        isHandled = listens(*use->behavior());
    return isHandled ? sendMessage(name) : Normal;
}

// Tries this object and then, if the message goes on, its owner, which does the same in turn. Here
// passFrom is only tested for null: null keeps the message at this object, anything else lets it
// climb until a status stops it or no owner is left.
ZKExecStatus ZKObject::handleMessage(ZKHandlerKind kind, ZKNameRef name, ZKParameter* parameters, ZKObject* passFrom)
{
    ZKObjectPin pin(this);
    ZKExecStatus status = handleMessageLocally(kind, name, parameters);
    if (passFrom && ZKMessageGoesOn(status) && m_owner)
        status = ZKMessageCombine(status, m_owner->handleMessage(kind, name, parameters, this));
    return ZKMessageNoteError(status, *this);
}

// Runs the scripts that speak for this one object: the before handlers of its behaviours, its own
// handler, the behaviours' handlers of the same kind, then the after handlers. Owners are the
// business of handleMessage.
ZKExecStatus ZKObject::handleMessageLocally(ZKHandlerKind kind, ZKNameRef name, ZKParameter* parameters)
{
    ZKObjectPin pin(this);
    bool isCommand = kind == ZKHandlerKind::Message;
    if (isCommand && m_parentScript) {
        // A before handler cannot keep the message from the object's own script by handling it.
        // Only Error and ExitToTop end the delivery here.
        ZKExecStatus before = handleMessageInBehaviors(ZKHandlerKind::Before, name, parameters);
        if (stopsEverything(before))
            return before;
    }

    if (!m_handlers)
        parseScript(true);
    // The lookup waits until the before handlers have run, as a pointer taken earlier could belong
    // to a script they have since replaced.
    ZKHandler* handler = findPublicHandler(*this, kind, name);
    ZKExecStatus status = handler ? runHandler(*handler, parameters, *this, nullptr) : NotHandled;
    // Behaviours get their turn only if the object's own script has no public handler or passes
    // the message. The parent script is tested again because a handler may have changed it.
    if (m_parentScript && ZKMessageGoesOn(status))
        status = ZKMessageCombine(status, handleMessageInBehaviors(kind, name, parameters));

    // After handlers run even when nothing handled the message, though not after an error. Their
    // own status replaces the outcome only if it stops everything.
    if (isCommand && m_parentScript && status != Error) {
        ZKExecStatus after = handleMessageInBehaviors(ZKHandlerKind::After, name, parameters);
        if (stopsEverything(after))
            return after;
    }
    return status;
}

ZKExecStatus ZKObject::handleMessageInBehaviors(ZKHandlerKind kind, ZKNameRef name, ZKParameter* parameters)
{
    ZKScopedBehaviorRun keepChain;
    ZKExecStatus status = NotHandled;
    // Goes from the nearest behaviour to the ones it inherits, until one handles the message
    // without passing it. A behaviour with no such handler leaves the status alone, so a pass from
    // an earlier one is still what the caller sees.
    for (auto* use = getParentScriptUse(); use && use->behavior() && ZKMessageGoesOn(status);
         use = use->getInherited()) {
        // Reporting a parse error runs scripts, after which the behaviour may be gone.
        if (!use->behavior()->parseScript(true))
            continue;
        if (ZKHandler* handler = findPublicHandler(*use->behavior(), kind, name))
            status = executeBehaviorHandler(*handler, parameters, *use);
    }
    return status;
}

ZKExecStatus ZKObject::executeHandler(ZKHandler& handler, ZKParameter* parameters)
{
    ZKObjectPin pin(this);
    return runHandler(handler, parameters, *this, nullptr);
}

ZKExecStatus ZKObject::executeWatchedHandler(ZKHandler& handler, ZKArgumentSlots& arguments)
{
    return runHandler(handler, *this, nullptr,
                      [&](ZKExecutionContext& context) { return handler.exec(context, arguments); });
}

// Runs a behaviour's handler on behalf of this object: the context belongs to this object, while
// errors are put down to the behaviour whose script holds the handler.
ZKExecStatus ZKObject::executeBehaviorHandler(ZKHandler& handler, ZKParameter* parameters, ZKParentScriptUse& use)
{
    ZKObject& behavior = *handler.owner()->getObject();
    ZKScopedBehaviorRun keepUse;
    ZKObjectPin pin(this);
    ZKObjectPin pinBehavior(&behavior);
    // runHandler counts the run on this object only, but the running script is the behaviour's, so
    // it is counted there as well. The scopes unwind in reverse, so the count drops before the pin
    // on the behaviour is released.
    ZKScopedIncrement running(behavior.m_runningHandlers);
    return runHandler(handler, parameters, behavior, &use);
}

// The common path of all handler runs in this class. The callable run hides whether arguments come
// as linked parameters or as slots; limit, counting, watching, tracing and error notes are the
// same for both.
template <typename Run>
ZKExecStatus ZKObject::runHandler(ZKHandler& handler, ZKObject& scriptObject, ZKParentScriptUse* use, Run run)
{
    // Checked before a context is created. This early return skips noteFailedRun, so the failure
    // is attributed by the runs further out as they end.
    if (ZKRecursionLimitIsReached()) [[unlikely]] {
        gZKExecErrors.addWithoutText(ZKExecError::RecursionLimitRecursionLimitReached, 0, 0);
        gZKMessages.errorObject = this;
        return Error;
    }

    // Counted first, so that the watcher's handlers cannot replace the script under the handler.
    ZKScopedIncrement running(m_runningHandlers);
    if (gZKMessages.watchMessages) [[unlikely]]
        traceMessage(kZKNameMessageHandled, handler.kind(), handler.name());

    ZKExecutionContext context(ZKExecutionContext::ForNewRun{}, this, handler.owner(), &handler, use);
    // The null test keeps an object without a stack from matching when no stack is being traced.
    bool isTraced = gZKDebugger.traceStack && gZKDebugger.traceStack.get() == getStack();
    ZKExecStatus status = isTraced ? runTraced(context, run) : run(context);
    if (status == Error) [[unlikely]]
        noteFailedRun(scriptObject);
    return status;
}

// Each failing run adds the name of its script object, so the list shows the chain of calls. The
// innermost run ends first and sets errorScriptObject; the outer ones find it set and leave it, so
// it points to where the error arose.
void ZKObject::noteFailedRun(ZKObject& scriptObject)
{
    gZKExecErrors.addWithValue(ZKExecError::ObjectName, 0, 0, scriptObject.formatName(ZKNameForm::LongId));
    if (!gZKMessages.errorScriptObject)
        gZKMessages.errorScriptObject = &scriptObject;
}

ZKExecStatus ZKObject::runHandler(ZKHandler& handler, ZKParameter* parameters, ZKObject& scriptObject,
                                  ZKParentScriptUse* use)
{
    return runHandler(handler, scriptObject, use,
                      [&](ZKExecutionContext& context) { return handler.exec(context, parameters); });
}

void ZKObject::traceMessage(ZKNameRef report, ZKHandlerKind kind, ZKNameRef name)
{
    // Watching is off while the report is sent, since the handler of the report would otherwise be
    // reported too, and so on without end.
    ZKScopedValue quiet(gZKMessages.watchMessages, false);
    // sendMessage clears the result and the watcher's handler may set it. The saved value goes
    // back afterwards, so watching does not alter what the watched script sees.
    ZKExecValue result = gZKScript.result->value();
    sendMessageWithArguments(report, {ZKStringFromNative(ZKHandlerKindGetWord(kind)).get(), name});
    gZKScript.result->store(std::move(result));
}

// Queues the report rather than sending it at once. It carries two texts, the execution errors and
// the parse errors, and the second is an empty string when there are none. Both lists are empty
// afterwards.
void ZKObject::sendErrorDialog()
{
    ZKObject* errorObject = gZKMessages.errorObject ? gZKMessages.errorObject.get() : this;
    ZKRef<ZKStringRef> parseErrors = ZKRetain(kZKEmptyString);
    if (!gZKParseErrors.isEmpty()) {
        // The object's name is added only to a list that already has entries; otherwise the name
        // alone would pass for a parse error.
        gZKParseErrors.addWithValue(ZKParseError::ObjectName, 0, 0, errorObject->formatName(ZKNameForm::LongId));
        parseErrors = gZKParseErrors.text();
        gZKParseErrors.clear();
    }

    // An object that its own handler deleted would take the report with it.
    ZKObject* recipient = gZKMessages.errorDialogRecipient ? gZKMessages.errorDialogRecipient.get() : errorObject;
    // Climbs to the nearest owner that is not being deleted. At the top the walk ends even if that
    // object is doomed.
    while (recipient->m_isDoomed && recipient->m_owner)
        recipient = recipient->m_owner;
    gZKDisplay->delayMessage(recipient, kZKNameErrorDialog, gZKExecErrors.text(), parseErrors);
    gZKExecErrors.clear();
}

void ZKObject::scheduleIdleMessage()
{
    gZKDisplay->addTimer(this, kZKNameIdle, gZKRunLoop.idleRate);
}

void ZKObject::handleTimerMessage(ZKNameRef name, ZKParameter* parameters)
{
    ZKObjectPin pin(this);
    if (!ZKNameIsEqualToCaseless(name, kZKNameIdle)) {
        sendDueMessage(*this, name, parameters);
        return;
    }

    // Idle keeps itself going: each message that succeeds schedules the next. It ends when the
    // object closes, loses its handler or the tool is not Browse, and also on an error, so that a
    // failing handler does not report again at every interval.
    bool wantsIdle = isOpen() && handles(ZKHandledMessage::Idle) && currentTool() == ZKTool::Browse;
    if (wantsIdle && sendDueMessage(*this, name, parameters) != Error)
        scheduleIdleMessage();
}

void ZKObject::handleScriptedTimerMessage(ZKNameRef name, ZKParameter* parameters, ZKStringRef statement)
{
    if (ZKNameIsEqualToCaseless(name, kZKNameIdle))
        return handleTimerMessage(name, parameters);

    ZKObjectPin pin(this);
    // Reset first, because NotHandled alone does not tell a message that nobody had a handler for
    // from one that a handler passed. Only the first kind may fall back to the statement.
    gZKMessages.handlerPassed = false;
    if (sendDueMessage(*this, name, parameters) != NotHandled || gZKMessages.handlerPassed)
        return;
    // Delivery skips private handlers, so a private one of this name has not run. Its presence
    // still keeps the statement from being executed.
    ZKHandler* handler = findHandler(ZKHandlerKind::Message, name);
    if (!handler || !handler->isPrivate())
        executeStatements(statement, parameters);
}

ZKExecStatus ZKObject::sendGetPropMessage(ZKExecutionContext& context, ZKNameRef setName, ZKNameRef key,
                                          ZKValueRef& value)
{
    ZKExecStatus status = sendPropertyMessage(*this, context, ZKHandlerKind::GetProp, setName, key, nullptr);
    // The caller's value is written only when a handler took the message and returned normally; it
    // then owns the released reference. Otherwise the value is untouched.
    if (status == Normal)
        value = gZKScript.result->copyValue().release();
    return status;
}

ZKExecStatus ZKObject::sendSetPropMessage(ZKExecutionContext& context, ZKNameRef setName, ZKNameRef key,
                                          ZKValueRef value)
{
    return sendPropertyMessage(*this, context, ZKHandlerKind::SetProp, setName, key, value);
}

void ZKObject::sendHelp()
{
    // The object is still needed after the help handlers have run, to find its stack.
    ZKObjectPin pin(this);
    sendMessage(kZKNameHelp);
    gZKCursors.cursor = gZKCursors.defaultCursor;
    getStack()->getToolCursor(true);
}

// The object is passed by its long id and the message goes to its card, not to the object itself.
// Without a card nothing is sent.
void ZKObject::sendEditScript(ZKValueRef extra)
{
    ZKParameterList parameters{formatName(ZKNameForm::LongId)};
    if (extra)
        parameters.append(extra);
    if (ZKCard* card = getCard())
        card->sendMessage(kZKNameEditScript, parameters);
}
