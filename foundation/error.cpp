// Error values and the one pending error, through which a failing operation says what went wrong.
#include "foundation/error.h"

#include "foundation/array.h"
#include "foundation/internal/boxed.h"
#include "foundation/internal/kinds.h"
#include "foundation/name.h"
#include "foundation/scope_guard.h"
#include "foundation/string.h"
#include "foundation/type_info.h"

#include <cstdarg>
#include <vector>

ZKTypeInfoRef kZKOutOfMemoryErrorTypeInfo;
ZKTypeInfoRef kZKGenericErrorTypeInfo;
ZKTypeInfoRef kZKUnboundTypeErrorTypeInfo;
ZKTypeInfoRef kZKUnimplementedErrorTypeInfo;

namespace {

constexpr int kExitStatusOutOfMemory = -1;

struct BacktraceLevel {
    ZKRef<ZKValueRef> target;
    uint32_t row = 0;
    uint32_t column = 0;
};

struct Error {
    ZKRef<ZKTypeInfoRef> type;
    ZKRef<ZKStringRef> message;
    ZKRef<ZKArrayRef> info;
    std::vector<BacktraceLevel> backtrace;
};

struct BuiltinErrorType {
    ZKTypeInfoRef* constant;
    const char* name;
    const char* message;
};

constexpr BuiltinErrorType kBuiltinErrorTypes[] = {
    {&kZKOutOfMemoryErrorTypeInfo, "vexel.lang.OutOfMemoryError", "out of memory"},
    {&kZKGenericErrorTypeInfo, "vexel.lang.GenericError", "%{reason}"},
    {&kZKUnboundTypeErrorTypeInfo, "vexel.lang.UnboundTypeError", "attempt to use unbound named type %{type}"},
    {&kZKUnimplementedErrorTypeInfo, "vexel.lang.UnimplementedError", "%{reason}"},
};

ZKErrorRef pendingError = nullptr;
// Made in advance, so that running out of memory can be reported without any.
ZKErrorRef heldOutOfMemoryError = nullptr;

Error& errorOf(ZKErrorRef error)
{
    return ZKBoxedBody<Error>(error);
}

const BacktraceLevel* levelOf(ZKErrorRef error, uint32_t level)
{
    return level < ZKErrorGetDepth(error) ? &errorOf(error).backtrace[level] : nullptr;
}

bool appendField(ZKStringRef message, ZKTextView keyText, ZKArrayRef info)
{
    ZKRef<ZKStringRef> spelling;
    ZKRef<ZKNameRef> key;
    if (!ZKStringCreateWithView(keyText, spelling.out()) || !ZKNameCreate(spelling, key.out()))
        return false;
    ZKValueRef value = nullptr;
    return !info || !ZKArrayFetchValue(info, ZKKeyCase::Insensitive, key, value) ||
           ZKStringAppendFormat(message, "%@", value);
}

// Appends what the front of the template stands for, and takes that off the template.
bool expandNext(ZKStringRef message, ZKTextView& rest, ZKArrayRef info)
{
    constexpr uint32_t kEscapeLength = 2;
    const ZKUniChar first = rest[0];
    const ZKUniChar escaped = first == '%' && rest.length() >= kEscapeLength ? rest[1] : 0;
    if (escaped != '{' || rest.length() == kEscapeLength) {
        rest = rest.from(escaped == '%' ? kEscapeLength : 1);
        return ZKStringAppendChar(message, first);
    }

    const ZKTextView key = rest.from(kEscapeLength);
    uint32_t keyLength = 0;
    while (keyLength < key.length() && key[keyLength] != '}')
        ++keyLength;
    rest = key.from(keyLength + 1);
    return keyLength == key.length() ? ZKStringAppendView(message, key)
                                     : appendField(message, key.first(keyLength), info);
}

bool expandTemplate(ZKStringRef messageTemplate, ZKArrayRef info, ZKStringRef& result)
{
    ZKRef<ZKStringRef> message;
    if (!ZKStringCreateMutable(ZKStringGetLength(messageTemplate), message.out()))
        return false;
    for (ZKTextView rest = ZKStringGetView(messageTemplate); !rest.isEmpty();) {
        if (!expandNext(message, rest, info))
            return false;
    }
    return message.consume(ZKStringCopyAndRelease, result);
}

bool collectInfo(va_list pairs, ZKArrayRef& result)
{
    ZKRef<ZKArrayRef> info;
    if (!ZKArrayCreateMutable(info.out()))
        return false;
    while (const char* keyText = va_arg(pairs, const char*)) {
        ZKValueRef value = va_arg(pairs, ZKValueRef);
        ZKRef<ZKNameRef> key;
        if (value && (!ZKNameCreateWithNativeChars(keyText, key.out()) ||
                      !ZKArrayStoreValue(info, ZKKeyCase::Sensitive, key, value)))
            return false;
    }
    return info.consume(ZKArrayCopyAndRelease, result);
}

void createAndThrow(ZKTypeInfoRef type, ZKStringRef message, va_list pairs)
{
    ZKRef<ZKArrayRef> info;
    ZKRef<ZKErrorRef> error;
    if (collectInfo(pairs, info.out()) && ZKErrorCreateWithMessage(type, message, info, error.out()))
        ZKErrorThrow(error);
}

} // namespace

bool ZKErrorCreate(ZKTypeInfoRef type, ZKArrayRef info, ZKErrorRef& result)
{
    return ZKErrorCreateWithMessage(type, ZKErrorTypeInfoGetMessage(type), info, result);
}

bool ZKErrorCreateWithMessage(ZKTypeInfoRef type, ZKStringRef message, ZKArrayRef info, ZKErrorRef& result)
{
    Error error = {ZKRetain(type), nullptr, ZKRetain(info), {}};
    return expandTemplate(message, info, error.message.out()) &&
           ZKDeliver(ZKBoxedCreate<ZKErrorRef>(std::move(error)), result);
}

ZKNameRef ZKErrorGetDomain(ZKErrorRef error)
{
    return ZKErrorTypeInfoGetDomain(errorOf(error).type);
}

ZKArrayRef ZKErrorGetInfo(ZKErrorRef error)
{
    return errorOf(error).info;
}

ZKStringRef ZKErrorGetMessage(ZKErrorRef error)
{
    return errorOf(error).message;
}

bool ZKErrorUnwind(ZKErrorRef error, ZKValueRef target, uint32_t row, uint32_t column)
{
    errorOf(error).backtrace.push_back({ZKRetain(target), row, column});
    return true;
}

uint32_t ZKErrorGetDepth(ZKErrorRef error)
{
    return static_cast<uint32_t>(errorOf(error).backtrace.size());
}

ZKValueRef ZKErrorGetTargetAtLevel(ZKErrorRef error, uint32_t level)
{
    const BacktraceLevel* found = levelOf(error, level);
    return found ? found->target.get() : nullptr;
}

uint32_t ZKErrorGetRowAtLevel(ZKErrorRef error, uint32_t level)
{
    const BacktraceLevel* found = levelOf(error, level);
    return found ? found->row : 0;
}

uint32_t ZKErrorGetColumnAtLevel(ZKErrorRef error, uint32_t level)
{
    const BacktraceLevel* found = levelOf(error, level);
    return found ? found->column : 0;
}

bool ZKErrorThrow(ZKErrorRef error)
{
    ZKValueRelease(std::exchange(pendingError, ZKValueRetain(error)));
    return false;
}

bool ZKErrorCatch(ZKErrorRef& result)
{
    if (!pendingError)
        return false;
    result = std::exchange(pendingError, nullptr);
    return true;
}

void ZKErrorReset()
{
    ZKValueRelease(std::exchange(pendingError, nullptr));
}

ZKErrorRef ZKErrorPeek()
{
    return pendingError;
}

bool ZKErrorIsPending()
{
    return pendingError != nullptr;
}

bool ZKErrorCreateAndThrow(ZKTypeInfoRef type, ...)
{
    va_list pairs;
    va_start(pairs, type);
    createAndThrow(type, ZKErrorTypeInfoGetMessage(type), pairs);
    va_end(pairs);
    return false;
}

bool ZKErrorCreateAndThrowWithMessage(ZKTypeInfoRef type, ZKStringRef message, ...)
{
    va_list pairs;
    va_start(pairs, message);
    createAndThrow(type, message, pairs);
    va_end(pairs);
    return false;
}

bool ZKErrorThrowGenericWithMessage(ZKStringRef message, ...)
{
    va_list pairs;
    va_start(pairs, message);
    createAndThrow(kZKGenericErrorTypeInfo, message, pairs);
    va_end(pairs);
    return false;
}

bool ZKErrorThrowGeneric(ZKStringRef reason)
{
    return ZKErrorCreateAndThrow(kZKGenericErrorTypeInfo, "reason", reason, nullptr);
}

bool ZKErrorThrowUnimplemented(ZKStringRef reason)
{
    return ZKErrorCreateAndThrow(kZKUnimplementedErrorTypeInfo, "reason", reason, nullptr);
}

bool ZKErrorThrowUnboundType(ZKTypeInfoRef namedType)
{
    return ZKErrorCreateAndThrow(kZKUnboundTypeErrorTypeInfo, "type", ZKNamedTypeInfoGetName(namedType), nullptr);
}

bool ZKErrorThrowOutOfMemory()
{
    // Failing to make the error comes back here.
    static bool isMakingError = false;
    if (!heldOutOfMemoryError) {
        ZKScopedValue making(isMakingError, true);
        if (making.saved() || !kZKOutOfMemoryErrorTypeInfo ||
            !ZKErrorCreate(kZKOutOfMemoryErrorTypeInfo, nullptr, heldOutOfMemoryError))
            std::exit(kExitStatusOutOfMemory);
    }
    return ZKErrorThrow(ZKAdopt(std::exchange(heldOutOfMemoryError, nullptr)));
}

ZKTypeInfoRef __ZKErrorGetTypeInfo(ZKErrorRef error)
{
    return errorOf(error).type;
}

void __ZKErrorDestroy(ZKErrorRef error)
{
    errorOf(error).~Error();
}

bool __ZKErrorInitialize()
{
    for (const BuiltinErrorType& type : kBuiltinErrorTypes) {
        if (!ZKNamedErrorTypeInfoCreate((ZKNAME)(type.name), ZKNAME("runtime"), (ZKSTR)(type.message), *type.constant))
            return false;
    }
    return ZKErrorCreate(kZKOutOfMemoryErrorTypeInfo, nullptr, heldOutOfMemoryError);
}

void __ZKErrorFinalize()
{
    ZKErrorReset();
    ZKValueRelease(std::exchange(heldOutOfMemoryError, nullptr));
    for (const BuiltinErrorType& type : kBuiltinErrorTypes)
        ZKValueRelease(std::exchange(*type.constant, nullptr));
}
