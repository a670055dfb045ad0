// The builtin foreign types: C's booleans, integers, reals, pointers and sizes.
#include "foundation/error.h"
#include "foundation/foreign.h"
#include "foundation/hash.h"
#include "foundation/internal/boxed.h"
#include "foundation/internal/kinds.h"
#include "foundation/internal/unaligned.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "foundation/type_info.h"

#include <sys/types.h>

ZKTypeInfoRef kZKForeignImportErrorTypeInfo;
ZKTypeInfoRef kZKForeignExportErrorTypeInfo;

#define DEFINE_FOREIGN_TYPE(Kind)                                                                                      \
    ZKTypeInfoRef kZK##Kind##TypeInfo;                                                                                 \
    ZKTypeInfoRef ZKForeign##Kind##TypeInfo()                                                                          \
    {                                                                                                                  \
        return kZK##Kind##TypeInfo;                                                                                    \
    }

DEFINE_FOREIGN_TYPE(Bool)
DEFINE_FOREIGN_TYPE(Int)
DEFINE_FOREIGN_TYPE(UInt)
DEFINE_FOREIGN_TYPE(Float)
DEFINE_FOREIGN_TYPE(Double)
DEFINE_FOREIGN_TYPE(Pointer)
DEFINE_FOREIGN_TYPE(Size)
DEFINE_FOREIGN_TYPE(SSize)

namespace {

using Primitive = ZKForeignPrimitiveType;

// C's bool, held as a byte: foreign code may leave any value in it.
using BoolByte = uint8_t;

template <typename T>
bool store(T value, void* contents)
{
    std::memcpy(contents, &value, sizeof(value));
    return true;
}

template <typename T>
bool copyContents(void* source, void* target)
{
    return store(ZKLoadUnaligned<T>(source), target);
}

template <typename T>
bool compareContents(void* left, void* right, bool& result)
{
    result = ZKLoadUnaligned<T>(left) == ZKLoadUnaligned<T>(right);
    return true;
}

ZKHash hashByte(BoolByte byte)
{
    return byte;
}

template <typename T, auto hash>
bool hashContents(void* contents, ZKHash& result)
{
    result = hash(ZKLoadUnaligned<T>(contents));
    return true;
}

template <typename T, const char* format>
bool describeContents(void* contents, ZKStringRef& result)
{
    return ZKStringFormat(result, format, ZKLoadUnaligned<T>(contents));
}

bool describeBool(void* contents, ZKStringRef& result)
{
    return ZKStringCopy(ZKLoadUnaligned<BoolByte>(contents) ? ZKSTR("<foreign true>") : ZKSTR("<foreign false>"),
                        result);
}

bool importBool(void* contents, bool, ZKValueRef& result)
{
    return ZKValueCopy(ZKBooleanFromBool(ZKLoadUnaligned<BoolByte>(contents) != 0), result);
}

bool exportBool(ZKValueRef value, bool release, void* contents)
{
    store<BoolByte>(value == kZKTrue, contents);
    ZKValueRelease(release ? value : nullptr);
    return true;
}

bool throwConversionError(ZKTypeInfoRef errorType, ZKTypeInfoRef type, ZKStringRef reason)
{
    return ZKErrorCreateAndThrow(errorType, "type", type, "reason", reason, nullptr);
}

template <typename T>
bool createNumber(T value, ZKTypeInfoRef type, ZKNumberRef& result)
{
    if constexpr (std::is_floating_point_v<T>) {
        return ZKNumberCreateWithReal(value, result);
    } else {
        if (std::in_range<int32_t>(value))
            return ZKNumberCreateWithInteger(static_cast<int32_t>(value), result);
        if (std::is_unsigned_v<T> && std::in_range<uint32_t>(value))
            return ZKNumberCreateWithUnsignedInteger(static_cast<uint32_t>(value), result);
        return throwConversionError(kZKForeignImportErrorTypeInfo, type, ZKSTR("too large for Number representation"));
    }
}

template <typename T, ZKTypeInfoRef& type>
bool importNumber(void* contents, bool, ZKValueRef& result)
{
    ZKRef<ZKNumberRef> number;
    return createNumber(ZKLoadUnaligned<T>(contents), type, number.out()) && ZKDeliver(std::move(number), result);
}

template <typename T>
T fetchNumber(ZKNumberRef number)
{
    if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(ZKNumberFetchAsReal(number));
    else if (std::is_same_v<T, int32_t> || ZKNumberFetchAsReal(number) < 0)
        return static_cast<T>(ZKNumberFetchAsInteger(number));
    else
        return static_cast<T>(ZKNumberFetchAsUnsignedInteger(number));
}

template <typename T, ZKTypeInfoRef& type>
bool exportNumber(ZKValueRef value, bool release, void* contents)
{
    const auto number = ZKValueCast<ZKNumberRef>(value);
    if (std::is_unsigned_v<T> && ZKNumberFetchAsReal(number) < 0) {
        return throwConversionError(kZKForeignExportErrorTypeInfo, type,
                                    ZKSTR("cannot store negative value in unsigned integer"));
    }
    store(fetchNumber<T>(number), contents);
    ZKValueRelease(release ? value : nullptr);
    return true;
}

template <typename T, Primitive primitive, auto hash>
ZKForeignTypeDescriptor plainDescriptor()
{
    static constexpr Primitive kLayout = primitive;
    return {.size = sizeof(T),
            .baseType = kZKNullTypeInfo,
            .bridgeType = kZKNullTypeInfo,
            .layout = &kLayout,
            .layoutCount = 1,
            .finalize = [](void*) {},
            .move = copyContents<T>,
            .copy = copyContents<T>,
            .equal = compareContents<T>,
            .hash = hashContents<T, hash>};
}

bool createBoolType()
{
    ZKForeignTypeDescriptor descriptor = plainDescriptor<BoolByte, Primitive::Bool, hashByte>();
    descriptor.bridgeType = kZKBooleanTypeInfo;
    descriptor.importValue = importBool;
    descriptor.exportValue = exportBool;
    descriptor.describe = describeBool;
    return ZKNamedForeignTypeInfoCreate(ZKNAME("__builtin__.bool"), &descriptor, kZKBoolTypeInfo);
}

constexpr char kIntFormat[] = "<foreign integer %i>";
constexpr char kUIntFormat[] = "<foreign unsigned integer %u>";
constexpr char kFloatFormat[] = "<foreign float %g>";
constexpr char kDoubleFormat[] = "<foreign double %g>";
constexpr char kPointerFormat[] = "<foreign pointer %p>";
constexpr char kSizeFormat[] = "<foreign size %zu>";
constexpr char kSSizeFormat[] = "<foreign ssize %zd>";

bool createPointerType()
{
    ZKForeignTypeDescriptor descriptor = plainDescriptor<void*, Primitive::Pointer, ZKHashPointer>();
    descriptor.initialize = [](void* contents) { return store<void*>(nullptr, contents); };
    descriptor.defined = [](void* contents) { return ZKLoadUnaligned<void*>(contents) != nullptr; };
    descriptor.describe = describeContents<void*, kPointerFormat>;
    return ZKNamedForeignTypeInfoCreate(ZKNAME("__builtin__.pointer"), &descriptor, kZKPointerTypeInfo);
}

template <ZKTypeInfoRef& type, typename T, Primitive primitive, auto hash, const char* format>
bool createNumberType(const char* name)
{
    ZKForeignTypeDescriptor descriptor = plainDescriptor<T, primitive, hash>();
    descriptor.bridgeType = kZKNumberTypeInfo;
    descriptor.importValue = importNumber<T, type>;
    descriptor.exportValue = exportNumber<T, type>;
    descriptor.describe = describeContents<T, format>;
    return ZKNamedForeignTypeInfoCreate((ZKNAME)(name), &descriptor, type);
}

bool createNumberTypes()
{
    using enum ZKForeignPrimitiveType;
    return createNumberType<kZKIntTypeInfo, int32_t, SInt32, ZKHashInteger, kIntFormat>("__builtin__.int") &&
           createNumberType<kZKUIntTypeInfo, uint32_t, UInt32, ZKHashUInteger, kUIntFormat>("__builtin__.uint") &&
           createNumberType<kZKFloatTypeInfo, float, Float32, ZKHashDouble, kFloatFormat>("__builtin__.float") &&
           createNumberType<kZKDoubleTypeInfo, double, Float64, ZKHashDouble, kDoubleFormat>("__builtin__.double") &&
           createNumberType<kZKSizeTypeInfo, size_t, UInt64, ZKHashUSize, kSizeFormat>("__builtin__.size") &&
           createNumberType<kZKSSizeTypeInfo, ssize_t, UInt64, ZKHashSize, kSSizeFormat>("__builtin__.ssize");
}

bool createErrorTypes()
{
    return ZKNamedErrorTypeInfoCreate(ZKNAME("vexel.lang.ForeignTypeImportError"), ZKNAME("runtime"),
                                      ZKSTR("error importing foreign '%{type}' value: %{reason}"),
                                      kZKForeignImportErrorTypeInfo) &&
           ZKNamedErrorTypeInfoCreate(ZKNAME("vexel.lang.ForeignTypeExportError"), ZKNAME("runtime"),
                                      ZKSTR("error exporting foreign '%{type}' value: %{reason}"),
                                      kZKForeignExportErrorTypeInfo);
}

} // namespace

bool __ZKForeignInitialize()
{
    return createBoolType() && createNumberTypes() && createPointerType() && createErrorTypes();
}

void __ZKForeignFinalize()
{
    for (ZKTypeInfoRef* constant : {&kZKBoolTypeInfo, &kZKIntTypeInfo, &kZKUIntTypeInfo, &kZKFloatTypeInfo,
                                    &kZKDoubleTypeInfo, &kZKPointerTypeInfo, &kZKSizeTypeInfo, &kZKSSizeTypeInfo,
                                    &kZKForeignImportErrorTypeInfo, &kZKForeignExportErrorTypeInfo})
        ZKValueRelease(std::exchange(*constant, nullptr));
}
