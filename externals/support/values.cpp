// Moving values across the interface, and the options word that says how.
#include "externals/support/support_internal.h"

#include <cstdlib>
#include <cstring>

namespace {

// VXSetEngine must come before the other calls, which dereference this pointer. VXEngineVersion
// alone tests it, and answers 0 without an engine.
const ZKExternalInterface* gEngine = nullptr;

// The engine's field for one of ours: 0 stays 0, others move up by one, 3 going round to 0.
uint32_t shiftField(uint32_t field)
{
    return field == 0 ? 0 : (field + 1) % 4;
}

bool isRefused(uint32_t kind)
{
    // Kinds that neither fetch nor store accepts: 0, 3, 11 to 15, and whatever lies above
    // kVXValueKindCharacter. Both callers test this before they touch the value pointer.
    return kind == 0 || kind == 3 || (kind >= 11 && kind <= 15) || kind > kVXValueKindCharacter;
}

// The options the engine reads for a fetch of the kind, as the kind's row says.
uint32_t engineFetchOptions(uint32_t kind, VXValueOptions options)
{
    // Octal conversion matters where a number is read and number format where text is made, so
    // each kind passes on only the field that applies and drops the rest.
    switch (kind) {
    case kVXValueKindBoolean:
        return kind;
    case kVXValueKindInteger:
    case kVXValueKindReal:
    case kVXValueKindNumber:
        return kind | VXValueOptionsGetConvertOctals(options);
    case kVXValueKindList:
    case kVXValueKindDictionary:
        return kind;
    case kVXValueKindCharacter:
        // Asked for as a binary string; VXValueFetch then checks that it holds exactly one byte.
        return kZKExternalValueKindBinaryString | VXValueOptionsGetNumberFormat(options);
    default:
        return kind | VXValueOptionsGetNumberFormat(options);
    }
}

VXError copyBinary(const ZKExternalBytes& fetched, ZKExternalBytes& result)
{
    // malloc(0) may return null, which would look like a lack of memory, so an empty value still
    // gets one byte. The caller frees the buffer, which has no terminator: its length is the only
    // guide.
    char* buffer = static_cast<char*>(malloc(fetched.length > 0 ? fetched.length : 1));
    if (!buffer)
        return kVXErrorOutOfMemory;
    if (fetched.length > 0)
        memcpy(buffer, fetched.buffer, fetched.length);
    result = {buffer, fetched.length};
    return kVXErrorNone;
}

// Below interface 6 the engine knows no native objects, and the library makes them from text and numbers.
VXError fetchEmulatedObject(ZKVariableRef variable, uint32_t kind, VXValueOptions options, VXNativeRef& object)
{
    const ZKExternalInterface& engine = *VXEngine();
    switch (kind) {
    case kVXValueKindNumber: {
        double real = 0;
        // A number object is made from a real, so the octal option is applied as for
        // kVXValueKindReal.
        if (VXError error = engine.variable_fetch(variable, engineFetchOptions(kVXValueKindReal, options), &real))
            return error;
        object = VXNativeNumberCreateWithReal(real);
        break;
    }
    case kVXValueKindString:
    case kVXValueKindData: {
        ZKExternalBytes bytes{};
        const bool isString = kind == kVXValueKindString;
        const uint32_t asText = isString ? kZKExternalValueKindUTF8String : kZKExternalValueKindBinaryString;
        if (VXError error = engine.variable_fetch(variable, asText | VXValueOptionsGetNumberFormat(options), &bytes))
            return error;
        // UTF-8 comes in a buffer of the library's own; binary strings stay in the engine's.
        const VXMalloced<char> owned(isString ? const_cast<char*>(bytes.buffer) : nullptr);
        object = isString ? VXNativeStringCreate(bytes.buffer, bytes.length)
                          : VXNativeDataCreate(bytes.buffer, bytes.length);
        break;
    }
    // Only the object kinds get this far, so what is left is a list or a dictionary.
    default: {
        VXNativeRef made = nullptr;
        if (VXError error = kind == kVXValueKindList ? VXValueArrayToObjcArray(variable, &made)
                                                     : VXValueArrayToObjcDictionary(variable, &made))
            return error;
        object = made;
        break;
    }
    }
    if (!object)
        return kVXErrorOutOfMemory;
    // The caller gets an object it does not own and must retain it to keep it.
    VXNativeAutorelease(object);
    return kVXErrorNone;
}

VXError storeEmulatedObject(ZKVariableRef variable, uint32_t kind, VXNativeRef object)
{
    const ZKExternalInterface& engine = *VXEngine();
    switch (kind) {
    case kVXValueKindNumber: {
        const double real = VXNativeNumberRealValue(object);
        // Whole numbers are stored as reals too, so very large ones can lose their last digits.
        return engine.variable_store(variable, kZKExternalValueKindReal, &real);
    }
    case kVXValueKindString:
    case kVXValueKindData: {
        size_t length = 0;
        const char* bytes = kind == kVXValueKindString ? VXNativeStringBytes(object, &length)
                                                       : static_cast<const char*>(VXNativeDataBytes(object, &length));
        const ZKExternalBytes text{bytes, static_cast<uint32_t>(length)};
        return engine.variable_store(
            variable, kind == kVXValueKindString ? kZKExternalValueKindUTF8String : kZKExternalValueKindBinaryString,
            &text);
    }
    default: {
        // The array is built aside and exchanged only when complete, so a failure halfway leaves
        // the variable as it was. After the exchange the temporary holds the old contents, and
        // releasing it drops them.
        ZKVariableRef temporary = nullptr;
        if (VXError error = engine.variable_create(&temporary))
            return error;
        VXError error = kind == kVXValueKindList ? VXValueArrayFromObjcArray(temporary, object)
                                                 : VXValueArrayFromObjcDictionary(temporary, object);
        if (error == kVXErrorNone)
            error = engine.variable_exchange(temporary, variable);
        engine.variable_release(temporary);
        return error;
    }
    }
}

// Kind 16 fetches a copy of an array into a new temporary, which the caller owns and releases.
VXError fetchVariable(ZKVariableRef variable, ZKVariableRef& result)
{
    const ZKExternalInterface& engine = *VXEngine();
    bool isArray = false;
    if (VXError error = engine.variable_query(variable, kZKExternalVariableQueryIsAnArray, &isArray))
        return error;
    // Tested before the temporary is made, so this way out has nothing to release.
    if (!isArray)
        return kZKExternalErrorNotAnArray;
    ZKVariableRef copy = nullptr;
    if (VXError error = engine.variable_create(&copy))
        return error;
    // On failure the temporary goes at once and result is left unwritten; the caller owns a
    // variable only when no error is returned.
    if (VXError error = engine.variable_fetch(variable, kZKExternalValueKindVariable, &copy)) {
        engine.variable_release(copy);
        return error;
    }
    result = copy;
    return kVXErrorNone;
}

} // namespace

const ZKExternalInterface* VXEngine()
{
    return gEngine;
}

void VXSetEngine(const ZKExternalInterface* engine)
{
    gEngine = engine;
}

uint32_t VXEngineVersion()
{
    // Without an engine the version is below all the thresholds, so version tests take the branch
    // for old interfaces.
    return gEngine ? gEngine->version : 0;
}

uint32_t VXValueOptionsGetNumberFormat(VXValueOptions options)
{
    const uint32_t field = (options >> kVXValueOptionsNumberFormatShift) & kVXValueOptionsFieldMask;
    // The field is cut out, translated and put back in its place: a field of 1 becomes 2 at the
    // same shift, and 3 becomes 0.
    return shiftField(field) << kVXValueOptionsNumberFormatShift;
}

uint32_t VXValueOptionsGetConvertOctals(VXValueOptions options)
{
    return options & kVXValueOptionsConvertOctalsMask;
}

uint32_t VXKeyOptions(VXValueOptions options)
{
    const uint32_t field = (options >> kVXValueOptionsKeyCaseShift) & kVXValueOptionsFieldMask;
    // Ours leaves 0 to mean caseless, where the engine's 0 is the running handler's setting.
    constexpr uint32_t kEngineCaseless = kZKExternalOptionsCaseless >> kVXValueOptionsKeyCaseShift;
    // Field 0 becomes the engine's caseless setting, 1 becomes 2, 2 becomes 3, and 3 becomes 0,
    // the running handler's setting. Without the special case, 0 would also follow the handler.
    const uint32_t engineField = field == 0 ? kEngineCaseless : shiftField(field);
    // This settles how the engine reads the bytes of a key: as UTF-8 from interface 6 on, as a
    // plain C string below it. Keys must be encoded to match.
    const uint32_t keyForm =
        VXEngineVersion() >= kVXEngineVersionUTF8 ? kZKExternalValueKindUTF8CString : kZKExternalValueKindCString;
    return keyForm | (engineField << kVXValueOptionsKeyCaseShift);
}

// The kind decides what value must point to: ZKExternalBytes for a binary string, char* for a C
// string, a single char for a character, a ZKVariableRef for a variable and a VXNativeRef for the
// object kinds. Nothing checks this, so a mismatch writes over the wrong memory.
VXError VXValueFetch(ZKVariableRef variable, VXValueOptions options, void* value)
{
    const uint32_t kind = options & kVXValueOptionsKindMask;
    if (isRefused(kind))
        return kVXErrorBadOptions;
    const ZKExternalInterface& engine = *VXEngine();
    const bool objectKind = kind >= kVXValueKindNumber && kind <= kVXValueKindDictionary;
    // Comes before the switch, whose default would hand an object kind to an engine that does not
    // know it.
    if (objectKind && VXEngineVersion() < kVXEngineVersionUTF8)
        return fetchEmulatedObject(variable, kind, options, *static_cast<VXNativeRef*>(value));
    switch (kind) {
    case kVXValueKindBinaryString: {
        ZKExternalBytes fetched{};
        if (VXError error = engine.variable_fetch(variable, engineFetchOptions(kind, options), &fetched))
            return error;
        // The fetched bytes are in the engine's buffer, so the caller gets a copy to keep and
        // free.
        return copyBinary(fetched, *static_cast<ZKExternalBytes*>(value));
    }
    case kVXValueKindCString: {
        const char* fetched = nullptr;
        if (VXError error = engine.variable_fetch(variable, engineFetchOptions(kind, options), &fetched))
            return error;
        // Copied for the same reason as a binary string; the caller frees it.
        char* copy = strdup(fetched);
        if (!copy)
            return kVXErrorOutOfMemory;
        *static_cast<char**>(value) = copy;
        return kVXErrorNone;
    }
    case kVXValueKindCharacter: {
        ZKExternalBytes fetched{};
        if (VXError error = engine.variable_fetch(variable, engineFetchOptions(kind, options), &fetched))
            return error;
        // An empty value and one of two bytes both fail here, and the caller's char stays
        // untouched.
        if (fetched.length != 1)
            return kVXErrorNotOneCharacter;
        *static_cast<char*>(value) = fetched.buffer[0];
        return kVXErrorNone;
    }
    case kVXValueKindVariable:
        return fetchVariable(variable, *static_cast<ZKVariableRef*>(value));
    default:
        return engine.variable_fetch(variable, engineFetchOptions(kind, options), value);
    }
}

// Only the kind counts when storing; number format, octal and key-case fields are masked off.
VXError VXValueStore(ZKVariableRef variable, VXValueOptions options, const void* value)
{
    const uint32_t kind = options & kVXValueOptionsKindMask;
    if (isRefused(kind))
        return kVXErrorBadOptions;
    const ZKExternalInterface& engine = *VXEngine();
    const bool objectKind = kind >= kVXValueKindNumber && kind <= kVXValueKindDictionary;
    if (objectKind && VXEngineVersion() < kVXEngineVersionUTF8)
        return storeEmulatedObject(variable, kind, *static_cast<const VXNativeRef*>(value));
    // From interface 6 on, storing a null object empties the variable. This must precede the
    // switch, which would pass the null on to the engine.
    if (objectKind && *static_cast<const VXNativeRef*>(value) == nullptr)
        return engine.variable_clear(variable);
    switch (kind) {
    case kVXValueKindVariable:
        return engine.variable_store(variable, kZKExternalValueKindVariable, value);
    case kVXValueKindCharacter: {
        // value points at the char itself, which is wrapped as a string of length 1 because the
        // engine is given no character kind.
        const ZKExternalBytes one{static_cast<const char*>(value), 1};
        return engine.variable_store(variable, kZKExternalValueKindBinaryString, &one);
    }
    default:
        return engine.variable_store(variable, kind, value);
    }
}

VXError ZKVariableCreate(ZKVariableRef* variable)
{
    return VXEngine()->variable_create(variable);
}

VXError ZKVariableRelease(ZKVariableRef variable)
{
    return VXEngine()->variable_release(variable);
}

// Empties the variable but keeps the handle, which still has to be released.
VXError ZKVariableClear(ZKVariableRef variable)
{
    return VXEngine()->variable_clear(variable);
}

// Hands the kind straight to the engine, without the refusals, the character wrapping or the
// object emulation of VXValueStore, so it must be one that the running interface knows.
VXError ZKVariableStore(ZKVariableRef variable, uint32_t kind, const void* value)
{
    return VXEngine()->variable_store(variable, kind, value);
}

VXError ZKVariableIsAnArray(ZKVariableRef variable, bool* flag)
{
    return VXEngine()->variable_query(variable, kZKExternalVariableQueryIsAnArray, flag);
}

VXError ZKVariableIsASequence(ZKVariableRef variable, bool* flag)
{
    return VXEngine()->variable_query(variable, kZKExternalVariableQueryIsASequence, flag);
}

// The answer goes to flag and the return value is only the error, so test that before reading
// flag.
VXError ZKVariableIsEmpty(ZKVariableRef variable, bool* flag)
{
    return VXEngine()->variable_query(variable, kZKExternalVariableQueryIsEmpty, flag);
}
