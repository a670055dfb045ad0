// The callbacks that old-style externals are given. They report only through their status, and never raise script
// errors. Those that use script variables work in the context of the handler call in progress.
#include "controls/field/field.h"
#include "externals/external_v0.h"
#include "externals/external_values.h"
#include "externals/xtable_text.h"
#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/scope_guard.h"
#include "foundation/string.h"
#include "lang/chunk.h"
#include "lang/execution_context.h"
#include "lang/script_point.h"
#include "lang/script_state.h"
#include "lang/variable.h"
#include "lang/variable_reference.h"
#include "object/dispatch.h"
#include "render/device_geometry.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "stack/card.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "support/error_list.h"
#include "support/secure_mode.h"
#include "system/code_modules.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// What an external reads through its status pointer. OtherOutcome comes only from runStatements,
// for an outcome that is neither normal nor an error.
enum Status : int { Succeeded = 0, Failed = 1, OtherOutcome = 2 };
enum class Encoding : uint8_t { Native, UTF8 };

bool isUTF8(Encoding encoding)
{
    return encoding == Encoding::UTF8;
}

// The result stays null for callbacks that answer through the status alone.
char* succeed(int* status, char* result = nullptr)
{
    *status = Succeeded;
    return result;
}

char* fail(int* status)
{
    *status = Failed;
    return nullptr;
}

const char* textOf(const void* argument)
{
    return static_cast<const char*>(argument);
}

ZKRef<ZKStringRef> stringOf(const void* argument, Encoding encoding)
{
    return ZKXtableMakeText(textOf(argument), isUTF8(encoding));
}

// A value as text by the default rules, as a C string for the external.
char* copyValue(ZKValueRef value, Encoding encoding)
{
    // A fresh context rather than the calling handler's, so that settings the handler has changed
    // don't alter the text. A null value reads as empty; a null answer means that the conversion
    // or the copy failed, which callers turn into a failed status.
    const ZKExecutionContext conversions;
    ZKRef<ZKStringRef> text;
    if (!conversions.convertToString(value ? value : kZKEmptyString, text.out()))
        return nullptr;
    return ZKXtableCopyText(text, isUTF8(encoding));
}

// Where a name that an external gives leads in the calling handler: a variable, or, where keys are allowed, an
// element of one ("x[k]").
bool findContainer(ZKStringRef name, bool allowKeys, ZKContainer& container)
{
    ZKExecutionContext* context = ZKExternalCallContext();
    if (!context || !name)
        return false;
    // The name is read with the script's own tokeniser. For "x[k]" the first token is x, and the
    // point then stands at the bracket, ready for parseKeys.
    ZKScriptPoint point(*context, name);
    if (!point.nextToken() || !point.tokenIsIdentifier())
        return false;
    ZKRef<ZKNameRef> word = ZKRef<ZKNameRef>::retain(point.tokenName());
    std::unique_ptr<ZKVariableReference> reference = context->findVariable(word);
    if (!reference) {
        // Only a name that the handler itself doesn't know is sought among the globals. Keys are
        // not read on this path: for such a global g, "g" is found but "g[1]" is refused, since
        // the point is not at the end of the line after the name.
        ZKVariable* global = ZKVariable::findGlobal(word);
        if (!global || !point.atLineEnd())
            return false;
        container.reset(global);
        return true;
    }
    // Where keys are not allowed, "x[k]" fails here as well, because the bracket is left unread.
    // Text after the last key is refused in the same way.
    if ((allowKeys && !reference->parseKeys(point)) || !point.atLineEnd())
        return false;
    // Evaluating the keys can fail, and the external is to learn of that from its status alone, so
    // the lock must be in place before evalContainer runs.
    ZKScopedErrorLock quiet;
    return reference->evalContainer(*context, container);
}

bool findVariable(const void* name, Encoding encoding, ZKContainer& container)
{
    // Keys in brackets are accepted only in native names. With a UTF-8 name an element is reached
    // through the separate key argument of getVariableEx and setVariableEx.
    return findContainer(stringOf(name, encoding), encoding == Encoding::Native, container);
}

// The default stack's current card, where the field and image callbacks look.
ZKCard* defaultCard()
{
    ZKStack* stack = gZKStacks.defaultStack;
    return stack ? stack->currentCard() : nullptr;
}

// Only the exact words "true" and "false" choose the card or the background. Null or any other
// text, "True" included, gives Undefined, which names neither.
ZKObjectType partOf(const void* flag)
{
    const char* text = textOf(flag);
    if (text && strcmp(text, "true") == 0)
        return ZKObjectType::Card;
    if (text && strcmp(text, "false") == 0)
        return ZKObjectType::Background;
    return ZKObjectType::Undefined;
}

enum class Lookup : uint8_t { ByName, ById };

// Finds a control of the given type on the default stack's current card, or null. The callers cast
// the answer to the type they asked for, so the type passed here and the cast there must change
// together.
ZKControl* findControl(const void* which, const void* part, Lookup lookup, ZKObjectType type, Encoding encoding)
{
    ZKCard* card = defaultCard();
    ZKRef<ZKStringRef> text = stringOf(which, encoding);
    if (!card || !text)
        return nullptr;
    if (lookup == Lookup::ById) {
        // An id comes as text and must convert to an unsigned integer; text that doesn't is a
        // control not found, and is not tried as a name.
        uint32_t id = 0;
        const ZKExecutionContext conversions;
        return conversions.convertToUnsignedInteger(text, id) ? card->getControlById(id, type, partOf(part)) : nullptr;
    }
    return card->resolveControl(ZKOrdinal::Expression, text, type, partOf(part));
}

char* getField(const void* which, const void* part, int* status, Lookup lookup, Encoding encoding)
{
    auto* field = static_cast<ZKField*>(findControl(which, part, lookup, ZKObjectType::Field, encoding));
    if (!field)
        return fail(status);
    // The field's text is read in a context made for the field, not in the calling handler's, so
    // this also works when no handler is running.
    ZKExecutionContext context(field);
    ZKRef<ZKStringRef> text;
    field->getPlainText(context, 0, text.out());
    char* copy = text ? ZKXtableCopyText(text, isUTF8(encoding)) : nullptr;
    return copy ? succeed(status, copy) : fail(status);
}

char* setField(const void* which, const void* part, const void* value, int* status, Lookup lookup, Encoding encoding)
{
    auto* field = static_cast<ZKField*>(findControl(which, part, lookup, ZKObjectType::Field, encoding));
    ZKRef<ZKStringRef> text = stringOf(value, encoding);
    // Both the field and the new text are checked before anything is stored, so a failure leaves
    // the field as it was.
    if (!field || !text)
        return fail(status);
    field->setPlainText(0, text);
    return succeed(status);
}

// Finds an image by id or by a chunk expression. The first character decides: "1005" is looked up
// as an id, and anything that starts with a digit is never tried as a chunk. The part counts only
// for an id, since a chunk says for itself where the image is.
ZKControl* findImageByReference(const void* reference, const void* part, Encoding encoding)
{
    const char* text = textOf(reference);
    if (text && std::isdigit(static_cast<unsigned char>(text[0])))
        return findControl(reference, part, Lookup::ById, ZKObjectType::Image, encoding);
    ZKRef<ZKStringRef> chunkText = stringOf(reference, encoding);
    if (!chunkText)
        return nullptr;
    // With a handler running, the chunk is resolved in its context. The fallback lets a reference
    // still be resolved when there is none.
    ZKExecutionContext fallback;
    ZKExecutionContext* caller = ZKExternalCallContext();
    ZKExecutionContext& context = caller ? *caller : fallback;
    ZKScopedErrorLock quiet;
    ZKChunk chunk;
    ZKScriptPoint point(context, chunkText);
    ZKObjectReference found;
    // The whole text must be one chunk, so trailing words are refused. The last test, that the
    // object is an image, is what makes the cast below valid.
    if (!chunk.parse(point, ZKThePrefix::Absent) || !point.atLineEnd() ||
        !chunk.getObject(context, found, ZKChunkSources::Ignored) || !found.object ||
        !found.object->is(ZKObjectType::Image))
        return nullptr;
    return static_cast<ZKControl*>(found.object);
}

// Takes null from a failed lookup and answers the failure itself, so the slots can pass a lookup's
// result straight in.
char* showImage(ZKControl* image, int* status)
{
    if (!image)
        return fail(status);
    image->invalidateAll();
    return succeed(status);
}

char* runStatements(const void* statements, int* status, Encoding encoding)
{
    ZKCard* card = defaultCard();
    ZKRef<ZKStringRef> text = stringOf(statements, encoding);
    if (!card || !text)
        return fail(status);
    // This must stay in scope until runStatements returns, so that the setting covers everything
    // the statements call in turn.
    const ZKScopedRecursionCheck unchecked(ZKRecursionCheck::Off);
    const ZKExecStatus outcome = card->runStatements(text);
    *status = outcome == ZKExecStatus::Normal ? Succeeded : outcome == ZKExecStatus::Error ? Failed : OtherOutcome;
    return nullptr;
}

// Evaluates in the context of the handler that called the external, so the expression sees that
// handler's variables. Unlike findImageByReference it has no fallback context: with no handler
// running it fails.
char* evaluate(const void* expression, int* status, Encoding encoding)
{
    ZKExecutionContext* context = ZKExternalCallContext();
    ZKRef<ZKStringRef> text = stringOf(expression, encoding);
    if (!context || !text)
        return fail(status);
    // The evaluation may change the status of a context whose handler is still in the middle of
    // its call. The old status is put back on success and on failure alike, so the handler goes on
    // as if nothing had been evaluated. The new one is read before that, as it helps to decide the
    // answer.
    const ZKExecStatus before = context->status();
    ZKRef<ZKValueRef> value;
    const bool evaluated = context->evalScriptExpression(text, value.out());
    const ZKExecStatus after = context->status();
    context->setStatus(before);
    // An evaluation can return true and still leave one of these statuses, so both are tested.
    if (!evaluated || after == ZKExecStatus::Error || after == ZKExecStatus::NotHandled ||
        after == ZKExecStatus::NotFound)
        return fail(status);
    char* copy = copyValue(value, encoding);
    return copy ? succeed(status, copy) : fail(status);
}

// Reading never creates a global: an unknown name fails, which sets it apart from a global that
// exists and is empty.
char* getGlobal(const void* name, int* status, Encoding encoding)
{
    ZKRef<ZKStringRef> text = stringOf(name, encoding);
    ZKRef<ZKNameRef> word;
    ZKVariable* global = text && ZKNameCreate(text, word.out()) ? ZKVariable::findGlobal(word) : nullptr;
    if (!global)
        return fail(status);
    char* copy = copyValue(global->getValueRef(), encoding);
    return copy ? succeed(status, copy) : fail(status);
}

char* setGlobal(const void* name, const void* value, int* status, Encoding encoding)
{
    ZKRef<ZKStringRef> text = stringOf(name, encoding);
    ZKRef<ZKStringRef> content = stringOf(value, encoding);
    ZKRef<ZKNameRef> word;
    // Everything that can fail comes before ensureGlobal, which makes the global when it is
    // missing. A value that cannot be converted therefore leaves no new, empty global behind.
    if (!text || !content || !ZKNameCreate(text, word.out()))
        return fail(status);
    ZKVariable::ensureGlobal(word).setValue(content);
    return succeed(status);
}

char* getVariable(const void* name, int* status, Encoding encoding)
{
    ZKContainer container;
    if (!findVariable(name, encoding, container))
        return fail(status);
    const ZKExecutionContext conversions;
    // The container may stand for a whole variable or, after a native name such as "x[k]", for one
    // element; eval gives the value of whichever it is.
    char* copy = copyValue(container.eval(conversions), encoding);
    return copy ? succeed(status, copy) : fail(status);
}

char* setVariable(const void* name, const void* value, int* status, Encoding encoding)
{
    ZKContainer container;
    ZKRef<ZKStringRef> content = stringOf(value, encoding);
    // The content is converted first, so the variable is not even looked up when there is nothing
    // to store.
    if (!content || !findVariable(name, encoding, container))
        return fail(status);
    ZKExecutionContext conversions;
    return container.set(conversions, content) ? succeed(status) : fail(status);
}

// The element of a key, or the whole variable for an empty key. Keys are compared with case.
ZKRef<ZKValueRef> elementOf(ZKContainer& container, const char* key, Encoding encoding)
{
    const ZKExecutionContext conversions;
    ZKRef<ZKValueRef> whole = container.eval(conversions);
    // This answers before the array test below, so an empty key works for a variable of any kind.
    if (!key || key[0] == '\0')
        return whole;
    ZKRef<ZKStringRef> keyText = ZKXtableMakeText(key, isUTF8(encoding));
    ZKRef<ZKNameRef> name;
    ZKValueRef element = nullptr;
    // A key that cannot be made, a value that is not an array and a missing element all read as
    // empty rather than as a failure. The external therefore cannot tell a missing element from an
    // empty one.
    if (!keyText || !ZKNameCreate(keyText, name.out()) || !ZKValueIs<ZKArrayRef>(whole) ||
        !ZKArrayFetchValue(ZKValueCast<ZKArrayRef>(whole.get()), ZKKeyCase::Sensitive, name, element))
        return ZKRef<ZKValueRef>::retain(kZKEmptyString);
    // The element belongs to the array that the local reference holds, and that reference ends
    // with this method, so the element needs one of its own.
    return ZKRef<ZKValueRef>::retain(element);
}

// The value of slot 19 and its kin, which lives in the call's temporaries.
char* getVariableEx(const void* name, const void* key, void* out, int* status, Encoding nameEncoding,
                    Encoding valueEncoding)
{
    auto* result = static_cast<ZKExternalString*>(out);
    ZKContainer container;
    if (!result || !findVariable(name, nameEncoding, container))
        return fail(status);
    // The key is read in the encoding of the name; the second encoding applies to the value's
    // bytes alone.
    ZKRef<ZKValueRef> value = elementOf(container, textOf(key), nameEncoding);
    const ZKExecutionContext conversions;
    ZKRef<ZKStringRef> text;
    if (!conversions.convertToString(value, text.out()))
        return fail(status);
    // The length is counted in the converted bytes, not in characters: one accented letter that
    // takes two bytes in UTF-8 counts as 2. As it travels beside the pointer, a zero byte within
    // the text does not cut the value short.
    const std::string bytes = ZKXtableTextBytes(text, isUTF8(valueEncoding));
    char* copy = ZKTemporaryCStrings::keep(ZKXtableCopyBytes(bytes));
    if (!copy)
        return fail(status);
    *result = {copy, static_cast<int32_t>(bytes.size())};
    return succeed(status);
}

char* setVariableEx(const void* name, const void* key, void* in, int* status, Encoding nameEncoding,
                    Encoding valueEncoding)
{
    auto* value = static_cast<const ZKExternalString*>(in);
    ZKContainer container;
    // A negative length is refused here, while setArray takes one as zero.
    if (!value || value->length < 0 || !findVariable(name, nameEncoding, container))
        return fail(status);
    ZKRef<ZKStringRef> text = ZKXtableMakeTextWithLength(value->buffer ? value->buffer : "",
                                                         static_cast<size_t>(value->length), isUTF8(valueEncoding));
    if (!text)
        return fail(status);
    const char* keyText = textOf(key);
    ZKExecutionContext conversions;
    // Without a key the text replaces the whole variable, the counterpart of what elementOf reads.
    if (!keyText || keyText[0] == '\0')
        return container.set(conversions, text) ? succeed(status) : fail(status);
    ZKRef<ZKStringRef> keyString = ZKXtableMakeText(keyText, isUTF8(nameEncoding));
    ZKRef<ZKNameRef> keyName;
    // The key is added to those the container already has, and set() then writes that element
    // alone. With the native name "x[a]" and the key "b", the text goes to x[a][b] and the rest of
    // x stays.
    if (!keyString || !ZKNameCreate(keyString, keyName.out()) || !container.appendKey(std::move(keyName)))
        return fail(status);
    return container.set(conversions, text) ? succeed(status) : fail(status);
}

// Meant to be called twice. With a count of 0 it only reports how many elements there are; the
// external then provides room and calls again with the count it has room for. With 5 elements and
// a count of 3, three are filled and the count stays 3; with a count of 8, five are filled and the
// count becomes 5.
char* getArray(const void* name, void* out, int* status, Encoding nameEncoding, Encoding valueEncoding)
{
    auto* array = static_cast<ZKExternalArray*>(out);
    ZKContainer container;
    if (!array || !findVariable(name, nameEncoding, container))
        return fail(status);
    const ZKExecutionContext conversions;
    ZKRef<ZKValueRef> value = container.eval(conversions);
    // A variable that holds no array is a success that leaves the structure as it came, so a count
    // of 0 stays 0 and reads as no elements.
    if (!ZKValueIs<ZKArrayRef>(value))
        return succeed(status);
    const auto elements = ZKValueCast<ZKArrayRef>(value.get());
    if (array->count == 0) {
        array->count = static_cast<int32_t>(ZKArrayGetCount(elements));
        return succeed(status);
    }
    int32_t filled = 0;
    for (auto [key, element] : ZKArrayElements(elements)) {
        // The count that came in is the room the external has, so this test must come before
        // either array is written to.
        if (filled >= array->count)
            break;
        // Either array may be null when the external wants only the keys or only the values. The
        // strings go into the call's temporaries; the arrays themselves belong to the external.
        if (array->keys)
            array->keys[filled] =
                ZKTemporaryCStrings::keep(ZKXtableCopyText(ZKNameGetString(key), isUTF8(nameEncoding)));
        if (array->values) {
            ZKRef<ZKStringRef> text;
            // The result of the conversion is deliberately not a condition: an element that has no
            // text is given as an empty string of length 0, and the walk goes on, so keys and
            // values stay in step.
            conversions.convertToString(element, text.out());
            const std::string bytes = text ? ZKXtableTextBytes(text, isUTF8(valueEncoding)) : std::string();
            array->values[filled] = {ZKTemporaryCStrings::keep(ZKXtableCopyBytes(bytes)),
                                     static_cast<int32_t>(bytes.size())};
        }
        ++filled;
    }
    // Replaces the room offered with the number of entries filled, which is as far as the external
    // may read.
    array->count = filled;
    return succeed(status);
}

// Builds a new array and puts it in the variable in one step at the end. A failure on the way
// leaves the variable as it was, and a success drops every element it had that the external did
// not list. A count of 0 or less stores an empty array, though the values pointer must still be
// given.
char* setArray(const void* name, void* in, int* status, Encoding nameEncoding, Encoding valueEncoding)
{
    auto* array = static_cast<const ZKExternalArray*>(in);
    ZKContainer container;
    if (!array || !array->values || !findVariable(name, nameEncoding, container))
        return fail(status);
    ZKRef<ZKArrayRef> elements;
    if (!ZKArrayCreateMutable(elements.out()))
        return fail(status);
    for (int32_t i = 0; i < array->count; ++i) {
        const ZKExternalString& value = array->values[i];
        ZKRef<ZKStringRef> text =
            ZKXtableMakeTextWithLength(value.buffer ? value.buffer : "",
                                       value.length > 0 ? static_cast<size_t>(value.length) : 0, isUTF8(valueEncoding));
        ZKRef<ZKNameRef> key;
        // An entry without a key gets its position, counted from 1, whether the whole key array is
        // null or just this entry. Keys of "a" and null give the elements "a" and 2.
        const bool keyed = array->keys && array->keys[i];
        ZKRef<ZKStringRef> keyText = keyed ? ZKXtableMakeText(array->keys[i], isUTF8(nameEncoding)) : nullptr;
        const bool named =
            keyed ? keyText && ZKNameCreate(keyText, key.out()) : ZKNameCreateWithIndex(i + 1, key.out());
        // Keys are stored without regard to case, so "Name" and "name" in one call meet in the
        // same element. Reading through elementOf does regard case.
        if (!text || !named || !ZKArrayStoreValue(elements, ZKKeyCase::Insensitive, key, text))
            return fail(status);
    }
    ZKExecutionContext conversions;
    return container.set(conversions, elements.get()) ? succeed(status) : fail(status);
}

// An external knows a window by the id that the windowId property and the engine's view give, passed in the
// handle's place.
ZKStack* stackOfWindow(const void* window)
{
    // The pointer's own value is the id and is never followed. It is cut to 32 bits, the width of
    // a window id here.
    const auto id = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
    // An answer other than null also proves that there is a display, and the two rectangle
    // callbacks rely on this when they use gZKDisplay without a test of their own.
    return gZKDispatch && gZKDisplay && id != 0 ? gZKDispatch->findStackByWindow(id) : nullptr;
}

ZKRectangle clamped(const ZKExternalRect& rect)
{
    // Width and height below zero are none.
    const auto size = [](int32_t extent) { return static_cast<uint32_t>(std::max(extent, 0)); };
    return ZKRectangleFromGIntegerRectangle({rect.x, rect.y, size(rect.width), size(rect.height)});
}

void writeBack(const ZKRectangle& rect, ZKExternalRect& out)
{
    out = {rect.x, rect.y, rect.width, rect.height};
}

// Slots 0 to 56.

void (*gIdleCallback)(void) = nullptr;

// The stack's idle call passes the stack, while the external's function takes nothing, so this
// stands between them. The callback is tested at each call because the external may have cleared
// it since the idle call was scheduled.
void idleTrampoline(ZKStack*)
{
    if (gIdleCallback)
        gIdleCallback();
}

char* requestIdleMessages(const void* value, const void*, void*, int*)
{
    // The function's address comes as the first argument itself. A later request replaces the
    // earlier one, whichever external made it, and null ends the calls. With no default stack the
    // callback is kept but nothing is scheduled. The status is not written here, nor in
    // setIdleInterval.
    gIdleCallback = reinterpret_cast<void (*)(void)>(const_cast<void*>(value));
    if (ZKStack* stack = gZKStacks.defaultStack)
        stack->scheduleIdle(idleTrampoline);
    return nullptr;
}

char* setIdleInterval(const void* milliseconds, const void*, void*, int*)
{
    // The number travels in the pointer argument itself, so nothing is read through it.
    gZKRunLoop.idleRate = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(milliseconds));
    return nullptr;
}

// From here on, thin templates give the methods above the one signature that every slot shares.
// The encoding and the kind of lookup are template arguments, so each combination is a plain
// function whose address can stand in the table.
template <Encoding E>
char* sendCardMessage(const void* statements, const void*, void*, int* status)
{
    return runStatements(statements, status, E);
}

template <Encoding E>
char* evalExpression(const void* expression, const void*, void*, int* status)
{
    return evaluate(expression, status, E);
}

template <Encoding E>
char* getGlobalSlot(const void* name, const void*, void*, int* status)
{
    return getGlobal(name, status, E);
}

template <Encoding E>
char* setGlobalSlot(const void* name, const void* value, void*, int* status)
{
    return setGlobal(name, value, status, E);
}

template <Lookup L, Encoding E>
char* getFieldSlot(const void* which, const void* part, void*, int* status)
{
    return getField(which, part, status, L, E);
}

// The new text comes in the third argument, because the second is taken by the part; the variable
// and global slots have their value in the second.
template <Lookup L, Encoding E>
char* setFieldSlot(const void* which, const void* part, void* value, int* status)
{
    return setField(which, part, value, status, L, E);
}

template <Encoding E>
char* showImageByName(const void* which, const void* part, void*, int* status)
{
    return showImage(findControl(which, part, Lookup::ByName, ZKObjectType::Image, E), status);
}

template <Encoding E>
char* showImageByLongId(const void* reference, const void* part, void*, int* status)
{
    return showImage(findImageByReference(reference, part, E), status);
}

template <Encoding E>
char* getVariableSlot(const void* name, const void*, void*, int* status)
{
    return getVariable(name, status, E);
}

template <Encoding E>
char* setVariableSlot(const void* name, const void* value, void*, int* status)
{
    return setVariable(name, value, status, E);
}

// The first encoding covers the name and the key, the second the value. With UTF8 and Native, a
// script's variable can be named in UTF-8 while its content crosses in the native encoding.
template <Encoding Name, Encoding Value>
char* getVariableExSlot(const void* name, const void* key, void* out, int* status)
{
    return getVariableEx(name, key, out, status, Name, Value);
}

template <Encoding Name, Encoding Value>
char* setVariableExSlot(const void* name, const void* key, void* in, int* status)
{
    return setVariableEx(name, key, in, status, Name, Value);
}

template <Encoding Name, Encoding Value>
char* getArraySlot(const void* name, const void*, void* out, int* status)
{
    return getArray(name, out, status, Name, Value);
}

template <Encoding Name, Encoding Value>
char* setArraySlot(const void* name, const void*, void* in, int* status)
{
    return setArray(name, in, status, Name, Value);
}

// Stores the new action through the third argument. The external must keep that pointer, as it is
// what removeRunLoopAction takes. The context pointer is passed on unread.
char* addRunLoopAction(const void* callback, const void* context, void* out, int* status)
{
    if (!gZKDisplay || !callback || !out)
        return fail(status);
    *static_cast<ZKRunloopAction**>(out) = gZKDisplay->addRunloopAction(
        reinterpret_cast<void (*)(void*)>(const_cast<void*>(callback)), const_cast<void*>(context));
    return succeed(status);
}

// Succeeds even when there is no display or no action, so an external can call it in its clean-up
// without checking first.
char* removeRunLoopAction(const void* action, const void*, void*, int* status)
{
    if (gZKDisplay && action)
        gZKDisplay->removeRunloopAction(static_cast<ZKRunloopAction*>(const_cast<void*>(action)));
    return succeed(status);
}

char* runLoopWait(const void*, const void*, void*, int* status)
{
    // The wait is bounded, and reaching the bound is a success too, so an external must check for
    // itself whether what it waits for has happened. With no display the call succeeds at once
    // without waiting.
    constexpr double kLongestWait = 60;
    if (gZKDisplay) {
        ZKWaitOptions options;
        options.dispatch = true;
        options.anyEvent = true;
        // A quit or an abort ends the script that waits here: an external that waits again would wait for nothing.
        if (gZKDisplay->wait(kLongestWait, options))
            return fail(status);
    }
    return succeed(status);
}

char* stackToWindowRect(const void* window, const void*, void* inOut, int* status)
{
    ZKStack* stack = stackOfWindow(window);
    auto* rect = static_cast<ZKExternalRect*>(inOut);
    if (!stack || !rect)
        return fail(status);
    // The view's transform comes first and the step to device units second; windowToStackRect
    // undoes them in the opposite order. With a view that doubles and two device pixels to a
    // logical unit, an x of 10 becomes 20 and then 40. The result overwrites the rectangle that
    // came in.
    const ZKRectangle inWindow = ZKRectangleGetTransformedBounds(clamped(*rect), stack->getViewTransform());
    writeBack(gZKDisplay->logicalToDeviceRect(inWindow), *rect);
    return succeed(status);
}

char* windowToStackRect(const void* window, const void*, void* inOut, int* status)
{
    ZKStack* stack = stackOfWindow(window);
    auto* rect = static_cast<ZKExternalRect*>(inOut);
    if (!stack || !rect)
        return fail(status);
    // Device units are undone before the view's transform, so with the same scales an x of 40 goes
    // back to 20 and then 10.
    const ZKRectangle logical = gZKDisplay->deviceToLogicalRect(clamped(*rect));
    writeBack(ZKRectangleGetTransformedBounds(logical, ZKGAffineTransformInvert(stack->getViewTransform())), *rect);
    return succeed(status);
}

// The handle stored through the third argument is the one that resolveModuleSymbol takes as its
// first.
char* loadModule(const void* path, const void*, void* out, int* status)
{
    ZKModuleRef module = ZKModuleLoad(textOf(path));
    if (!module || !out)
        return fail(status);
    *static_cast<ZKModuleRef*>(out) = module;
    return succeed(status);
}

// Does nothing but report success: the module stays loaded, and symbols already resolved from it
// stay usable.
char* unloadModule(const void*, const void*, void*, int* status)
{
    return succeed(status);
}

char* resolveModuleSymbol(const void* module, const void* symbol, void* out, int* status)
{
    // A symbol that is not found is a failure and leaves the external's pointer unwritten, so the
    // pointer has a meaning only when the status is 0.
    void* address = ZKModuleResolveSymbol(const_cast<void*>(module), textOf(symbol));
    if (!address || !out)
        return fail(status);
    *static_cast<void**>(out) = address;
    return succeed(status);
}

char* getDeviceHandle(const void*, const void*, void* out, int* status)
{
    // Fails when there is no display, and also when the display has no native one to give.
    void* display = gZKDisplay ? gZKDisplay->getNativeDisplay() : nullptr;
    if (!display || !out)
        return fail(status);
    *static_cast<void**>(out) = display;
    return succeed(status);
}

template <Encoding From>
char* convertText(const void* text, const void*, void*, int* status)
{
    if (!text)
        return fail(status);
    ZKRef<ZKStringRef> string = stringOf(text, From);
    // The target is the encoding that the source is not: native text comes out as UTF-8, and UTF-8
    // as native.
    char* converted = string ? ZKXtableCopyText(string, !isUTF8(From)) : nullptr;
    // The converted text is kept among the call's temporaries, like the value that getVariableEx
    // gives, whereas getGlobal and getVariable return their copy without keeping it there.
    return converted ? succeed(status, ZKTemporaryCStrings::keep(converted)) : fail(status);
}

constexpr Encoding N = Encoding::Native;
constexpr Encoding U = Encoding::UTF8;

// The path is not looked at: the answer is the same for every file and depends only on whether
// secure mode allows the disk. The host check below works alike for the network.
bool canAccessFile(const char*)
{
    return ZKSecureModeCanAccessDisk();
}

// The development mode grants no host that secure mode forbids.
bool canAccessHost(const char*)
{
    return ZKSecureModeCanAccessNetwork();
}

// Needs an argument it doesn't use, because all entries of the security table share one signature.
bool permissionAlwaysGranted(const char*)
{
    return true;
}

} // namespace

namespace {

// Every slot of the callback table, in its place. The slots that externals name keep the interface's numbers.
enum class Slot : uint8_t {
    // The position here is the slot's number, from 0 for this one to 56 for UTF8ToNative, which
    // makes Count 57. A slot put in the middle would shift all those after it, and externals call
    // by number, so a new one goes just before Count, along with a larger kZKXtableCallbackCount
    // and a row below.
    RequestIdleMessages,
    // Holds number 1, so that SetIdleInterval stays at 2. Its callback is null.
    Unused,
    SetIdleInterval,
    SendCardMessage,
    SendMessage,
    EvalExpression,
    GetGlobal,
    SetGlobal,
    GetFieldByName,
    GetFieldByNumber,
    GetFieldById,
    SetFieldByName,
    SetFieldByNumber,
    SetFieldById,
    ShowImageByName,
    ShowImageByNumber,
    ShowImageByLongId,
    GetVariable,
    SetVariable,
    GetVariableEx,
    SetVariableEx,
    GetArray,
    SetArray,
    AddRunLoopAction,
    RemoveRunLoopAction,
    RunLoopWait,
    StackToWindowRect,
    WindowToStackRect,
    // The UTF-8 forms start at 28, after all the first native ones, so the two forms of a callback
    // are not neighbours.
    SendCardMessageUTF8,
    EvalExpressionUTF8,
    GetGlobalUTF8,
    SetGlobalUTF8,
    GetFieldByNameUTF8,
    GetFieldByNumberUTF8,
    GetFieldByIdUTF8,
    SetFieldByNameUTF8,
    SetFieldByNumberUTF8,
    SetFieldByIdUTF8,
    ShowImageByNameUTF8,
    ShowImageByNumberUTF8,
    ShowImageByLongIdUTF8,
    GetVariableUTF8,
    SetVariableUTF8,
    GetVariableExUTF8,
    GetVariableExNative,
    SetVariableExUTF8,
    SetVariableExNative,
    GetArrayUTF8,
    GetArrayNative,
    SetArrayUTF8,
    SetArrayNative,
    LoadModule,
    UnloadModule,
    ResolveModuleSymbol,
    GetDeviceHandle,
    NativeToUTF8,
    UTF8ToNative,
    Count,
};

// These tie the order above to the numbers in the interface's header. Slots that are not listed
// here rest on the order of the enum alone: two unlisted neighbours that changed places would
// still build.
static_assert(size_t(Slot::Count) == kZKXtableCallbackCount);
static_assert(size_t(Slot::RequestIdleMessages) == kZKXtableRequestIdleMessages);
static_assert(size_t(Slot::SetIdleInterval) == kZKXtableSetIdleInterval);
static_assert(size_t(Slot::EvalExpression) == kZKXtableEvalExpression);
static_assert(size_t(Slot::GetVariableEx) == kZKXtableGetVariableEx);
static_assert(size_t(Slot::SetVariableEx) == kZKXtableSetVariableEx);
static_assert(size_t(Slot::GetArray) == kZKXtableGetArray);
static_assert(size_t(Slot::SetArray) == kZKXtableSetArray);
static_assert(size_t(Slot::RunLoopWait) == kZKXtableRunLoopWait);
static_assert(size_t(Slot::NativeToUTF8) == kZKXtableNativeToUTF8);
static_assert(size_t(Slot::UTF8ToNative) == kZKXtableUTF8ToNative);

// Each row names its slot, so the order of the rows carries no meaning; placedSlots puts each
// callback at its slot's number.
struct SlotRow {
    Slot slot;
    ZKXtableCallback callback;
};

// The callback of each slot. A number is a field's or an image's position, which the lookup by name also finds.
constexpr SlotRow kSlotRows[] = {
    {Slot::RequestIdleMessages, requestIdleMessages},
    {Slot::Unused, nullptr},
    {Slot::SetIdleInterval, setIdleInterval},
    {Slot::SendCardMessage, sendCardMessage<N>},
    {Slot::SendMessage, sendCardMessage<N>},
    {Slot::EvalExpression, evalExpression<N>},
    {Slot::GetGlobal, getGlobalSlot<N>},
    {Slot::SetGlobal, setGlobalSlot<N>},
    {Slot::GetFieldByName, getFieldSlot<Lookup::ByName, N>},
    {Slot::GetFieldByNumber, getFieldSlot<Lookup::ByName, N>},
    {Slot::GetFieldById, getFieldSlot<Lookup::ById, N>},
    {Slot::SetFieldByName, setFieldSlot<Lookup::ByName, N>},
    {Slot::SetFieldByNumber, setFieldSlot<Lookup::ByName, N>},
    {Slot::SetFieldById, setFieldSlot<Lookup::ById, N>},
    {Slot::ShowImageByName, showImageByName<N>},
    {Slot::ShowImageByNumber, showImageByName<N>},
    {Slot::ShowImageByLongId, showImageByLongId<N>},
    {Slot::GetVariable, getVariableSlot<N>},
    {Slot::SetVariable, setVariableSlot<N>},
    {Slot::GetVariableEx, getVariableExSlot<N, N>},
    {Slot::SetVariableEx, setVariableExSlot<N, N>},
    {Slot::GetArray, getArraySlot<N, N>},
    {Slot::SetArray, setArraySlot<N, N>},
    {Slot::AddRunLoopAction, addRunLoopAction},
    {Slot::RemoveRunLoopAction, removeRunLoopAction},
    {Slot::RunLoopWait, runLoopWait},
    {Slot::StackToWindowRect, stackToWindowRect},
    {Slot::WindowToStackRect, windowToStackRect},
    {Slot::SendCardMessageUTF8, sendCardMessage<U>},
    {Slot::EvalExpressionUTF8, evalExpression<U>},
    {Slot::GetGlobalUTF8, getGlobalSlot<U>},
    {Slot::SetGlobalUTF8, setGlobalSlot<U>},
    {Slot::GetFieldByNameUTF8, getFieldSlot<Lookup::ByName, U>},
    {Slot::GetFieldByNumberUTF8, getFieldSlot<Lookup::ByName, U>},
    {Slot::GetFieldByIdUTF8, getFieldSlot<Lookup::ById, U>},
    {Slot::SetFieldByNameUTF8, setFieldSlot<Lookup::ByName, U>},
    {Slot::SetFieldByNumberUTF8, setFieldSlot<Lookup::ByName, U>},
    {Slot::SetFieldByIdUTF8, setFieldSlot<Lookup::ById, U>},
    {Slot::ShowImageByNameUTF8, showImageByName<U>},
    {Slot::ShowImageByNumberUTF8, showImageByName<U>},
    {Slot::ShowImageByLongIdUTF8, showImageByLongId<U>},
    {Slot::GetVariableUTF8, getVariableSlot<U>},
    {Slot::SetVariableUTF8, setVariableSlot<U>},
    {Slot::GetVariableExUTF8, getVariableExSlot<U, U>},
    {Slot::GetVariableExNative, getVariableExSlot<U, N>},
    {Slot::SetVariableExUTF8, setVariableExSlot<U, U>},
    {Slot::SetVariableExNative, setVariableExSlot<U, N>},
    {Slot::GetArrayUTF8, getArraySlot<U, U>},
    {Slot::GetArrayNative, getArraySlot<U, N>},
    {Slot::SetArrayUTF8, setArraySlot<U, U>},
    {Slot::SetArrayNative, setArraySlot<U, N>},
    {Slot::LoadModule, loadModule},
    {Slot::UnloadModule, unloadModule},
    {Slot::ResolveModuleSymbol, resolveModuleSymbol},
    {Slot::GetDeviceHandle, getDeviceHandle},
    {Slot::NativeToUTF8, convertText<N>},
    {Slot::UTF8ToNative, convertText<U>},
};

// A slot left out or given twice fails the build rather than hand an external the wrong callback.
constexpr bool eachSlotOnce()
{
    // Counts the rows of each slot. Two rows for one slot and none for another keep the total at
    // 57 but give counts of 2 and 0, which the total alone would not show. A row for Count itself
    // would index past the array, which the compiler rejects while it evaluates this.
    std::array<int, kZKXtableCallbackCount> rows{};
    for (const SlotRow& row : kSlotRows)
        ++rows[size_t(row.slot)];
    return std::ranges::all_of(rows, [](int count) { return count == 1; });
}
static_assert(std::size(kSlotRows) == kZKXtableCallbackCount && eachSlotOnce());

constexpr ZKXtableCallbackTable placedSlots()
{
    // The table starts with every entry null. As each slot has exactly one row, the only null left
    // at the end is the one that the row for Unused puts there.
    ZKXtableCallbackTable table{};
    for (const SlotRow& row : kSlotRows)
        table[size_t(row.slot)] = row.callback;
    return table;
}

} // namespace

// Filled in by the compiler, so the table is complete before any code runs, and no order of static
// initialisers can let an external or another file see it empty.
constinit const ZKXtableCallbackTable kZKXtableEngineCallbacks = placedSlots();

// Called by position, like the slots above: entries 3 to 5 repeat the checks of entries 0 to 2. An
// entry too many fails the build, but one too few would leave a null at the end.
const ZKXtableSecurityCallback kZKXtableSecurity[kZKXtableSecurityCount] = {
    canAccessFile, canAccessHost, permissionAlwaysGranted, canAccessFile, canAccessHost, permissionAlwaysGranted,
};
