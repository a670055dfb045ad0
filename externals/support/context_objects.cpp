// The calling handler's context, engine objects and the messages sent to them.
#include "externals/support/support_internal.h"

#include <cstdlib>
#include <cstring>

namespace {

// The legacy query writes through an untyped pointer, so the selector has to be one that answers
// an object; queryFlag likewise needs one that answers a bool.
VXError queryObject(uint32_t selector, VXObjectRef* object)
{
    return VXEngine()->context_query_legacy(selector, object);
}

VXError queryFlag(uint32_t selector, bool* flag)
{
    return VXEngine()->context_query_legacy(selector, flag);
}

// Takes one of three ways: straight from the engine, through a variable as UTF-8 text, or through
// a variable as a single character. The last two end in the same VXValueFetch, which converts to
// the kind that the caller asked for.
VXError queryDelimiter(uint32_t selector, VXValueOptions options, void* value)
{
    const ZKExternalInterface& engine = *VXEngine();
    const uint32_t kind = options & kVXValueOptionsKindMask;
    const bool modern = VXEngineVersion() >= kVXEngineVersionUTF8;
    if (modern && kind != kVXValueKindBinaryString && kind != kVXValueKindCString)
        return engine.context_query(selector, options, value);
    // Text of kinds 5 and 6 is the caller's own copy, so it goes through a variable as any fetch of those kinds does.
    // Below interface 6 the engine gives only the delimiter's first character.
    VXTemporary temporary;
    if (temporary.error())
        return temporary.error();
    if (modern) {
        const char* text = nullptr;
        if (VXError error = engine.context_query(selector, kZKExternalValueKindUTF8CString, &text))
            return error;
        if (VXError error = engine.variable_store(temporary.get(), kZKExternalValueKindUTF8CString, &text))
            return error;
    } else {
        char character = 0;
        if (VXError error = engine.context_query_legacy(selector, &character))
            return error;
        if (VXError error = VXValueStore(temporary.get(), kVXValueKindCharacter, &character))
            return error;
    }
    return VXValueFetch(temporary.get(), options, value);
}

VXError queryVariable(uint32_t selector, VXValueOptions options, void* value)
{
    // A null handle without an error means that the context has no such variable. It is turned
    // into an error of its own, so that it is not mistaken for an empty value.
    ZKVariableRef variable = nullptr;
    if (VXError error = VXEngine()->context_query_legacy(selector, &variable))
        return error;
    if (!variable)
        return kZKExternalErrorNoVariable;
    return VXValueFetch(variable, options, value);
}

// Takes the list by reference, so that each call leaves it at the argument for the next letter. A
// letter must read exactly the type that the caller passed, as nothing in the list tells the
// types.
VXError storeArgument(ZKVariableRef variable, char letter, va_list& arguments)
{
    switch (letter) {
    case 'b': {
        // A bool passed through an ellipsis arrives as an int and has to be read as one; the same
        // goes for the character of letter c.
        const bool flag = va_arg(arguments, int) != 0;
        return VXValueStore(variable, kVXValueKindBoolean, &flag);
    }
    case 'i': {
        const int32_t number = va_arg(arguments, int);
        return VXValueStore(variable, kVXValueKindInteger, &number);
    }
    case 'r': {
        const double number = va_arg(arguments, double);
        return VXValueStore(variable, kVXValueKindReal, &number);
    }
    case 'z': {
        const char* text = va_arg(arguments, const char*);
        return VXValueStore(variable, kVXValueKindCString, &text);
    }
    case 'y': {
        const ZKExternalBytes* bytes = va_arg(arguments, const ZKExternalBytes*);
        // A null pointer is stored as a string of length 0.
        const ZKExternalBytes none{"", 0};
        return VXValueStore(variable, kVXValueKindBinaryString, bytes ? bytes : &none);
    }
    case 'c': {
        const char character = static_cast<char>(va_arg(arguments, int));
        return VXValueStore(variable, kVXValueKindCharacter, &character);
    }
    case 'N': {
        // Passes as a real even when the number was made from an integer.
        const double number = VXNativeNumberRealValue(va_arg(arguments, VXNativeRef));
        return VXValueStore(variable, kVXValueKindReal, &number);
    }
    case 'S': {
        // Strings pass as UTF-8, so that no character is lost on the way.
        size_t length = 0;
        const char* text = VXNativeStringBytes(va_arg(arguments, VXNativeRef), &length);
        const ZKExternalBytes bytes{text, static_cast<uint32_t>(length)};
        return VXValueStore(variable, kVXValueKindUTF8String, &bytes);
    }
    case 'D': {
        // The length goes along with the bytes, so data that contains a NUL is not cut short
        // there.
        size_t length = 0;
        const void* data = VXNativeDataBytes(va_arg(arguments, VXNativeRef), &length);
        const ZKExternalBytes bytes{static_cast<const char*>(data), static_cast<uint32_t>(length)};
        return VXValueStore(variable, kVXValueKindBinaryString, &bytes);
    }
    // Any other letter takes no argument, and its variable stays as it was created but still
    // counts. For "i?i" three variables are made, and the third reads the second argument.
    default:
        return kVXErrorNone;
    }
}

// The dispatch call can succeed while the script it ran did not, and the status tells of that. A
// status other than these three, kZKExternalDispatchHandled among them, counts as success.
VXError dispatchStatusError(uint32_t status)
{
    switch (status) {
    case kZKExternalDispatchError:
        return kVXErrorScriptError;
    case kZKExternalDispatchExit:
        return kVXErrorScriptExited;
    case kZKExternalDispatchAbort:
        return kVXErrorReservedOutcome;
    default:
        return kVXErrorNone;
    }
}

} // namespace

VXError VXContextMe(VXObjectRef* object)
{
    return queryObject(kZKExternalContextVarMe, object);
}

VXError VXContextTarget(VXObjectRef* object)
{
    return queryObject(kZKExternalContextVarTarget, object);
}

VXError VXContextDefaultStack(VXObjectRef* object)
{
    return queryObject(kZKExternalContextVarDefaultStack, object);
}

VXError VXContextDefaultCard(VXObjectRef* object)
{
    return queryObject(kZKExternalContextVarDefaultCard, object);
}

VXError VXContextCaseSensitive(bool* flag)
{
    return queryFlag(kZKExternalContextVarCaseSensitive, flag);
}

VXError VXContextConvertOctals(bool* flag)
{
    return queryFlag(kZKExternalContextVarConvertOctals, flag);
}

VXError VXContextWholeMatches(bool* flag)
{
    // Asked first, so that an engine below that version is not sent a selector it may not know.
    if (VXEngineVersion() < kVXEngineVersionContextScripts)
        return kVXErrorNotImplemented;
    return queryFlag(kZKExternalContextVarWholeMatches, flag);
}

VXError VXContextItemDelimiter(VXValueOptions options, void* value)
{
    return queryDelimiter(kZKExternalContextVarItemDelimiter, options, value);
}

VXError VXContextLineDelimiter(VXValueOptions options, void* value)
{
    return queryDelimiter(kZKExternalContextVarLineDelimiter, options, value);
}

VXError VXContextColumnDelimiter(VXValueOptions options, void* value)
{
    return queryDelimiter(kZKExternalContextVarColumnDelimiter, options, value);
}

VXError VXContextRowDelimiter(VXValueOptions options, void* value)
{
    return queryDelimiter(kZKExternalContextVarRowDelimiter, options, value);
}

VXError VXContextIt(VXValueOptions options, void* value)
{
    return queryVariable(kZKExternalContextVarIt, options, value);
}

VXError VXContextResult(VXValueOptions options, void* value)
{
    return queryVariable(kZKExternalContextVarResult, options, value);
}

VXError VXContextEvaluate(const char* expression, VXValueOptions options, void* value)
{
    if (VXEngineVersion() < kVXEngineVersionContextScripts)
        return kVXErrorNotImplemented;
    // The engine leaves the result in a variable of ours, from which it is then fetched in the
    // kind that the options name.
    VXTemporary temporary;
    if (temporary.error())
        return temporary.error();
    if (VXError error = VXEngine()->context_evaluate(expression, 0, 0, 0, temporary.get()))
        return error;
    return VXValueFetch(temporary.get(), options, value);
}

VXError VXContextExecute(const char* statements)
{
    if (VXEngineVersion() < kVXEngineVersionContextScripts)
        return kVXErrorNotImplemented;
    return VXEngine()->context_execute(statements, 0, 0, 0);
}

VXError VXObjectResolve(const char* description, VXObjectRef* object)
{
    return VXEngine()->object_resolve(description, object);
}

VXError VXObjectExists(VXObjectRef object, bool* exists)
{
    return VXEngine()->object_exists(object, exists);
}

VXError VXObjectRetain(VXObjectRef object)
{
    return VXEngine()->object_retain(object);
}

VXError VXObjectRelease(VXObjectRef object)
{
    return VXEngine()->object_release(object);
}

VXError VXObjectGet(VXObjectRef object, VXValueOptions options, const char* property, const char* key, void* value)
{
    VXTemporary temporary;
    if (temporary.error())
        return temporary.error();
    // The same options go to the engine and to the fetch below, so one value governs both the
    // reading of the property and the form of the answer.
    if (VXError error = VXEngine()->object_get(object, options, property, key, temporary.get()))
        return error;
    return VXValueFetch(temporary.get(), options, value);
}

VXError VXObjectSet(VXObjectRef object, VXValueOptions options, const char* property, const char* key,
                    const void* value)
{
    VXTemporary temporary;
    if (temporary.error())
        return temporary.error();
    // Converted before the object is involved, so a value that cannot be stored leaves the
    // property alone.
    if (VXError error = VXValueStore(temporary.get(), options, value))
        return error;
    return VXEngine()->object_set(object, options, property, key, temporary.get());
}

// Makes one variable for each letter of the format, in order. On success the caller owns the array
// and its variables and gives both back with VXArgumentsDestroy; on failure the two out parameters
// are not written.
VXError VXArgumentsCreateV(const char* format, va_list arguments, ZKVariableRef** variables, uint32_t* count)
{
    const size_t letters = format ? strlen(format) : 0;
    // At least one slot is asked for, because calloc may answer null for none and that would look
    // like being out of memory. The zeroed slots matter on failure: if storing the second of three
    // arguments fails, the third slot is still null and is skipped.
    auto* made = static_cast<ZKVariableRef*>(calloc(letters > 0 ? letters : 1, sizeof(ZKVariableRef)));
    if (!made)
        return kVXErrorOutOfMemory;
    va_list remaining;
    // Works on a copy, so the caller's list is not advanced. The copy is also a true va_list,
    // which storeArgument can take by reference; where va_list is an array type, the parameter
    // itself is only a pointer.
    va_copy(remaining, arguments);
    VXError error = kVXErrorNone;
    for (size_t i = 0; i < letters && error == kVXErrorNone; ++i) {
        error = VXEngine()->variable_create(&made[i]);
        if (error == kVXErrorNone)
            error = storeArgument(made[i], format[i], remaining);
    }
    va_end(remaining);
    if (error != kVXErrorNone) {
        // The full number of letters is passed rather than the number made, as null slots are
        // passed over.
        VXArgumentsDestroy(made, static_cast<uint32_t>(letters));
        return error;
    }
    *variables = made;
    *count = static_cast<uint32_t>(letters);
    return kVXErrorNone;
}

// Accepts null, and arrays that were filled only in part.
void VXArgumentsDestroy(ZKVariableRef* variables, uint32_t count)
{
    if (!variables)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        if (variables[i])
            VXEngine()->variable_release(variables[i]);
    }
    free(variables);
}

VXError VXObjectSendV(VXObjectRef object, const char* message, const char* format, va_list arguments)
{
    ZKVariableRef* variables = nullptr;
    uint32_t count = 0;
    if (VXError error = VXArgumentsCreateV(format, arguments, &variables, &count))
        return error;
    // Starts as handled, so a status that the engine leaves unwritten reads as success.
    uint32_t status = kZKExternalDispatchHandled;
    VXError error = VXEngine()->object_dispatch(object, 0, message, variables, count, &status);
    // An error of the call itself comes first; the status is looked at only when the dispatch went
    // through.
    if (error == kVXErrorNone)
        error = dispatchStatusError(status);
    // Released whatever the outcome, and only after the dispatch, which uses them.
    VXArgumentsDestroy(variables, count);
    return error;
}

// The arguments have to match the letters of the format in number and type, as the compiler does
// not check them against it. A null format sends the message without arguments.
VXError VXObjectSend(VXObjectRef object, const char* message, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const VXError error = VXObjectSendV(object, message, format, arguments);
    va_end(arguments);
    return error;
}
