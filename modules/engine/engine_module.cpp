// "com.vexel.engine": how builder-language code reaches the objects and scripts of the stack world.
#include "modules/engine/engine_module.h"

#include "modules/engine/engine_functions.h"

#include "exec/engine/messages.h"
#include "exec/extension/extensions.h"
#include "foundation/array.h"
#include "foundation/error.h"
#include "foundation/hash.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/proper_list.h"
#include "foundation/string.h"
#include "foundation/type_info.h"
#include "lang/chunk.h"
#include "lang/exec_status.h"
#include "lang/execution_context.h"
#include "lang/handler_kind.h"
#include "lang/keywords.h"
#include "lang/parameter.h"
#include "lang/property_code.h"
#include "lang/script_point.h"
#include "lang/script_state.h"
#include "lang/variable.h"
#include "modules/engine/script_access_lock.h"
#include "object/dispatch.h"
#include "object/message_state.h"
#include "object/object.h"
#include "object/object_handle.h"
#include "object/object_visitor.h"
#include "render/redraw.h"
#include "runloop/display_connection.h"
#include "runloop/event_queue.h"
#include "runloop/notifications.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/error_list.h"
#include "support/global.h"
#include "support/paths.h"
#include "support/text_bridge.h"

#include <optional>

namespace {

// Wraps engine objects as script object values: custom values whose extra bytes point to a heap
// ScriptObject, which pairs an object handle with a part number. Exported functions that act on
// such a value get the object through liveObject, which throws if it is gone, and pass it to the
// ZKEngine functions for properties and messages. Those run in an execution context on the default
// stack. Log lines gather in gEngine and reach the current card in one later callback. The types
// in gEngine exist only between ZKEngineModuleInitialize and ZKEngineModuleFinalize.
struct ScriptObject {
    ZKObjectHandle object;
    uint32_t part = 0;
};

struct EngineModuleState {
    // The module owns these three types and releases them in ZKEngineModuleFinalize.
    ZKTypeInfoRef scriptObjectType = nullptr;
    ZKTypeInfoRef doesNotExist = nullptr;
    ZKTypeInfoRef noContext = nullptr;
    // Set by ZKEngineSendToObject when it succeeds; a send that fails leaves the earlier answer.
    bool messageHandled = false;
    // UTF-8 lines joined by line feeds, waiting for flushLog.
    std::string log;
    // True while a flushLog callback is queued, so that lines logged together share one.
    bool logPending = false;
};
ZK_GLOBAL EngineModuleState gEngine;

// Answers a reference to the stored pointer so that ZKEngineScriptObjectCreate can fill it in. The
// type is not checked here: the value must already be known to be a script object.
ScriptObject*& payload(ZKValueRef value)
{
    return *static_cast<ScriptObject**>(ZKValueGetExtraBytesPtr(value));
}

void destroyScriptObject(ZKValueRef value)
{
    delete payload(value);
}

// The handle and part are not changed after creation, so a copy can be the same value. With
// release set, the caller's reference becomes the result's; otherwise a new one is taken.
bool copyScriptObject(ZKValueRef value, bool release, ZKValueRef& result)
{
    result = release ? value : ZKValueRetain(value);
    return true;
}

// Compares what the values refer to, so two values made separately for the same object and part
// are equal.
bool scriptObjectsEqual(ZKValueRef left, ZKValueRef right)
{
    const ScriptObject& a = *payload(left);
    const ScriptObject& b = *payload(right);
    return a.object.get() == b.object.get() && a.part == b.part;
}

// Mixes the same two things that scriptObjectsEqual compares, as equal values must have equal
// hashes.
ZKHash scriptObjectHash(ZKValueRef value)
{
    return ZKHashPointer(payload(value)->object.get()) ^ ZKHashBytes(&payload(value)->part, sizeof(uint32_t));
}

// The object of a script object that still exists, or null with the error thrown.
ZKObject* liveObject(ZKValueRef value)
{
    // A null value, a value of another type and an object that is gone all end in the same error.
    // The type is tested before payload, which would misread the bytes of another type.
    ZKObject* object =
        value && ZKValueGetTypeInfo(value) == gEngine.scriptObjectType ? payload(value)->object.get() : nullptr;
    if (!object)
        ZKErrorCreateAndThrow(gEngine.doesNotExist, nullptr);
    return object;
}

// Callers return its result as their own failure.
bool throwScriptError()
{
    return ZKErrorThrowGeneric(ZKSTR("script error"));
}

bool failed(const ZKExecutionContext& context)
{
    return context.hasFailed();
}

// The arguments as parameters of a message, each turned into a script value.
bool parametersOf(ZKExecutionContext& context, ZKProperListRef arguments, ZKParameterList& parameters)
{
    // A null list means a message without arguments.
    if (!arguments)
        return true;
    for (ZKValueRef element : ZKProperListElements(arguments)) {
        // The conversion may put another value in this reference, so it works on one of its own
        // and not on the list's.
        ZKRef<ZKValueRef> value = ZKRef<ZKValueRef>::retain(element);
        if (!ZKEngineConvertValueFromExtension(context, value))
            return false;
        parameters.append().setValue(value);
    }
    return true;
}

void flushLog(void*, ZKCallbackDelivery)
{
    // Cleared before anything else, so that a line logged while "logChanged" is handled queues a
    // new flush, and an early return below does not block later ones.
    gEngine.logPending = false;
    std::string text = std::move(gEngine.log);
    // A string that was moved from has no specified content, so it is emptied explicitly.
    gEngine.log.clear();
    ZKStack* stack = gZKStacks.defaultStack;
    ZKCard* card = stack ? stack->currentCard() : nullptr;
    ZKRef<ZKStringRef> message;
    // The buffer holds UTF-8: what is logged may be any text.
    if (!card || !ZKStringCreateWithUTF8(text, message.out()))
        return;
    card->sendMessageWithArgument(ZKNAME("logChanged"), reinterpret_cast<ZKValueRef>(message.get()));
}

// Adds a line and makes sure a flush is coming. Logging "a" and then "b" before the queue runs
// sends one "logChanged" with both, parted by a line feed.
void appendToLog(ZKStringRef line)
{
    ZKBlockPtr<char> chars;
    if (!ZKStringConvertToUTF8String(line, chars.out()))
        return;
    if (!gEngine.log.empty())
        gEngine.log += '\n';
    gEngine.log += chars.get();
    // exchange sets the flag and answers its old value, so only the first line since the last
    // flush posts the callback.
    if (!std::exchange(gEngine.logPending, true))
        ZKEventQueuePostCallback(flushLog, nullptr);
}

} // namespace

bool ZKEngineModuleInitialize()
{
    // Static, so the table outlives this call for as long as the type may use it.
    static const ZKCustomTypeCallbacks kCallbacks = {
        .destroy = destroyScriptObject,
        .copy = copyScriptObject,
        .equal = scriptObjectsEqual,
        .hash = scriptObjectHash,
        // A script object has no description.
        .describe = [](ZKValueRef, ZKStringRef&) { return false; },
    };
    if (!ZKNamedErrorTypeInfoCreate(ZKNAME("com.vexel.engine.ScriptObjectDoesNotExistError"), ZKNAME("engine"),
                                    ZKSTR("object does not exist"), gEngine.doesNotExist) ||
        !ZKNamedErrorTypeInfoCreate(ZKNAME("com.vexel.engine.ScriptObjectNoContextError"), ZKNAME("engine"),
                                    ZKSTR("script access not allowed"), gEngine.noContext) ||
        !ZKNamedCustomTypeInfoCreate(ZKNAME("com.vexel.engine.ScriptObject"), kZKNullTypeInfo, &kCallbacks,
                                     gEngine.scriptObjectType))
        return false;
    // Published only once all three types exist. The variable borrows the reference that gEngine
    // owns.
    kZKEngineScriptObjectTypeInfo = gEngine.scriptObjectType;
    return true;
}

void ZKEngineModuleFinalize()
{
    // Cleared before the types are released, so the borrowed variable does not point to a released
    // type.
    kZKEngineScriptObjectTypeInfo = nullptr;
    gEngine.log.clear();
    // Each field becomes null as its type is released, so none is left dangling.
    for (ZKTypeInfoRef* type : {&gEngine.scriptObjectType, &gEngine.doesNotExist, &gEngine.noContext})
        ZKValueRelease(reinterpret_cast<ZKValueRef>(std::exchange(*type, nullptr)));
}

// The object may be null: the result is then a script object that does not exist, as for an
// unresolved reference or a missing owner.
bool ZKEngineScriptObjectCreate(ZKObject* object, uint32_t part, ZKValueRef& result)
{
    // The extra bytes have room for one pointer only; the ScriptObject itself is allocated below
    // and freed by destroyScriptObject.
    if (!ZKValueCreateCustom(gEngine.scriptObjectType, sizeof(ScriptObject*), result))
        return false;
    payload(result) = new ScriptObject{ZKObjectHandle(object), part};
    return true;
}

// A name with a property code is read as a built-in property; any other name is read as a custom
// property from the object's current set. On success the value holds a reference of its own.
bool ZKEngineGetPropertyOfObject(ZKStringRef property, ZKObject& object, uint32_t part, ZKRef<ZKValueRef>& value)
{
    ZKExecutionContext context(gZKStacks.defaultStack);
    ZKExecValue answer;
    std::optional<ZKPropertyCode> code = ZKPropertyCodeOfName(property);
    // Reading a property can run a script that deletes the object. The handle shows this
    // afterwards, and the read then counts as failed.
    ZKObjectHandle held(&object);
    // A getprop handler that fails answers false without failing this context, which is the caller's to fail.
    if (code)
        context.check(object.getProperty(context, part, *code, nullptr, ZKPropertyForm::Plain, answer));
    else
        context.check(object.getCustomProperty(context, object.getCurrentCustomPropertySetName(),
                                               ZKNameFromString(property), nullptr, answer));
    if (failed(context) || !held)
        return throwScriptError();
    value = answer.copyValue();
    // An answer that yields no value is a script error too, so success guarantees a value.
    return value || throwScriptError();
}

// Chooses between built-in and custom properties by the same rule as ZKEngineGetPropertyOfObject,
// after turning the value into a script value.
bool ZKEngineSetPropertyOfObject(ZKStringRef property, ZKObject& object, uint32_t part, ZKValueRef value)
{
    ZKExecutionContext context(gZKStacks.defaultStack);
    // Converted through a separate reference, so the caller's own is left as it was.
    ZKRef<ZKValueRef> converted = ZKRef<ZKValueRef>::retain(value);
    if (!ZKEngineConvertValueFromExtension(context, converted))
        return false;
    ZKExecValue stored(converted.get());
    std::optional<ZKPropertyCode> code = ZKPropertyCodeOfName(property);
    if (code)
        context.check(object.setProperty(context, part, *code, nullptr, ZKPropertyForm::Plain, stored));
    else
        context.check(object.setCustomProperty(context, object.getCurrentCustomPropertySetName(),
                                               ZKNameFromString(property), nullptr, stored));
    return !failed(context) || throwScriptError();
}

// Delivers the message at once and answers what it left in the script result. A status other than
// Error is a success, even if no handler took the message.
bool ZKEngineSendToObject(bool isFunction, ZKStringRef message, ZKObject& object, ZKProperListRef arguments,
                          ZKRef<ZKValueRef>& result)
{
    ZKExecutionContext context(gZKStacks.defaultStack);
    ZKParameterList parameters;
    if (!parametersOf(context, arguments, parameters))
        return false;
    // Cleared first, or a message that sets no result would answer that of an earlier one.
    gZKScript.result->clear();
    ZKRef<ZKNameRef> name = ZKNameFromString(message);
    ZKExecStatus status;
    if (isFunction) {
        // The function path delivers the message directly, so it makes the object the target
        // itself, for the length of this block.
        ZKScopedTarget target(&object);
        status = ZKEngineDeliverMessage(ZKHandlerKind::Function, name, object, parameters);
    } else {
        status = object.sendMessage(name, parameters, {.send = true});
    }
    if (status == ZKExecStatus::Error)
        return throwScriptError();
    // Only Normal counts as handled. It is set after the error check, so a failed send does not
    // touch it.
    gEngine.messageHandled = status == ZKExecStatus::Normal;
    ZKRef<ZKValueRef> answer;
    if (!gZKScript.result->isUnset())
        answer = gZKScript.result->copyValue();
    // An unset result becomes kZKNull, so a successful send has a value for the caller.
    result = answer ? std::move(answer) : ZKRef<ZKValueRef>::retain(kZKNull);
    return true;
}

// Only queues the message, so true means that it was posted, not that it was handled. If one
// argument cannot be converted, nothing is posted.
bool ZKEnginePostToObject(ZKStringRef message, ZKObject& object, ZKProperListRef arguments)
{
    ZKMessageArguments values;
    if (arguments) {
        // Needed just for the conversion, which happens now; the queued message takes the
        // converted values along.
        ZKExecutionContext context(gZKStacks.defaultStack);
        for (ZKValueRef element : ZKProperListElements(arguments)) {
            ZKRef<ZKValueRef> value = ZKRef<ZKValueRef>::retain(element);
            if (!ZKEngineConvertValueFromExtension(context, value))
                return false;
            values.push_back(std::move(value));
        }
    }
    gZKDisplay->addMessage(&object, ZKNameFromString(message), 0, std::move(values));
    return true;
}

namespace {

// The text must be an object reference and nothing more; its parse errors are not recorded.
bool resolveReference(ZKExecutionContext& context, ZKStringRef text, ZKObjectReference& result)
{
    const ZKScopedErrorLock quiet;
    ZKScriptPoint point(context, text);
    ZKChunk chunk;
    // Finding the object uses a copy of the context, apart from the one the text is parsed with.
    ZKExecutionContext apart = context;
    // Emptied first, so a failed parse leaves no object in it.
    result = {};
    // The order matters: the chunk is evaluated only once it has parsed and nothing follows it.
    // Text that starts with a good reference but goes on after it is refused by atScriptEnd.
    return chunk.parse(point, ZKThePrefix::Absent) && point.atScriptEnd() && chunk.getObject(apart, result) &&
           result.object;
}

} // namespace

// The exported functions.

ZKTypeInfoRef kZKEngineScriptObjectTypeInfo = nullptr;

// Null before ZKEngineModuleInitialize and after ZKEngineModuleFinalize.
ZK_EXPORT ZKTypeInfoRef ZKEngineScriptObjectTypeInfo()
{
    return gEngine.scriptObjectType;
}

// An unknown or malformed reference answers a script object that does not exist, not an error.
ZK_EXPORT ZKValueRef ZKEngineExecResolveScriptObject(ZKStringRef reference)
{
    if (!ZKEngineScriptAccessAllowed())
        return nullptr;
    ZKExecutionContext context(gZKStacks.defaultStack);
    ZKObjectReference found;
    ZKValueRef result = nullptr;
    bool resolved = resolveReference(context, reference, found);
    // Part 0 and a null object stand for a reference that was not resolved.
    ZKEngineScriptObjectCreate(resolved ? found.object : nullptr, resolved ? found.part : 0, result);
    return result;
}

// Asks without throwing, unlike liveObject: a value of another type simply does not exist as a
// script object.
ZK_EXPORT void ZKEngineEvalScriptObjectExists(ZKValueRef object, bool* result)
{
    *result = ZKValueGetTypeInfo(object) == gEngine.scriptObjectType && payload(object)->object;
}

ZK_EXPORT void ZKEngineEvalScriptObjectDoesNotExist(ZKValueRef object, bool* result)
{
    ZKEngineEvalScriptObjectExists(object, result);
    *result = !*result;
}

ZK_EXPORT void ZKEngineExecGetPropertyOfScriptObject(ZKStringRef property, ZKValueRef object, ZKValueRef* result)
{
    if (!ZKEngineScriptAccessAllowed())
        return void(*result = ZKValueRetain(kZKNull));
    ZKObject* target = liveObject(object);
    if (!target)
        return void(*result = ZKValueRetain(kZKNull));
    ZKRef<ZKValueRef> value;
    // Passes the reference on to the caller, who must release it.
    if (ZKEngineGetPropertyOfObject(property, *target, payload(object)->part, value))
        *result = value.release();
}

ZK_EXPORT void ZKEngineExecSetPropertyOfScriptObject(ZKValueRef value, ZKStringRef property, ZKValueRef object)
{
    // With no return value, a failure shows only as a thrown error.
    if (ZKObject* target = liveObject(object))
        ZKEngineSetPropertyOfObject(property, *target, payload(object)->part, value);
}

// The owner of an open main stack is none.
ZK_EXPORT void ZKEngineEvalOwnerOfScriptObject(ZKValueRef object, ZKValueRef* result)
{
    ZKObject* target = liveObject(object);
    if (!target)
        return;
    ZKObject* owner = target->owner();
    // The type test comes first, as the cast holds only for a stack.
    if (target->is(ZKObjectType::Stack) && gZKDispatch->isMainStack(static_cast<ZKStack*>(target)))
        owner = nullptr;
    // The owner takes over the part number of the object asked about. A null owner gives a script
    // object that does not exist, not an error.
    ZKEngineScriptObjectCreate(owner, payload(object)->part, *result);
}

ZK_EXPORT void ZKEngineEvalChildrenOfScriptObject(ZKValueRef object, ZKProperListRef* result)
{
    ZKObject* target = liveObject(object);
    if (!target)
        return;
    ZKRef<ZKProperListRef> list;
    if (!ZKProperListCreateMutable(list.out()))
        return;
    // Gathers a script object with part 0 for each object visited. Paragraphs and blocks answer
    // true without being added.
    struct Collector : ZKObjectVisitor {
        ZKProperListRef list;
        bool onObject(ZKObject& child) override
        {
            ZKRef<ZKValueRef> made;
            return ZKEngineScriptObjectCreate(&child, 0, made.out()) && ZKProperListPushElementOntoBack(list, made);
        }
        bool onParagraph(ZKParagraph&) override { return true; }
        bool onBlock(ZKBlock&) override { return true; }
    } collector;
    // Borrowed: the reference above keeps the list alive during the visit.
    collector.list = list;
    // Without recursion only direct children are visited. The result is written only if the visit
    // succeeds, so a partly filled list is not handed out.
    if (target->visitChildren({.recurse = false}, payload(object)->part, collector))
        ZKProperListCopy(list, *result);
}

// Null means failure, while kZKNull means that the message ran and left no result.
ZK_EXPORT ZKValueRef ZKEngineExecSendToScriptObjectWithArguments(bool isFunction, ZKStringRef message,
                                                                 ZKValueRef object, ZKProperListRef arguments)
{
    if (!ZKEngineScriptAccessAllowed())
        return nullptr;
    ZKObject* target = liveObject(object);
    ZKRef<ZKValueRef> result;
    // The null test must come first, as the target is dereferenced in the call.
    if (!target || !ZKEngineSendToObject(isFunction, message, *target, arguments, result))
        return nullptr;
    return result.release();
}

ZK_EXPORT ZKValueRef ZKEngineExecSendToScriptObject(bool isFunction, ZKStringRef message, ZKValueRef object)
{
    // The null list is read as no arguments.
    return ZKEngineExecSendToScriptObjectWithArguments(isFunction, message, object, nullptr);
}

ZK_EXPORT void ZKEngineExecPostToScriptObjectWithArguments(ZKStringRef message, ZKValueRef object,
                                                           ZKProperListRef arguments)
{
    if (!ZKEngineScriptAccessAllowed())
        return;
    if (ZKObject* target = liveObject(object))
        ZKEnginePostToObject(message, *target, arguments);
}

ZK_EXPORT void ZKEngineExecPostToScriptObject(ZKStringRef message, ZKValueRef object)
{
    ZKEngineExecPostToScriptObjectWithArguments(message, object, nullptr);
}

ZK_EXPORT void ZKEngineEvalMessageWasHandled(bool* result)
{
    *result = gEngine.messageHandled;
}

ZK_EXPORT void ZKEngineEvalMessageWasNotHandled(bool* result)
{
    *result = !gEngine.messageHandled;
}

ZK_EXPORT ZKValueRef ZKEngineExecExecuteScript(ZKStringRef script)
{
    if (!ZKEngineScriptAccessAllowed())
        return nullptr;
    ZKStack* stack = gZKStacks.defaultStack;
    ZKCard* card = stack ? stack->currentCard() : nullptr;
    // The statements run on the current card of the default stack, so without one there is nothing
    // to run them.
    if (!card)
        return ZKErrorThrowGeneric(ZKSTR("no default stack")), nullptr;
    // Cleared so that the answer below comes from these statements and not from an earlier
    // message.
    gZKScript.result->clear();
    bool succeeded = false;
    {
        // The screen stays locked while the statements run; the block ends the lock before a
        // failure is thrown or the result is read.
        ZKScopedScreenLock locked;
        succeeded = card->executeStatements(script);
    }
    if (!succeeded)
        return throwScriptError(), nullptr;
    ZKRef<ZKValueRef> answer =
        gZKScript.result->isUnset() ? ZKRef<ZKValueRef>::retain(kZKNull) : gZKScript.result->copyValue();
    return answer.release();
}

ZK_EXPORT void ZKEngineExecLog(ZKValueRef message)
{
    ZKRef<ZKStringRef> description;
    // A null message is logged as kZKNull. A value without a description, such as a script object,
    // adds no line.
    if (ZKValueCopyDescription(message ? message : kZKNull, description.out()))
        appendToLog(description);
}

// "%@" takes the description of the next value: "<unknown>" for one without, "<overflow>" past the last.
ZK_EXPORT void ZKEngineExecLogWithValues(ZKStringRef format, ZKProperListRef values)
{
    ZKBlockPtr<char> chars;
    if (!ZKStringConvertToUTF8String(format, chars.out()))
        return;
    std::string text;
    uint32_t next = 0;
    for (const char* at = chars.get(); *at; ++at) {
        // Any other "%" is copied as it is. Reading at[1] is fine on the last character, as it is
        // then the ending null.
        if (at[0] != '%' || at[1] != '@') {
            text += *at;
            continue;
        }
        // Steps onto the "@", and the loop's own step then passes it.
        ++at;
        // With one value described as "x", "a%@b%@" becomes "axb<overflow>".
        if (next >= ZKProperListGetLength(values)) {
            text += "<overflow>";
            continue;
        }
        ZKRef<ZKStringRef> description;
        ZKBlockPtr<char> described;
        // The index moves on even if the description fails, so the next "%@" takes the following
        // value.
        if (ZKValueCopyDescription(ZKProperListFetchElementAtIndex(values, next++), description.out()) &&
            ZKStringConvertToUTF8String(description, described.out()))
            text += described.get();
        else
            text += "<unknown>";
    }
    // A failed description may have left an error; "<unknown>" already stands for it in the text,
    // so it must not reach the caller.
    ZKErrorReset();
    ZKRef<ZKStringRef> line;
    if (ZKStringCreateWithUTF8(text, line.out()))
        appendToLog(line);
}

// Run-loop actions: a callback that runs on every turn of the engine's wait, counted by its uses.
ZK_EXPORT bool ZKEngineAddRunloopAction(void* callback, void* context, void** action)
{
    *action = gZKDisplay->addRunloopAction(reinterpret_cast<void (*)(void*)>(callback), context);
    // A null handle means the action was not added.
    return *action != nullptr;
}

ZK_EXPORT void ZKEngineRemoveRunloopAction(void* action)
{
    // Null is accepted, so the handle of a failed add can be passed here.
    if (action)
        gZKDisplay->removeRunloopAction(static_cast<ZKRunloopAction*>(action));
}

ZK_EXPORT bool ZKEngineThrowScriptError()
{
    return throwScriptError();
}

ZK_EXPORT bool ZKEngineThrowScriptObjectDoesNotExistError()
{
    return ZKErrorCreateAndThrow(gEngine.doesNotExist, nullptr);
}

ZK_EXPORT bool ZKEngineThrowScriptObjectNoContextError()
{
    return ZKErrorCreateAndThrow(gEngine.noContext, nullptr);
}

ZK_EXPORT void ZKEngineRunloopBreakWait()
{
    ZKNotifyWake();
}

ZK_EXPORT bool ZKEngineRunloopWait()
{
    // The upper limit of a single wait, so that a caller gets control back even if nothing
    // happens.
    constexpr double kLongestWait = 60;
    gZKDisplay->wait(kLongestWait, {.dispatch = true, .anyEvent = true});
    // True however the wait ended, so a caller waiting for something must test for it again.
    return true;
}

ZK_EXPORT bool ZKEngineResolveModuleResourcePath(ZKStringRef leaf, ZKStringRef* result)
{
    ZKRef<ZKStringRef> folder;
    // An empty folder counts as a failure, or the leaf would be joined to no folder at all.
    if (!ZKEngineGetExtensionResourcePath(ZKScriptGetCurrentModule(), folder.out()) || ZKStringIsEmpty(folder))
        return false;
    return ZKPathAppend(folder, leaf, *result);
}
