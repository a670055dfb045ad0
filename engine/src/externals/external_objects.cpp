// What externals reach besides values: objects by weak handle, messages, properties, the context of the handler that
// called them, the wait, and the hop to the main thread.
#include "externals/external_interface.h"
#include "externals/external_values.h"
#include "externals/external_variables.h"
#include "externals/externals_globals.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "lang/chunk.h"
#include "lang/execution_context.h"
#include "lang/parameter.h"
#include "lang/parse_depth.h"
#include "lang/property_code.h"
#include "lang/script_point.h"
#include "lang/script_state.h"
#include "object/control.h"
#include "object/deletion_pool.h"
#include "object/message_state.h"
#include "object/object.h"
#include "object/object_handle.h"
#include "render/redraw.h"
#include "runloop/attention.h"
#include "runloop/display_connection.h"
#include "runloop/notifications.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/error_list.h"
#include "system/system_globals.h"

#include "platform/core/window.h"

#include <cstring>

// A counted handle on an object. The count starts at one for whoever receives the handle, and it
// keeps only this record alive. The object itself may be deleted while externals still hold the
// record, so each use has to ask the handle again whether the object is still there.
struct __ZKExternalObject {
    uint32_t references = 1;
    ZKObjectHandle handle;
};

namespace {

using enum ZKExternalError;

// The text must not be null, since strlen reads it at once; the entry points test their arguments
// before they call this. A failed conversion is not reported here: callers test the returned
// reference and answer out of memory when it holds nothing.
ZKRef<ZKStringRef> fromUTF8(const char* text)
{
    ZKRef<ZKStringRef> result;
    ZKStringCreateWithUTF8({text, strlen(text)}, result.out());
    return result;
}

// Only two statuses count as failures for an external. The others, such as Pass or NotHandled,
// come out as no error, so a caller that has to tell them apart must look at the status itself, as
// the dispatch does.
uint32_t statusOutcome(ZKExecStatus status)
{
    if (status == ZKExecStatus::Error)
        return kZKExternalErrorScriptError;
    return status == ZKExecStatus::ExitToTop ? kZKExternalErrorScriptExited : kZKExternalErrorNone;
}

// Scripts that externals run see the handler that called them, or the default card when none is running.
template <typename Action>
uint32_t inCallerContext(Action action)
{
    // The action works on the caller's own context, not on a copy, so what it changes there
    // besides the status stays changed once the external goes on.
    if (ZKExecutionContext* caller = ZKExternalCallContext()) {
        const ZKExecStatus before = caller->status();
        action(*caller);
        const ZKExecStatus after = caller->status();
        // The failure goes to the external as an outcome code, and the handler that called it gets
        // its former status back. Without this, an error or exit in the external's script would
        // also stop the calling handler, even if the external dealt with it.
        caller->setStatus(before);
        return statusOutcome(after);
    }
    // Without a default stack the context has a null object, and the action still runs. This
    // context is a local one, so no status has to be put back.
    ZKStack* stack = gZKStacks.defaultStack;
    ZKExecutionContext context(stack ? static_cast<ZKObject*>(stack->currentCard()) : nullptr);
    action(context);
    return statusOutcome(context.status());
}

// Wraps the object in a new handle and writes it to the result, which the external then has to
// release. A null object gets no handle and so ends in the same code as a failed allocation; the
// result is left unwritten in both cases.
uint32_t objectHandle(ZKObject* object, void* result)
{
    ZKExternalObjectRef handle = ZKExternalObjectCreate(object);
    if (!handle)
        return kZKExternalErrorOutOfMemory;
    *static_cast<ZKExternalObjectRef*>(result) = handle;
    return kZKExternalErrorNone;
}

// Answers one of the four delimiters as text in the form the options ask for. The external gets
// memory that belongs to the shared holder, so it has to copy the text if it needs it past the
// next query, even a query for a different delimiter.
uint32_t delimiter(ZKStringRef text, uint32_t options, void* result)
{
    ZKExternalValueOptions decoded = ZKExternalValueOptions::decode(options);
    // A delimiter asked for as a binary string comes as a C string, as the C string kind gives it.
    if (decoded.kind == kZKExternalValueKindBinaryString)
        decoded.kind = kZKExternalValueKindCString;
    // The answer lives in the handle's buffer until the next delimiter query.
    ZKVariableRef& holder = gZKExternals.delimiter;
    // The holder owns one reference to the previous answer, which has to be given up before the
    // pointer is overwritten or that handle would leak.
    if (holder)
        holder->release();
    holder = ZKExternalValueHandleCreate(text, ZKExternalHandleLife::Temporary);
    // The kind is judged only after the holder was replaced, so a query refused for its kind still
    // ends the life of the previous answer.
    switch (decoded.kind) {
    case kZKExternalValueKindCString:
    case kZKExternalValueKindUTF8String:
    case kZKExternalValueKindUTF8CString:
    case kZKExternalValueKindUTF16String:
    case kZKExternalValueKindUTF16CString:
    case kZKExternalValueKindCharacter:
        // A true answer from the conversion means failure, hence the order of the two codes.
        return ZKExternalValueToC(holder, decoded, result) ? kZKExternalErrorOutOfMemory : kZKExternalErrorNone;
    default:
        return kZKExternalErrorBadValueKind;
    }
}

// Null stands both for a missing handle and for an object that is gone. Callers that answer these
// with different codes test the handle first, so that null from here can only mean a deleted
// object.
ZKObject* liveObject(ZKExternalObjectRef object)
{
    return object ? object->handle.get() : nullptr;
}

// A property keyword, alone: the whole text must be that one word.
std::optional<ZKPropertyCode> propertyCode(ZKStringRef name)
{
    // Taking a keyword may leave text behind it. A keyword followed by anything else therefore
    // yields no code, and accessProperty goes on to treat the whole text as the name of a custom
    // property.
    ZKScriptPoint point(name);
    std::optional<ZKPropertyCode> code = point.take<ZKPropertyCode>();
    return point.atLineEnd() ? code : std::nullopt;
}

// The checked arguments of one property access. The object is a plain pointer that nothing here
// keeps alive, while the name and key are owned. The key stays null when the external gave none,
// and accessProperty relies on that.
struct PropertyAccess {
    ZKObject* object;
    ZKRef<ZKStringRef> name;
    ZKRef<ZKNameRef> key;
};

// The checks shared by get and set, each with its own code. The value handle is only tested here
// and not kept. The access is complete only when the answer is no error; after a failure it may be
// partly filled.
uint32_t prepareAccess(ZKExternalObjectRef handle, const char* property, const char* key, ZKVariableRef value,
                       PropertyAccess& access)
{
    if (!handle)
        return kZKExternalErrorNoObject;
    if (!property)
        return kZKExternalErrorNoProperty;
    if (!value)
        return kZKExternalErrorNoValueHandle;
    // The handle is known to be there by now, so null means that the object was deleted.
    access.object = liveObject(handle);
    if (!access.object)
        return kZKExternalErrorObjectDeleted;
    access.name = fromUTF8(property);
    if (!access.name)
        return kZKExternalErrorOutOfMemory;
    if (key) {
        ZKRef<ZKStringRef> keyText = fromUTF8(key);
        if (!keyText || !ZKNameCreate(keyText, access.key.out()))
            return kZKExternalErrorOutOfMemory;
    }
    return kZKExternalErrorNone;
}

enum class Access : bool { Get, Set };

// A name that is no property keyword is a custom property: with a key, of the set of that name.
bool accessProperty(ZKExecutionContext& context, PropertyAccess& access, Access kind, ZKExecValue& value)
{
    // Keywords are tried first, with or without a key, so a custom property or set whose name is a
    // property keyword is not reached from here. For a keyword the key is handed on to the
    // built-in property.
    const bool setting = kind == Access::Set;
    if (const std::optional<ZKPropertyCode> code = propertyCode(access.name)) {
        return setting ? access.object->setProperty(context, 0, *code, access.key, ZKPropertyForm::Plain, value)
                       : access.object->getProperty(context, 0, *code, access.key, ZKPropertyForm::Plain, value);
    }
    ZKRef<ZKNameRef> name;
    if (!ZKNameCreate(access.name, name.out()))
        return false;
    // The key moves the name from property to set. With property "prefs" and key "size", the set
    // is "prefs" and the property "size"; with "prefs" and no key, the set is null and the
    // property is "prefs".
    ZKNameRef setName = access.key ? name.get() : nullptr;
    ZKNameRef propertyName = access.key ? access.key.get() : name.get();
    return setting ? access.object->setCustomProperty(context, setName, propertyName, nullptr, value)
                   : access.object->getCustomProperty(context, setName, propertyName, nullptr, value);
}

// Inserted scripts get the message before the receiver does, and the receiver gets it only if
// their status lets it go on. The two statuses are then combined into one. The pin has to span
// both steps, because the receiver is still used after the inserted scripts have run.
ZKExecStatus deliverMessage(ZKObject& receiver, ZKHandlerKind kind, ZKNameRef name, ZKParameter* parameters)
{
    ZKObjectPin pin(&receiver);
    ZKScopedTarget target(&receiver);
    ZKExecStatus status = ZKInsertedScriptsHandle(kind, name, parameters);
    if (ZKMessageGoesOn(status))
        status = ZKMessageCombine(status, receiver.handleMessage(kind, name, parameters, &receiver));
    return status;
}

// Translates the engine's status into the external's codes. The external may pass null when it
// does not care about the outcome.
void writeDispatchStatus(ZKExecStatus status, uint32_t* out)
{
    if (!out)
        return;
    switch (status) {
    case ZKExecStatus::Error:
        *out = kZKExternalDispatchError;
        break;
    // A handler can end normally while an exit to top is pending; the flag tells this apart from a
    // message that was simply handled.
    case ZKExecStatus::Normal:
        *out = gZKAttention.exitToTop ? kZKExternalDispatchExit : kZKExternalDispatchHandled;
        break;
    case ZKExecStatus::Pass:
        *out = kZKExternalDispatchPassed;
        break;
    case ZKExecStatus::NotHandled:
        *out = kZKExternalDispatchNotHandled;
        break;
    // A status without a case of its own leaves the external's variable as it was, so the external
    // should give it a starting value before the call.
    default:
        break;
    }
}

} // namespace

ZKExternalObjectRef ZKExternalObjectCreate(ZKObject* object)
{
    // The object handle is taken before anything is allocated, so there is nothing to free when
    // there is no object.
    ZKObjectHandle handle(object);
    if (!handle)
        return nullptr;
    auto* external = new __ZKExternalObject;
    external->handle = std::move(handle);
    return external;
}

// Either calls the callback at once on the calling thread or pushes it as a notification, waited
// for or not. The options decide which, and also which of two signatures the callback must have:
// with the takes-cancel option it receives a second argument.
uint32_t ZKExternalRunOnMainThread(void* callback, void* context, uint32_t options)
{
    if (!callback)
        return kZKExternalErrorNoValue;
    const uint32_t now = kZKExternalRunNow | kZKExternalRunNowAlso;
    // The direct call needs one or both of the "now" options and nothing besides. RunNow together
    // with RunSafe fails this test and becomes a push that is waited for.
    if ((options & now) != 0 && (options & ~now) == 0) {
        reinterpret_cast<ZKExternalCallback>(callback)(context);
        return kZKExternalErrorNone;
    }
    // A push needs at least one of these two options. No options at all, or only the takes-cancel
    // option, ends here.
    if ((options & (kZKExternalRunDontWait | kZKExternalRunSafe)) == 0)
        return kZKExternalErrorNotImplemented;
    // Two of the three fields are the reverse of their option. RunDontWait alone gives blocking
    // false and unsafe true; RunSafe alone gives blocking true and unsafe false.
    ZKNotifyOptions notify;
    notify.blocking = (options & kZKExternalRunDontWait) == 0;
    notify.unsafe = (options & kZKExternalRunSafe) == 0;
    notify.takesCancel = (options & kZKExternalRunTakesCancel) != 0;
    const bool takesCancel = notify.takesCancel;
    // A push that is waited for returns only once its callback ran or was dropped at shutdown, so this outlives it.
    bool ran = false;
    // Only a push that is waited for may write to this function's local variable. One that is not
    // waited for can run after the return, when that variable no longer exists, so it gets null.
    bool* ranHere = notify.blocking ? &ran : nullptr;
    const bool pushed = ZKNotifyPush(
        [callback, context, takesCancel, ranHere](bool cancelled) {
            // A cancellable callback is called even when the notification is dropped, with a flag
            // that says so, which lets it free its context. A plain callback has no way to learn
            // of this and is not called.
            if (takesCancel)
                reinterpret_cast<ZKExternalCancellableCallback>(callback)(context,
                                                                          cancelled ? kZKExternalCallbackCancelled : 0);
            else if (!cancelled)
                reinterpret_cast<ZKExternalCallback>(callback)(context);
            if (ranHere)
                *ranHere = !cancelled;
        },
        notify);
    // The caller of a waited-for hop counts on what the callback did; one dropped at shutdown did nothing.
    return pushed && (ran || !notify.blocking) ? kZKExternalErrorNone : kZKExternalErrorOutOfMemory;
}

// The older query has no options argument. The delimiters are asked for as single characters, and
// other selectors pass zero, which they do not read. The range test relies on the four delimiter
// selectors lying next to each other, with the item delimiter first and the row delimiter last.
uint32_t ZKExternalContextQueryLegacy(uint32_t selector, void* result)
{
    if (selector >= kZKExternalContextVarItemDelimiter && selector <= kZKExternalContextVarRowDelimiter)
        return ZKExternalContextQuery(selector, kZKExternalValueKindCharacter, result);
    return ZKExternalContextQuery(selector, 0, result);
}

// The selector decides what the result must point to: an object handle, a variable handle, a bool,
// or whatever the options ask for in the case of a delimiter. Nothing here can check that the
// external passed the matching type.
uint32_t ZKExternalContextQuery(uint32_t selector, uint32_t options, void* result)
{
    if (!result)
        return kZKExternalErrorNoValue;
    // Outside a handler call the settings and delimiters come from a default context, so these
    // queries still have an answer.
    ZKExecutionContext fallback;
    ZKExecutionContext* caller = ZKExternalCallContext();
    ZKExecutionContext& context = caller ? *caller : fallback;
    ZKStack* stack = gZKStacks.defaultStack;
    switch (selector) {
    case kZKExternalContextVarMe:
        return objectHandle(context.object(), result);
    case kZKExternalContextVarTarget:
        return objectHandle(gZKMessages.target, result);
    // The handle for the result is made on the first query and shared by later ones, unlike the
    // object selectors, which make a new handle each time. If there is no result, null is written
    // and the query still succeeds.
    case kZKExternalContextVarResult:
        if (!gZKExternals.result && gZKScript.result)
            gZKExternals.result = ZKExternalReferenceHandleCreate(*gZKScript.result);
        *static_cast<ZKVariableRef*>(result) = gZKExternals.result;
        return kZKExternalErrorNone;
    // Hands out the stored handle as it is; it is not created here on demand.
    case kZKExternalContextVarIt:
        *static_cast<ZKVariableRef*>(result) = gZKExternals.it;
        return kZKExternalErrorNone;
    case kZKExternalContextVarCaseSensitive:
        *static_cast<bool*>(result) = context.caseSensitive();
        return kZKExternalErrorNone;
    case kZKExternalContextVarConvertOctals:
        *static_cast<bool*>(result) = context.convertOctals();
        return kZKExternalErrorNone;
    case kZKExternalContextVarWholeMatches:
        *static_cast<bool*>(result) = context.wholeMatches();
        return kZKExternalErrorNone;
    case kZKExternalContextVarItemDelimiter:
        return delimiter(context.itemDelimiter(), options, result);
    case kZKExternalContextVarLineDelimiter:
        return delimiter(context.lineDelimiter(), options, result);
    case kZKExternalContextVarColumnDelimiter:
        return delimiter(context.columnDelimiter(), options, result);
    case kZKExternalContextVarRowDelimiter:
        return delimiter(context.rowDelimiter(), options, result);
    case kZKExternalContextVarDefaultStack:
        // The missing stack has a code of its own and must be tested before the card is asked for.
        return stack ? objectHandle(stack, result) : kZKExternalErrorNoDefaultStack;
    case kZKExternalContextVarDefaultCard:
        return stack ? objectHandle(stack->currentCard(), result) : kZKExternalErrorNoDefaultStack;
    case kZKExternalContextVarHasLicenseCheck:
        *static_cast<bool*>(result) = true;
        return kZKExternalErrorNone;
    default:
        return kZKExternalErrorBadContextSelector;
    }
}

// Evaluates an expression where the calling handler stands and stores its value in the external's
// variable. The variable is written only on success, so after a script error it keeps its old
// value.
uint32_t ZKExternalContextEvaluate(const char* expression, uint32_t, uint32_t, uint32_t, ZKVariableRef result)
{
    if (!expression)
        return kZKExternalErrorNoValue;
    if (!result)
        return kZKExternalErrorNoVariable;
    ZKRef<ZKStringRef> text = fromUTF8(expression);
    if (!text)
        return kZKExternalErrorOutOfMemory;
    ZKRef<ZKValueRef> value;
    // A failed evaluation is turned into the Error status, because inCallerContext derives its
    // outcome from the status alone.
    const uint32_t outcome = inCallerContext([&](ZKExecutionContext& context) {
        if (!context.evalScriptExpression(text, value.out()))
            context.setStatus(ZKExecStatus::Error);
    });
    // An evaluation that succeeds without giving a value stores the empty string, so the variable
    // does not keep stale contents.
    if (outcome == kZKExternalErrorNone && !result->setValue(value ? value.get() : kZKEmptyString))
        return kZKExternalErrorOutOfMemory;
    return outcome;
}

uint32_t ZKExternalContextExecute(const char* statements, uint32_t, uint32_t, uint32_t)
{
    if (!statements)
        return kZKExternalErrorNoValue;
    ZKRef<ZKStringRef> text = fromUTF8(statements);
    if (!text)
        return kZKExternalErrorOutOfMemory;
    // Unlike an evaluation, doScript gives no answer that is looked at here; failure shows only in
    // the status it leaves in the context.
    return inCallerContext([&](ZKExecutionContext& context) { context.doScript(text, context.position()); });
}

// Turns the text of a chunk expression into an object handle. Text that does not parse and text
// that parses but finds no object are answered with different codes.
uint32_t ZKExternalObjectResolve(const char* chunk, ZKExternalObjectRef* result)
{
    if (!chunk)
        return kZKExternalErrorNoChunk;
    // With nowhere to put a handle the chunk is not even parsed, so success here does not say that
    // the object exists.
    if (!result)
        return kZKExternalErrorNone;
    ZKRef<ZKStringRef> text = fromUTF8(chunk);
    if (!text)
        return kZKExternalErrorOutOfMemory;
    ZKExecutionContext fallback;
    ZKExecutionContext* caller = ZKExternalCallContext();
    // This is a copy of the caller's context, so a failed lookup leaves no status behind in the
    // running handler.
    ZKExecutionContext context = caller ? *caller : fallback;
    ZKScopedParseDepth depth(ZKScopedParseDepth::Kind::Expression);
    ZKScopedErrorLock quiet;
    ZKChunk parsed;
    ZKScriptPoint point(context, text);
    // The chunk has to take up the whole text; words left over after a valid chunk make it a bad
    // one.
    if (!parsed.parse(point, ZKThePrefix::Absent) || !point.atLineEnd())
        return kZKExternalErrorBadChunk;
    ZKObjectReference reference;
    if (!parsed.getObject(context, reference, ZKChunkSources::ReadAsObjects) || !reference.object)
        return kZKExternalErrorNoSuchObject;
    return objectHandle(reference.object, result);
}

// A deleted object is an answer and not an error: the result becomes false and the code is still
// no error. Only a null handle is refused.
uint32_t ZKExternalObjectExists(ZKExternalObjectRef object, bool* result)
{
    if (!object)
        return kZKExternalErrorNoObject;
    if (result)
        *result = liveObject(object) != nullptr;
    return kZKExternalErrorNone;
}

uint32_t ZKExternalObjectRetain(ZKExternalObjectRef object)
{
    if (!object)
        return kZKExternalErrorNoObject;
    // The count is a plain integer without a lock, so retains and releases of one handle must not
    // run at the same time on different threads.
    ++object->references;
    return kZKExternalErrorNone;
}

// Gives up one reference. A handle that was created and retained once has a count of 2: the first
// release leaves 1, the second reaches 0 and deletes the record. The pointer must not be used
// after that. The engine object is not deleted by this.
uint32_t ZKExternalObjectRelease(ZKExternalObjectRef object)
{
    if (!object)
        return kZKExternalErrorNoObject;
    if (--object->references == 0)
        delete object;
    return kZKExternalErrorNone;
}

// Sends a message or function call to the object. The return code covers only whether the call
// could be made; an error inside the handler is reported through the status, so an external has to
// look at both.
uint32_t ZKExternalObjectDispatch(ZKExternalObjectRef object, uint32_t type, const char* message,
                                  ZKVariableRef* arguments, uint32_t count, uint32_t* status)
{
    if (!object)
        return kZKExternalErrorNoObject;
    if (!message)
        return kZKExternalErrorNoMessage;
    // A null array is fine as long as the count is zero.
    if (count > 0 && !arguments)
        return kZKExternalErrorNoArguments;
    ZKObject* receiver = liveObject(object);
    if (!receiver)
        return kZKExternalErrorObjectDeleted;
    // The values are read from the handles before any script runs. A null entry becomes an empty
    // parameter, so the arguments after it keep their positions.
    ZKParameterList parameters;
    for (uint32_t i = 0; i < count; ++i)
        parameters.append(arguments[i] ? arguments[i]->getValue() : kZKEmptyString);
    ZKRef<ZKStringRef> text = fromUTF8(message);
    ZKRef<ZKNameRef> name;
    if (!text || !ZKNameCreate(text, name.out()))
        return kZKExternalErrorOutOfMemory;
    // Zero means a message; every other type is taken as a function call.
    const ZKHandlerKind kind = type == 0 ? ZKHandlerKind::Message : ZKHandlerKind::Function;
    writeDispatchStatus(deliverMessage(*receiver, kind, name, parameters), status);
    return kZKExternalErrorNone;
}

uint32_t ZKExternalObjectGet(ZKExternalObjectRef object, uint32_t, const char* property, const char* key,
                             ZKVariableRef value)
{
    PropertyAccess access;
    if (const uint32_t error = prepareAccess(object, property, key, value, access))
        return error;
    // The access runs in a fresh context on the object itself, so its status does not touch the
    // handler that called the external.
    ZKExecutionContext context(access.object);
    ZKExecValue result;
    if (!accessProperty(context, access, Access::Get, result))
        context.setStatus(ZKExecStatus::Error);
    // The access can fail by its answer or by the status it sets. Folding the first into the
    // second leaves one place to test, and the external's variable stays unwritten after a
    // failure.
    if (const uint32_t outcome = statusOutcome(context.status()))
        return outcome;
    ZKRef<ZKValueRef> boxed = result.copyValue();
    return boxed && value->setValue(boxed) ? kZKExternalErrorNone : kZKExternalErrorOutOfMemory;
}

// Mirrors the get: the same checks and a context of its own, but the value travels from the
// external's variable into the object. The variable itself is not written.
uint32_t ZKExternalObjectSet(ZKExternalObjectRef object, uint32_t, const char* property, const char* key,
                             ZKVariableRef value)
{
    PropertyAccess access;
    if (const uint32_t error = prepareAccess(object, property, key, value, access))
        return error;
    ZKExecutionContext context(access.object);
    ZKExecValue given(value->getValue());
    if (!accessProperty(context, access, Access::Set, given))
        context.setStatus(ZKExecStatus::Error);
    return statusOutcome(context.status());
}

uint32_t ZKExternalObjectUpdate(ZKExternalObjectRef object, uint32_t options, const int32_t* rectangle)
{
    if (!object)
        return kZKExternalErrorNoObject;
    ZKObject* target = liveObject(object);
    if (!target)
        return kZKExternalErrorObjectDeleted;
    // Objects that are not controls have no area to redraw here, so the request succeeds without
    // effect.
    if (!target->isControl())
        return kZKExternalErrorNone;
    auto* control = static_cast<ZKControl*>(target);
    // The rectangle counts only when the option announces it and the pointer is there; otherwise
    // the whole control is redrawn.
    if ((options & kZKExternalUpdateRect) == 0 || !rectangle) {
        control->invalidateAll();
        return kZKExternalErrorNone;
    }
    // The rectangle holds left, top, right and bottom, measured from the control's top left
    // corner. For a control at 100, 50 and a rectangle of 10, 20, 40, 60, the redrawn area starts
    // at 110, 70 and is 30 wide and 40 high.
    const ZKRectangle bounds = control->rect();
    const int32_t left = bounds.x + rectangle[0];
    const int32_t top = bounds.y + rectangle[1];
    control->invalidateRect(ZKRectangleMake(left, top, rectangle[2] - rectangle[0], rectangle[3] - rectangle[1]));
    return kZKExternalErrorNone;
}

// Waits once, for a limited time. A wait that ran out and one that was ended by an event or a
// break give the same code, so an external has to test its own condition and call again until it
// holds. Without a display it returns at once.
uint32_t ZKExternalWaitRun(void*, uint32_t options)
{
    constexpr double kLongestWait = 60;
    if (gZKDisplay) {
        ZKWaitOptions wait;
        wait.dispatch = (options & kZKExternalWaitDispatch) != 0;
        wait.anyEvent = true;
        // An external that waits without dispatch waits for its own dialog, which has to answer the user.
        wait.otherWindowsInput = true;
        // A quit or an abort ends the script that waits here, and so ends its wait: it would never be broken.
        if (gZKDisplay->wait(kLongestWait, wait))
            return kZKExternalErrorScriptExited;
    }
    return kZKExternalErrorNone;
}

// Wakes the wait so that the external's loop can test its condition again. It does nothing without
// a display.
uint32_t ZKExternalWaitBreak(void*, uint32_t)
{
    if (gZKDisplay)
        gZKDisplay->pingWait();
    return kZKExternalErrorNone;
}

namespace {

// The default stack's window while a display is open.
ZKPlatformWindow* ZKExternalDefaultWindow()
{
    // The stack may have no window of its own yet, so callers test the result even when there is a
    // default stack.
    ZKStack* stack = gZKStacks.defaultStack;
    if (gZKSystem.noUserInterface || !stack)
        return nullptr;
    return stack->window();
}

// Fills in both the window and its container, whichever of the two view queries was made. The
// record is not touched when there is no window.
uint32_t ZKExternalQueryView(ZKExternalView& view)
{
    ZKPlatformWindow* window = ZKExternalDefaultWindow();
    if (!window)
        return kZKExternalErrorBadQuery;
    view.window = ZKPlatformGetWindowId(window);
    view.container = ZKPlatformGetWindowContainer(window);
    return kZKExternalErrorNone;
}

// The window is tested before the record, so without one the answer is a bad query even if the
// view is missing too. A presentation that the platform refuses gets that same code.
uint32_t ZKExternalPresentModalView(const ZKExternalModalView& modal)
{
    ZKPlatformWindow* window = ZKExternalDefaultWindow();
    if (!window)
        return kZKExternalErrorBadQuery;
    if (!modal.view)
        return kZKExternalErrorNoValue;
    return ZKPlatformPresentModalView(window, modal.view) ? kZKExternalErrorNone : kZKExternalErrorBadQuery;
}

// Whether a display is open and the record names a view.
uint32_t ZKExternalCheckModalView(const ZKExternalModalView& modal)
{
    if (gZKSystem.noUserInterface)
        return kZKExternalErrorBadQuery;
    return modal.view ? kZKExternalErrorNone : kZKExternalErrorNoValue;
}

// Dismissing needs no default stack, only an open display, so a view can still be taken down after
// the stack it was presented over has gone. No error means the request was handed on.
uint32_t ZKExternalDismissModalView(const ZKExternalModalView& modal)
{
    const uint32_t error = ZKExternalCheckModalView(modal);
    if (error == kZKExternalErrorNone)
        ZKPlatformDismissModalView(modal.view);
    return error;
}

// The presented field is written only when the checks pass; after an error it holds what the
// external put there.
uint32_t ZKExternalQueryModalView(ZKExternalModalView& modal)
{
    const uint32_t error = ZKExternalCheckModalView(modal);
    if (error == kZKExternalErrorNone)
        modal.presented = ZKPlatformIsModalViewPresented(modal.view);
    return error;
}

} // namespace

uint32_t ZKExternalQueryInterface(uint32_t query, void* result)
{
    if (!result)
        return kZKExternalErrorNoValue;
    // The query fixes the type behind the result pointer: a double for the scale, a view record
    // for the view queries, and a modal view record for the rest.
    switch (query) {
    // The answer is the inverse of the ratio: a ratio of 2 gives 0.5. A ratio of zero or less
    // gives 1.0, which avoids dividing by zero.
    case kZKExternalInterfaceQueryViewScale: {
        // Card pixels per point of the toolkit, which places an external's views. The toolkit itself maps its points
        // onto the screen's pixels, so a screen of two pixels to the point changes nothing here: only the engine's
        // own pixel scale, against the system's, does.
        const double ratio = ZKRedrawGetPixelScaleRatio();
        *static_cast<double*>(result) = ratio > 0 ? 1.0 / ratio : 1.0;
        return kZKExternalErrorNone;
    }
    case kZKExternalInterfaceQueryView:
    case kZKExternalInterfaceQueryViewController:
        return ZKExternalQueryView(*static_cast<ZKExternalView*>(result));
    case kZKExternalInterfacePresentModalView:
        return ZKExternalPresentModalView(*static_cast<ZKExternalModalView*>(result));
    case kZKExternalInterfaceDismissModalView:
        return ZKExternalDismissModalView(*static_cast<const ZKExternalModalView*>(result));
    case kZKExternalInterfaceQueryModalView:
        return ZKExternalQueryModalView(*static_cast<ZKExternalModalView*>(result));
    default:
        return kZKExternalErrorBadQuery;
    }
}
