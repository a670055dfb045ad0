// Parsing an object's script on first use, running text that is no part of any script, and binding behaviours.
#include "foundation/scope_guard.h"
#include "foundation/string.h"
#include "lang/execution_context.h"
#include "lang/handler.h"
#include "lang/handler_list.h"
#include "lang/script_state.h"
#include "lang/variable.h"
#include "object/control.h"
#include "object/error_report.h"
#include "object/message_state.h"
#include "object/parent_script.h"
#include "object/script_access.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "support/error_list.h"
#include "support/names.h"
#include "support/text_bridge.h"
#include "system/system_globals.h"

#include <algorithm>
#include <cstdio>

namespace {

// No real chain of behaviours comes near this; one in a damaged file is cut here.
constexpr size_t kLongestBehaviorChain = 256;

// A private message handler does not count, because a message from outside cannot reach it, but a
// before or after handler of that name does. A null list hears nothing.
bool listensTo(const ZKHandlerList* handlers, ZKNameRef name)
{
    if (!handlers)
        return false;
    ZKHandler* handler = handlers->findHandler(ZKHandlerKind::Message, name);
    return (handler && !handler->isPrivate()) || handlers->hasHandler(ZKHandlerKind::Before, name) ||
           handlers->hasHandler(ZKHandlerKind::After, name);
}

// Wraps the text in a handler of that name. Null when it does not parse.
ZKHandler* parseTemporaryHandler(ZKHandlerList& handlers, ZKObject& object, const char* pattern, ZKNameRef name,
                                 ZKStringRef text)
{
    ZKRef<ZKStringRef> script;
    // The handler belongs to the list that the caller passes in, so the list has to stay alive
    // until the run is over; both callers hold it as a local.
    if (!ZKStringFormat(script.out(), pattern, text) || !handlers.parse(&object, script))
        return nullptr;
    return handlers.findHandler(ZKHandlerKind::Message, name);
}

ZKExecStatus runTemporaryHandler(ZKHandler& handler, ZKExecutionContext& context, ZKObject& target,
                                 ZKParameter* parameters)
{
    // The text may run further text, so the limit is tested before each run and reported through
    // the context that was passed in.
    if (ZKRecursionLimitIsReached()) {
        context.fail(ZKExecError::RecursionLimitRecursionLimitReached);
        return ZKExecStatus::Error;
    }
    // The target and the dialog lock are both scoped, so the caller's values return whichever way
    // the handler ends.
    ZKScopedTarget scopedTarget(&target);
    ZKScopedValue keepDebuggerOut(gZKScript.lockErrorDialogs, true);
    return handler.exec(context, parameters);
}

ZKObject* findBehavior(const ZKObject& user, const ZKParentScript& entry)
{
    ZKStack* stack = user.getStack() ? user.getStack()->findStack(entry.getStackName()) : nullptr;
    // Id 0 names the stack itself as the behaviour. The same line returns null when the user is in
    // no stack or the stack is not found, which the caller treats as a chain that ends here.
    if (!stack || entry.getObjectId() == 0)
        return stack;
    return stack->findObjectById(ZKObjectType::Button, entry.getObjectId(), ZKGroupDepth::Nested);
}

} // namespace

void ZKObject::setScriptText(ZKStringRef text)
{
    // Only the text changes. Handlers parsed from the earlier text stay until reparseScript or
    // dropHandlers is called.
    ZKStringCopy(text, m_script.out());
}

void ZKObject::dropHandlers()
{
    // The member is null before the old list is destroyed, and the message path is told only if
    // there was a list.
    if (std::exchange(m_handlers, nullptr))
        ZKMessagePathChanged();
}

bool ZKObject::parseScript(bool report)
{
    // A script that failed is not tried again for every message. reparseScript clears the mark, so
    // a direct call to it gives the script another chance.
    if (handles(ZKHandledMessage::ParseFailed))
        return false;
    if (m_handlers && !ZKStringIsEmpty(m_script) && m_owner)
        return true;
    return reparseScript(report);
}

bool ZKObject::reparseScript(bool report)
{
    // An empty script, or an object without an owner, counts as success: there is nothing to hear,
    // so the bits for frequent messages are cleared too.
    if (ZKStringIsEmpty(m_script) || !m_owner) {
        m_handledMessages = 0;
        return true;
    }

    // Idle messages still waiting were asked for by the old handlers. noteHandledMessages
    // schedules a new one if the new script wants it.
    if (gZKDisplay)
        gZKDisplay->cancelMessages(this, kZKNameIdle);
    // This clears the failure mark together with the message bits.
    m_handledMessages = 0;
    ZKMessagePathChanged();
    if (!m_handlers)
        m_handlers = std::make_unique<ZKHandlerList>();

    // The access lasts for the whole if statement and has ended by the time a failure is reported,
    // which can run other scripts.
    if (ZKScriptAccess access(*this); m_handlers->parse(this, m_script)) {
        noteHandledMessages();
        return true;
    }

    // The mark is set before the report. Should the report come back to this object, parseScript
    // returns at once instead of parsing the same text again.
    setHandles(ZKHandledMessage::ParseFailed, true);
    dropHandlers();
    if (report)
        reportParseFailure();
    return false;
}

void ZKObject::noteHandledMessages()
{
    const std::pair<ZKHandledMessage, ZKNameRef> frequentMessages[] = {
        {ZKHandledMessage::Idle, kZKNameIdle},
        {ZKHandledMessage::MouseWithin, kZKNameMouseWithin},
        {ZKHandledMessage::MouseStillDown, kZKNameMouseStillDown},
        {ZKHandledMessage::PreOpenControl, kZKNamePreOpenControl},
        {ZKHandledMessage::OpenControl, kZKNameOpenControl},
        {ZKHandledMessage::CloseControl, kZKNameCloseControl},
        {ZKHandledMessage::ResizeControl, kZKNameResizeControl},
    };
    // The bits cover the object's own handlers and leave out its behaviours, which handlesMessage
    // searches as well.
    for (auto [bit, name] : frequentMessages)
        setHandles(bit, listensTo(m_handlers.get(), name));
    if (handles(ZKHandledMessage::Idle) && isOpen())
        scheduleIdleMessage();
}

void ZKObject::reportParseFailure()
{
    uint16_t line = 0, column = 0;
    // The place is taken before the entry for the object, which has 0, 0 as its own, joins the
    // list.
    gZKParseErrors.getFirstLocation(line, column);
    gZKParseErrors.addWithValue(ZKParseError::ObjectName, 0, 0, formatName(ZKNameForm::LongId));
    // The text is fetched before the message goes out, so that it is still there for printing
    // after the list has been cleared.
    const ZKRef<ZKStringRef> errors = gZKParseErrors.text();
    ZKExecStatus status = sendMessageWithArgument(kZKNameScriptParsingError, errors);
    gZKParseErrors.clear();

    // Without a user interface nothing would show an unheard report, so it goes to standard error as a start-up
    // script's does.
    if (gZKSystem.noUserInterface && ZKMessageGoesOn(status))
        ZKObjectPrintParseError(*this, errors, line, column);
}

void ZKObjectPrintParseError(ZKObject& object, ZKStringRef errors, uint16_t line, uint16_t column)
{
    ZKPrintScriptError(errors, ZKErrorListKind::Parsing, object, line, column);
    gZKRunLoop.reportedScriptError = true;
}

ZKHandler* ZKObject::findHandler(ZKHandlerKind kind, ZKNameRef name)
{
    // This is where a script is parsed on first use. It is done without a report, so a script that
    // does not parse looks like one without the handler.
    parseScript(false);
    return m_handlers ? m_handlers->findHandler(kind, name) : nullptr;
}

// Searches the behaviours from the nearest outwards and then the object itself. It does not parse,
// so an object's own script counts only once it has handlers.
bool ZKObject::handlesMessage(ZKNameRef name) const
{
    for (auto* use = getParentScriptUse(); use && use->behavior(); use = use->getInherited()) {
        if (listensTo(use->behavior()->handlerList(), name))
            return true;
    }
    return listensTo(m_handlers.get(), name);
}

bool ZKObject::executeStatements(ZKStringRef text, ZKParameter* parameters)
{
    return runStatements(text, parameters) == ZKExecStatus::Normal;
}

ZKExecStatus ZKObject::runStatements(ZKStringRef text, ZKParameter* parameters)
{
    ZKHandlerList handlers;
    ZKHandler* handler;
    {
        // The lock covers only the parsing; errors while running are collected and cleared below.
        ZKScopedErrorLock quiet;
        handler = parseTemporaryHandler(handlers, *this, "on message\n%@\nend message\n", kZKNameMessage, text);
    }
    if (!handler)
        return ZKExecStatus::Error;

    ZKExecutionContext context(this, &handlers, handler);
    const ZKExecStatus status = runTemporaryHandler(*handler, context, *this, parameters);
    // Statements that end in any way but normally leave no errors behind for the caller's script;
    // the status is all it learns.
    if (status != ZKExecStatus::Normal)
        gZKExecErrors.clear();
    return status;
}

void ZKObject::evaluateExpression(ZKExecutionContext& context, ZKStringRef text, ZKValueRef& value)
{
    // "me" is bound to the object that a handler is parsed for, and the expression keeps the caller's "me": only
    // the target becomes this object.
    ZKObject& me = context.object() ? *context.object() : *this;
    ZKHandlerList handlers;
    if (ZKHandler* handler = parseTemporaryHandler(handlers, me, "on eval\nreturn %@\nend eval\n", kZKNameEval, text)) {
        // The copy takes over the caller's state, while the new handler list and handler stay out
        // of the caller's own context.
        ZKExecutionContext inner = context;
        inner.setHandlerList(&handlers);
        inner.setHandler(handler);
        if (runTemporaryHandler(*handler, inner, *this, nullptr) == ZKExecStatus::Normal) {
            // The caller receives a value of its own and has to release it, as it must the
            // retained message below.
            value = gZKScript.result->copyValue().release();
            return;
        }
    }
    // Reached when the text does not parse and also when it fails while running; both mark the
    // caller's context as failed.
    value = ZKValueRetain(ZKSTR("Error parsing expression\n"));
    context.fail();
}

bool ZKObject::resolveParentScript()
{
    std::vector<ZKObject*> chain;
    // A chain that cannot be resolved is blocked at the entry concerned, so the result is true in
    // that case too.
    resolveBehaviorChain(chain);
    return true;
}

// `chain` holds the objects that lead to this one.
void ZKObject::resolveBehaviorChain(std::vector<ZKObject*>& chain)
{
    ZKParentScriptUse* use = getParentScriptUse();
    // A blocked entry stays unresolved, so the search for a missing behaviour is not repeated for
    // it.
    if (!use || use->getParentScript()->isBlocked())
        return;

    // Finding the stack may load a file, and that may send messages.
    ZKObjectPin pin(this);
    ZKScopedBehaviorRun keepUse;
    ZKParentScript& entry = *use->getParentScript();
    ZKObject* behavior = findBehavior(*this, entry);
    // The object joins the chain before the test, so one that is its own behaviour is caught. If A
    // leads to B and B back to A, the chain at B is A, B; A is found in it and B's entry is
    // blocked.
    chain.push_back(this);
    if (!behavior || chain.size() > kLongestBehaviorChain || std::count(chain.begin(), chain.end(), behavior) != 0)
        return entry.block();

    entry.setObject(*behavior);
    behavior->resolveBehaviorChain(chain);
    // The behaviour's own chain is resolved first, so that there is something to inherit from it
    // by now.
    use->inherit();
}
