// The engine interface table of new-style externals, and its variable operations. Every operation checks its handles
// and pointers before anything else, and answers the matching error without effect.
#include "externals/external_interface.h"

#include "externals/external_values.h"
#include "externals/external_variables.h"
#include "externals/externals_globals.h"
#include "foundation/array.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"

#include <cstring>

namespace {

using enum ZKExternalError;

// Gives externals a table of C functions through which they create, read, change and walk the
// engine's variables. A variable is reached through a handle; operations take its value, convert
// between engine values and C forms as the options word says, and set the new value back through
// the handle. Results go out through pointers, while the return value carries an error code or
// kZKExternalErrorNone. Empty values mostly pass for empty arrays. Handles created here are
// temporary and are given back with the release operation.
bool isSequence(ZKValueRef value)
{
    if (ZKExternalValueIsEmpty(value))
        return true;
    if (!ZKValueIs<ZKArrayRef>(value))
        return false;
    int32_t first = 0;
    const auto array = ZKValueCast<ZKArrayRef>(value);
    // An empty array is a sequence. Otherwise its keys must form an index range that begins at 1:
    // keys 1, 2, 3 pass, and keys 2, 3 do not.
    return ZKArrayIsEmpty(array) || (ZKArrayGetIndexRange(array, first) && first == 1);
}

// Sorts a value into the coarse formats that externals know. No value, null, booleans, names and
// data all count as text, beside strings themselves.
uint32_t formatOf(ZKValueRef value)
{
    if (!value || value == kZKNull || ZKValueIs<ZKBooleanRef>(value) || ZKValueIs<ZKNameRef>(value) ||
        ZKValueIs<ZKStringRef>(value) || ZKValueIs<ZKDataRef>(value))
        return kZKExternalValueFormatText;
    if (ZKValueIs<ZKNumberRef>(value))
        return kZKExternalValueFormatNumber;
    return ZKValueIs<ZKArrayRef>(value) ? kZKExternalValueFormatArray : kZKExternalValueFormatOther;
}

// The new handle holds the empty string. The caller owns it and gives it back with
// variableRelease.
uint32_t variableCreate(ZKVariableRef* result)
{
    if (!result)
        return kZKExternalErrorNoVariable;
    *result = ZKExternalValueHandleCreate(kZKEmptyString, ZKExternalHandleLife::Temporary);
    return kZKExternalErrorNone;
}

uint32_t variableRetain(ZKVariableRef variable)
{
    if (!variable)
        return kZKExternalErrorNoVariable;
    variable->retain();
    return kZKExternalErrorNone;
}

uint32_t variableRelease(ZKVariableRef variable)
{
    if (!variable)
        return kZKExternalErrorNoVariable;
    variable->release();
    return kZKExternalErrorNone;
}

// The type behind the result pointer depends on the query: a uint32_t for the format and the
// retain count, a bool for the others. The caller must pass storage of the matching type.
uint32_t variableQuery(ZKVariableRef variable, uint32_t query, void* result)
{
    if (!variable)
        return kZKExternalErrorNoVariable;
    if (!result)
        return kZKExternalErrorNoValue;
    const ZKValueRef value = variable->getValue();
    switch (query) {
    case kZKExternalVariableQueryIsTemporary:
        *static_cast<bool*>(result) = variable->isTemporary();
        break;
    case kZKExternalVariableQueryIsTransient:
        *static_cast<bool*>(result) = variable->isTransient();
        break;
    case kZKExternalVariableQueryFormat:
        *static_cast<uint32_t*>(result) = formatOf(value);
        break;
    // A count has meaning here for temporary handles alone; any other handle answers 0.
    case kZKExternalVariableQueryRetainCount:
        *static_cast<uint32_t*>(result) = variable->isTemporary() ? variable->references() : 0;
        break;
    // An empty value answers true, in keeping with the key operations that treat it as an array
    // without keys.
    case kZKExternalVariableQueryIsAnArray:
        *static_cast<bool*>(result) = ZKExternalValueIsEmpty(value) || ZKValueIs<ZKArrayRef>(value);
        break;
    case kZKExternalVariableQueryIsASequence:
        *static_cast<bool*>(result) = isSequence(value);
        break;
    case kZKExternalVariableQueryIsEmpty:
        *static_cast<bool*>(result) = ZKExternalValueIsEmpty(value);
        break;
    // An unknown query leaves the result unwritten.
    default:
        return kZKExternalErrorBadVariableQuery;
    }
    return kZKExternalErrorNone;
}

uint32_t variableClear(ZKVariableRef variable)
{
    if (!variable)
        return kZKExternalErrorNoVariable;
    return variable->setValue(kZKEmptyString) ? kZKExternalErrorNone : kZKExternalErrorOutOfMemory;
}

uint32_t variableExchange(ZKVariableRef variable, ZKVariableRef other)
{
    if (!variable || !other)
        return kZKExternalErrorNoVariable;
    // Both values are retained before either handle is changed, because setting the first may drop
    // the last reference to its old value, which the second still needs.
    ZKRef<ZKValueRef> mine = ZKRef<ZKValueRef>::retain(variable->getValue());
    ZKRef<ZKValueRef> theirs = ZKRef<ZKValueRef>::retain(other->getValue());
    return variable->setValue(theirs) && other->setValue(mine) ? kZKExternalErrorNone : kZKExternalErrorOutOfMemory;
}

uint32_t variableStore(ZKVariableRef variable, uint32_t options, const void* value)
{
    if (!variable)
        return kZKExternalErrorNoVariable;
    if (!value)
        return kZKExternalErrorNoValue;
    // The conversion goes into a separate reference, so a value that can't be converted leaves the
    // variable as it was.
    ZKRef<ZKValueRef> converted;
    if (const uint32_t error = ZKExternalValueFromC(ZKExternalValueOptions::decode(options), value, converted))
        return error;
    return variable->setValue(converted) ? kZKExternalErrorNone : kZKExternalErrorOutOfMemory;
}

uint32_t variableFetch(ZKVariableRef variable, uint32_t options, void* result)
{
    if (!variable)
        return kZKExternalErrorNoVariable;
    if (!result)
        return kZKExternalErrorNoValue;
    return ZKExternalValueFetch(variable, ZKExternalValueOptions::decode(options), result);
}

// Joins texts: both sides are converted to text, and the variable ends up holding a string
// whatever it held before. Text "12" with "3" appended becomes "123".
uint32_t variableAppend(ZKVariableRef variable, uint32_t options, const void* value)
{
    if (!variable)
        return kZKExternalErrorNoVariable;
    if (!value)
        return kZKExternalErrorNoValue;
    const ZKExternalValueOptions decoded = ZKExternalValueOptions::decode(options);
    ZKRef<ZKStringRef> before, after, joined;
    if (const uint32_t error = ZKExternalValueToText(variable->getValue(), decoded, before))
        return error;
    // For this kind the value points to a handle, not to C data, so both the pointer and the
    // handle behind it are checked. Appending a variable to itself works, since both texts are
    // taken before the variable is set.
    if (decoded.kind == kZKExternalValueKindVariable) {
        auto* other = static_cast<const ZKVariableRef*>(value);
        if (!*other)
            return kZKExternalErrorNoVariable;
        if (const uint32_t error = ZKExternalValueToText((*other)->getValue(), decoded, after))
            return error;
    } else if (const uint32_t error = ZKExternalValueTextFromC(decoded, value, after)) {
        return error;
    }
    // The joined text is a new string and the old value is not altered in place, so a failure here
    // leaves the variable unchanged.
    if (!ZKStringCreateWithStrings(joined.out(), before, after))
        return kZKExternalErrorOutOfMemory;
    return variable->setValue(joined) ? kZKExternalErrorNone : kZKExternalErrorOutOfMemory;
}

// Stands in the table for prepending, whose arguments have the same form as those of append. It
// answers without looking at them.
uint32_t variableNotImplemented(ZKVariableRef, uint32_t, const void*)
{
    return kZKExternalErrorNotImplemented;
}

uint32_t variableEdit(ZKVariableRef, uint32_t, uint32_t, void*, uint32_t, uint32_t)
{
    return kZKExternalErrorNotImplemented;
}

uint32_t variableCountKeys(ZKVariableRef variable, uint32_t* count)
{
    if (!variable)
        return kZKExternalErrorNoVariable;
    if (!count)
        return kZKExternalErrorNoValue;
    const ZKValueRef value = variable->getValue();
    // An empty value counts as an array with no keys, while other values that are not arrays are
    // an error.
    if (ZKExternalValueIsEmpty(value)) {
        *count = 0;
        return kZKExternalErrorNone;
    }
    if (!ZKValueIs<ZKArrayRef>(value))
        return kZKExternalErrorNotAnArray;
    *count = ZKArrayGetCount(ZKValueCast<ZKArrayRef>(value));
    return kZKExternalErrorNone;
}

// A key, newly allocated for the caller, in the C form of the options' kind.
uint32_t deliverKey(ZKNameRef key, const ZKExternalValueOptions& options, void* result)
{
    // For this kind the caller supplies an existing handle, which receives the key; nothing is
    // allocated. A failure to set it is reported as a missing variable too.
    if (options.kind == kZKExternalValueKindVariable) {
        auto* handle = static_cast<ZKVariableRef*>(result);
        return *handle && (*handle)->setValue(key) ? kZKExternalErrorNone : kZKExternalErrorNoVariable;
    }
    // The conversions work on handles, so the key is put into a temporary one for the length of
    // this call.
    ZKVariableRef holder = ZKExternalValueHandleCreate(key, ZKExternalHandleLife::Temporary);
    // Releases the holder on each way out of the switch, the early error returns included.
    struct Release {
        ZKVariableRef handle;
        ~Release() { handle->release(); }
    } release{holder};
    // Numbers and booleans are written straight into the caller's storage. The three text kinds
    // need a copy that outlives the holder.
    switch (options.kind) {
    case kZKExternalValueKindBoolean:
    case kZKExternalValueKindInteger:
    case kZKExternalValueKindCardinal:
    case kZKExternalValueKindReal:
        return ZKExternalValueToC(holder, options, result);
    case kZKExternalValueKindBinaryString:
    case kZKExternalValueKindCString:
    case kZKExternalValueKindUTF8CString: {
        const bool binary = options.kind == kZKExternalValueKindBinaryString;
        // Both C string kinds are first fetched as bytes with a length, UTF-8 for the UTF-8 kind
        // and native bytes for the other, so that the copy can be sized.
        ZKExternalValueOptions asText = options;
        asText.kind = options.kind == kZKExternalValueKindUTF8CString ? kZKExternalValueKindUTF8String
                                                                      : kZKExternalValueKindBinaryString;
        ZKExternalBytes bytes{};
        if (const uint32_t error = ZKExternalValueToC(holder, asText, &bytes))
            return error;
        // One byte more than the length is allocated for the terminator: a key of 3 bytes takes 4.
        // The copy comes from malloc and passes to the caller, who must free it.
        char* copy = static_cast<char*>(malloc(bytes.length + 1));
        if (!copy)
            return kZKExternalErrorOutOfMemory;
        memcpy(copy, bytes.buffer, bytes.length);
        copy[bytes.length] = '\0';
        // A binary string reports its length without the terminator; the C string kinds deliver
        // the pointer alone.
        if (binary)
            *static_cast<ZKExternalBytes*>(result) = {copy, bytes.length};
        else
            *static_cast<char**>(result) = copy;
        return kZKExternalErrorNone;
    }
    default:
        return kZKExternalErrorBadValueKind;
    }
}

// Delivers one key for each call, with the position kept by the caller in the iterator between
// calls. The key's storage must suit the kind in the options, and the element handle is optional.
uint32_t variableIterateKeys(ZKVariableRef variable, uintptr_t* iterator, uint32_t options, void* key,
                             ZKVariableRef* element)
{
    if (!variable)
        return kZKExternalErrorNoVariable;
    if (!iterator)
        return kZKExternalErrorNoIterator;
    const ZKValueRef value = variable->getValue();
    // A value that is not an array puts the iterator back to 0. If it is empty, that is no error.
    if (!ZKValueIs<ZKArrayRef>(value)) {
        *iterator = 0;
        return ZKExternalValueIsEmpty(value) ? kZKExternalErrorNone : kZKExternalErrorNotAnArray;
    }
    // An element can't be asked for without its key. With neither wanted, the call does nothing.
    if (!key)
        return element ? kZKExternalErrorNoVariable : kZKExternalErrorNone;
    // The walk moves a local copy of the position. The caller's iterator is written after the key
    // has been delivered, so a key that fails to convert is not skipped: the next call meets it
    // again.
    uintptr_t position = *iterator;
    ZKNameRef name = nullptr;
    ZKValueRef found = nullptr;
    if (!ZKArrayIterate(ZKValueCast<ZKArrayRef>(value), position, name, found))
        return kZKExternalErrorNone;
    if (const uint32_t error = deliverKey(name, ZKExternalValueOptions::decode(options), key))
        return error;
    *iterator = position;
    // The element comes in a new temporary handle, which the caller releases.
    if (element)
        *element = ZKExternalValueHandleCreate(found, ZKExternalHandleLife::Temporary);
    return kZKExternalErrorNone;
}

uint32_t variableRemoveKey(ZKVariableRef variable, uint32_t options, const void* key)
{
    if (!variable)
        return kZKExternalErrorNoVariable;
    if (!key)
        return kZKExternalErrorNoValue;
    const ZKExternalValueOptions decoded = ZKExternalValueOptions::decode(options);
    // Unlike counting and lookup, removal refuses an empty value, as there is no array to remove
    // from.
    if (!ZKValueIs<ZKArrayRef>(variable->getValue()))
        return kZKExternalErrorNotAnArray;
    ZKRef<ZKNameRef> name;
    if (const uint32_t error = ZKExternalKeyFromC(decoded, key, name))
        return error;
    // The array to change is asked for after the key has been converted, so a bad key leaves the
    // variable untouched.
    const ZKArrayRef array = ZKExternalHandleEnsureArray(variable);
    const ZKKeyCase keyCase = ZKKeyCaseOf(decoded.caseSensitive());
    return array && ZKArrayRemoveValue(array, keyCase, name) ? kZKExternalErrorNone : kZKExternalErrorScriptError;
}

// Finds the element of a key, and with ensure adds it when absent. The element is set to null
// early, so null without an error tells the caller that the key is not there.
uint32_t variableLookupKey(ZKVariableRef variable, uint32_t options, const void* key, bool ensure,
                           ZKVariableRef* element)
{
    if (!variable)
        return kZKExternalErrorNoVariable;
    if (!key || !element)
        return kZKExternalErrorNoValue;
    *element = nullptr;
    const ZKValueRef value = variable->getValue();
    const bool isArray = ZKValueIs<ZKArrayRef>(value);
    if (!isArray && !ZKExternalValueIsEmpty(value))
        return kZKExternalErrorNotAnArray;
    // An empty value has no keys, so without ensure the answer is known before the key is even
    // converted.
    if (!isArray && !ensure)
        return kZKExternalErrorNone;
    const ZKExternalValueOptions decoded = ZKExternalValueOptions::decode(options);
    ZKRef<ZKNameRef> name;
    if (const uint32_t error = ZKExternalKeyFromC(decoded, key, name))
        return error;
    const bool caseSensitive = decoded.caseSensitive();
    // The fetched value itself is not used, just whether the key exists. The handle made at the
    // end is built from the variable, the key and its case rule.
    ZKValueRef found = nullptr;
    const bool present =
        isArray && ZKArrayFetchValue(ZKValueCast<ZKArrayRef>(value), ZKKeyCaseOf(caseSensitive), name, found);
    if (!present && !ensure)
        return kZKExternalErrorNone;
    if (!present) {
        // An empty variable becomes an array at this point. The new key starts with the empty
        // string, so the element handle has an entry to refer to.
        const ZKArrayRef array = ZKExternalHandleEnsureArray(variable);
        if (!array || !ZKArrayStoreValue(array, ZKKeyCaseOf(caseSensitive), name, kZKEmptyString))
            return kZKExternalErrorOutOfMemory;
    }
    *element = ZKExternalElementHandleCreate(variable, name, caseSensitive);
    return kZKExternalErrorNone;
}

uint32_t reserved()
{
    return kZKExternalErrorNotImplemented;
}

} // namespace

// The table handed to externals, which call through its members. The designated initialisers must
// keep the order in which the struct declares its members, so a new operation has to be placed to
// match. Entries for prepending, editing and the reserved slot lead to functions that answer
// kZKExternalErrorNotImplemented.
const ZKExternalInterface kZKExternalInterface = {
    .version = kZKExternalInterfaceVersion,
    .run_on_main_thread = ZKExternalRunOnMainThread,
    .context_query_legacy = ZKExternalContextQueryLegacy,
    .variable_create = variableCreate,
    .variable_retain = variableRetain,
    .variable_release = variableRelease,
    .variable_query = variableQuery,
    .variable_clear = variableClear,
    .variable_exchange = variableExchange,
    .variable_store = variableStore,
    .variable_fetch = variableFetch,
    .variable_append = variableAppend,
    .variable_prepend = variableNotImplemented,
    .variable_edit = variableEdit,
    .variable_count_keys = variableCountKeys,
    .variable_iterate_keys = variableIterateKeys,
    .variable_remove_key = variableRemoveKey,
    .variable_lookup_key = variableLookupKey,
    .object_resolve = ZKExternalObjectResolve,
    .object_exists = ZKExternalObjectExists,
    .object_retain = ZKExternalObjectRetain,
    .object_release = ZKExternalObjectRelease,
    .object_dispatch = ZKExternalObjectDispatch,
    .wait_run = ZKExternalWaitRun,
    .wait_break = ZKExternalWaitBreak,
    .object_get = ZKExternalObjectGet,
    .object_set = ZKExternalObjectSet,
    .interface_query = ZKExternalQueryInterface,
    .object_update = ZKExternalObjectUpdate,
    .context_evaluate = ZKExternalContextEvaluate,
    .context_execute = ZKExternalContextExecute,
    .context_query = ZKExternalContextQuery,
    .reserved = reserved,
};
