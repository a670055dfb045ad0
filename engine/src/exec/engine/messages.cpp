// Sending messages from scripts, and changing the message path.
#include "exec/engine/messages.h"

#include "exec/engine/time_units.h"
#include "foundation/scope_guard.h"
#include "lang/codes.h"
#include "lang/handler.h"
#include "lang/parameter.h"
#include "lang/script_state.h"
#include "object/message_state.h"
#include "runloop/display_connection.h"
#include "stack/stack.h"
#include "support/error_list.h"
#include "system/absent_services.h"
#include "system/services.h"

#include <cctype>

namespace {

// Takes a message from script text to the handler that runs it. Send and call split the text into
// a name and evaluated arguments, deliver them at once, and run the text as a statement if nobody
// handles it; a timed send puts the same pieces in the display's queue. Dispatch arrives with name
// and parameters ready and goes through ZKEngineDeliverMessage, which tries the inserted scripts
// before the receiver. The default stack, target, lock and error list are shared by all handlers,
// so changes for one delivery are scoped or put back afterwards.
constexpr uint32_t kEventTypeLength = 8;

// The name is null if it could not be created, so a user of this struct has to check the context
// for failure first.
struct SplitMessage {
    ZKRef<ZKNameRef> name;
    ZKMessageArguments arguments;
    // What is run when nobody handles the message, so that a built-in command can be sent.
    ZKRef<ZKStringRef> statement;
};

bool isSpace(ZKUniChar character)
{
    // The ASCII test has to come first: std::isspace is undefined for values beyond an unsigned
    // char. Spaces outside ASCII therefore count as ordinary characters.
    return isascii(character) && std::isspace(character);
}

// The end is exclusive. A failed copy yields the empty string, so callers need no null test.
ZKRef<ZKStringRef> substring(ZKStringRef text, uint32_t start, uint32_t end)
{
    ZKRef<ZKStringRef> piece;
    ZKStringCopySubstring(text, ZKRangeMakeMinMax(start, end), piece.out());
    return piece ? piece : ZKRetain(kZKEmptyString);
}

ZKRef<ZKStringRef> trimmed(ZKStringRef text)
{
    uint32_t start = 0;
    uint32_t end = ZKStringGetLength(text);
    while (start < end && isSpace(ZKStringGetCharAtIndex(text, start)))
        ++start;
    // Stops at start, so text made only of spaces ends up empty. For " a b " start is 1 and end is
    // 4, which keeps "a b".
    while (end > start && isSpace(ZKStringGetCharAtIndex(text, end - 1)))
        --end;
    return substring(text, start, end);
}

// A last piece whose quote is never closed is dropped.
std::vector<ZKRef<ZKStringRef>> cutAtCommas(ZKStringRef text, uint32_t start)
{
    std::vector<ZKRef<ZKStringRef>> pieces;
    const uint32_t length = ZKStringGetLength(text);
    bool inQuotes = false;
    // Runs one step past the end, where a made-up comma closes the last piece. With start 3, the
    // text go 1,"a,b" gives 1 and "a,b", as the comma at 7 is inside quotes. A start beyond the
    // length gives no pieces, but one equal to the length gives a single empty piece.
    for (uint32_t index = start; index <= length; ++index) {
        const ZKUniChar character = index < length ? ZKStringGetCharAtIndex(text, index) : ',';
        inQuotes ^= character == '"';
        // The exchange hands over the old start and moves it past this comma in one step.
        if (character == ',' && !inQuotes)
            pieces.push_back(substring(text, std::exchange(start, index + 1), index));
    }
    return pieces;
}

// An argument that does not evaluate is sent as the text itself, so plain words need no quotes.
// The error lock and the cleared failure keep that attempt from failing the send.
ZKRef<ZKValueRef> valueOrOwnText(ZKExecutionContext& context, ZKStringRef piece)
{
    ZKScopedErrorLock quiet;
    ZKRef<ZKValueRef> value;
    // The failure has to be read before the next line clears it.
    const bool evaluated = context.evalScriptExpression(piece, value) && !context.hasFailed();
    context.clearFailure();
    return evaluated ? value : ZKRetain<__ZKValue>(piece);
}

// Only what the sender wrote is run as script. A value that came from anywhere else reaches the command as data.
ZKRef<ZKStringRef> fallbackStatement(ZKExecutionContext& context, ZKNameRef name, ZKStringRef piece, ZKValueRef value)
{
    ZKRef<ZKStringRef> text;
    // The piece 5 has the value 5, so it is written into the statement as it stands. A variable x
    // that holds other text differs from its piece, and the statement reads param(1) instead,
    // which finds the value in the parameters passed along.
    const bool isOwnText = context.convertToString(value, text) &&
                           ZKStringIsEqualTo(trimmed(text), trimmed(piece), kZKStringOptionCompareExact);
    ZKRef<ZKStringRef> statement;
    ZKStringFormat(statement.out(), "%@ %@", name, isOwnText ? piece : ZKSTR("param(1)"));
    return statement;
}

// The name ends at the first space and the rest is cut at commas. With no arguments the statement
// stays the bare name.
SplitMessage ZKEngineSplitMessage(ZKExecutionContext& context, ZKStringRef text)
{
    uint32_t nameEnd = 0;
    while (nameEnd < ZKStringGetLength(text) && !isSpace(ZKStringGetCharAtIndex(text, nameEnd)))
        ++nameEnd;

    SplitMessage message;
    message.statement = substring(text, 0, nameEnd);
    if (!context.check(ZKNameCreate(message.statement, message.name.out())))
        return message;

    // Skips just the one space after the name. For a bare name this start lies beyond the end, so
    // there are no arguments.
    const auto pieces = cutAtCommas(text, nameEnd + 1);
    for (const ZKRef<ZKStringRef>& piece : pieces)
        message.arguments.push_back(valueOrOwnText(context, piece));
    // Pieces and arguments were filled in step, so one being non-empty means that the other is
    // too.
    if (!pieces.empty())
        message.statement = fallbackStatement(context, message.name, pieces.front(), message.arguments.front());
    return message;
}

void runUnhandledMessage(ZKExecutionContext& context, ZKObject& receiver, const SplitMessage& message,
                         ZKParameter* parameters)
{
    // A private handler is reported as a bad message, not run as a statement, which could
    // otherwise start a built-in command of the same name.
    const ZKHandler* handler = receiver.findHandler(ZKHandlerKind::Message, message.name);
    if (handler && handler->isPrivate())
        context.raiseError(ZKExecError::SendBadMessage, message.name);
    else if (!message.statement || !receiver.executeStatements(message.statement, parameters))
        context.raiseError(ZKExecError::HandlerCantFindHandler, message.name);
}

// "send" makes the receiver the target and its stack the default stack while it handles the message; "call" does not.
enum class Delivery : bool { Call, Send };

void ZKEngineExecSendMessage(ZKExecutionContext& context, ZKStringRef text, ZKObject* target, Delivery delivery)
{
    const bool retarget = delivery == Delivery::Send;
    ZKObject* receiver = target ? target : context.object();
    // Pinned before the split, because evaluating the arguments can already run script.
    const ZKObjectPin pin(receiver);
    const SplitMessage message = ZKEngineSplitMessage(context, text);
    // Covers a name that could not be created, which must not be sent.
    if (context.hasFailed())
        return;

    ZKParameterList parameters;
    for (const ZKRef<ZKValueRef>& argument : message.arguments)
        parameters.append(argument);

    // These scopes end with the function, so the fallback statement also runs with messages
    // unlocked and the context pushed.
    ZKScopedMessageUnlock unlocked;
    ZKScopedContextPush push(context);
    const ZKExecStatus status =
        receiver->sendMessage(message.name, parameters, {.changeDefault = retarget, .send = true, .force = true});
    if (status == ZKExecStatus::Error)
        context.raiseError(ZKExecError::SendBadMessage, message.name);
    else if (status == ZKExecStatus::NotHandled)
        runUnhandledMessage(context, *receiver, message, parameters);
}

// Gives the word that dispatch leaves in "it"; an error gives empty.
ZKStringRef dispatchOutcome(ZKExecStatus status)
{
    switch (status) {
    case ZKExecStatus::Normal:
    case ZKExecStatus::ExitHandler:
        return ZKSTR("handled");
    case ZKExecStatus::Pass:
        return ZKSTR("passed");
    case ZKExecStatus::NotHandled:
    case ZKExecStatus::NotFound:
        return ZKSTR("unhandled");
    default:
        return kZKEmptyString;
    }
}

// Takes back the lines that a failing front script left, which would otherwise lead the next error of the handler
// that goes on.
void restoreErrors(const ZKErrorList& before)
{
    if (before.isEmpty())
        gZKExecErrors.clear();
    else
        gZKExecErrors = before.saved();
}

} // namespace

// Makes the receiver's stack the default one, offers the message to the inserted scripts and, if
// they let it go on, to the receiver. The flag behind reachedPath is only ever set to true, so the
// caller has to start it at false.
ZKExecStatus ZKEngineDeliverMessage(ZKHandlerKind kind, ZKNameRef name, ZKObject& receiver, ZKParameter* parameters,
                                    bool* reachedPath)
{
    // Kept as a handle, not a pointer, because a handler could delete this stack before it is put
    // back.
    const ZKObjectHandle previousStack(gZKStacks.defaultStack);
    ZKStack* receiverStack = gZKStacks.defaultStack = receiver.getStack();

    ZKExecStatus status = ZKInsertedScriptsHandle(kind, name, parameters);
    if (ZKMessageGoesOn(status)) {
        if (reachedPath)
            *reachedPath = true;
        // Holds the dynamic path setting only while the receiver handles the message.
        ZKScopedValue dynamic(gZKMessages.dynamicPath, gZKMessages.dynamicPathCard.isValid());
        status = ZKMessageCombine(status, receiver.handleMessage(kind, name, parameters, &receiver));
    }

    // Puts back the earlier default stack only if the handlers left the receiver's in place. From
    // A, a message to an object of B ends with A again, but if a handler chose C, then C stays.
    if (gZKStacks.defaultStack == receiverStack && previousStack)
        gZKStacks.defaultStack = previousStack.getAs<ZKStack>();
    return status;
}

void ZKEngineExecSend(ZKExecutionContext& context, ZKStringRef text, ZKObject* target)
{
    ZKEngineExecSendMessage(context, text, target, Delivery::Send);
}

void ZKEngineExecCall(ZKExecutionContext& context, ZKStringRef text, ZKObject* target)
{
    ZKEngineExecSendMessage(context, text, target, Delivery::Call);
}

void ZKEngineExecSendInTime(ZKExecutionContext& context, ZKStringRef text, ZKObject* target, double delay,
                            ZKFunctionCode unit)
{
    const ZKObjectPin pin(target);
    SplitMessage message = ZKEngineSplitMessage(context, text);
    // The clock is read after the arguments are evaluated, so that work does not shorten the
    // delay. At 1000 seconds, a delay of 500 milliseconds fires at 1000.5.
    const double fireTime = ZKServicesGetCurrentTime() + ZKSecondsFromTimeUnit(delay, unit);
    // The arguments keep the values they had now, not at firing time. A failed split queues
    // nothing.
    if (!context.hasFailed() && !gZKDisplay->addMessageWithResult(target, message.name, fireTime,
                                                                  std::move(message.arguments), message.statement))
        context.raiseError(ZKExecError::SendTooManyPendingMessages, message.name);
}

void ZKEngineExecDispatch(ZKExecutionContext& context, ZKHandlerKind kind, ZKNameRef name, ZKObject* target,
                          ZKParameter* parameters)
{
    // Tested before each delivery, so a script that keeps dispatching can still be stopped.
    if (gZKDisplay->abortKey())
        return context.raiseError(ZKExecError::HandlerAborted);

    ZKObject* receiver = target ? target : context.object();
    ZKScopedTarget retarget(receiver);
    ZKScopedMessageUnlock unlocked;
    ZKScopedValue current(gZKScript.currentContext, &context);
    ZKScopedContextPush push(context);

    // Copied before delivery, as only then is it known what was there before a front script added
    // its lines.
    const ZKErrorList before = gZKExecErrors.saved();
    bool reachedPath = false;
    const ZKExecStatus status = ZKEngineDeliverMessage(kind, name, *receiver, parameters, &reachedPath);
    // Set for every status, so after an error "it" is empty, not left over from an earlier
    // command.
    context.setIt(dispatchOutcome(status));
    if (status != ZKExecStatus::Error)
        return;
    // A front script that fails leaves only an empty `it`: the dispatching handler goes on.
    if (reachedPath)
        context.raiseError(ZKExecError::DispatchBadCommand, name);
    else
        restoreErrors(before);
}

void ZKScriptingExecSendToProgram(ZKExecutionContext& context, ZKStringRef text, ZKStringRef program,
                                  ZKStringRef eventType, bool waitForReply)
{
    // An event type is either left empty or exactly 8 characters long; one of 4 is refused before
    // access is asked for.
    if (!ZKStringIsEmpty(eventType) && ZKStringGetLength(eventType) != kEventTypeLength)
        context.raiseError(ZKExecError::SendBadMessage);
    else if (context.ensureProcessAccess())
        ZKServicesSendToProgram(text, program, eventType, waitForReply);
}

void ZKEngineExecCancelMessage(ZKExecutionContext&, uint32_t id)
{
    // An id of 0 stands for no message and is ignored without an error.
    if (id != 0)
        gZKDisplay->cancelMessageById(id);
}

void ZKEngineEvalPendingMessages(ZKExecutionContext& context, ZKStringRef& result)
{
    context.check(gZKDisplay->listPendingMessages(context, result));
}

void ZKEngineExecLockMessages(ZKExecutionContext&)
{
    // A plain flag, not a count: one unlock undoes any number of locks.
    gZKMessages.lockMessages = true;
}

void ZKEngineExecUnlockMessages(ZKExecutionContext&)
{
    gZKMessages.lockMessages = false;
}
