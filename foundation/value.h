// What every value can do whatever its kind: counting references, copying, comparing, hashing, describing and
// interning. Also the null and boolean constants, and kinds defined by a table of callbacks.
#pragma once

#include "foundation/base.h"

#include <type_traits>

ZK_EXPORT ZKValueRef kZKNull;
ZK_EXPORT ZKBooleanRef kZKTrue;
ZK_EXPORT ZKBooleanRef kZKFalse;

// Names the type code behind a handle type.
template <typename Handle>
struct ZKValueKind;

#define ZK_VALUE_KIND(Handle, Code)                                                                                    \
    template <>                                                                                                        \
    struct ZKValueKind<Handle> {                                                                                       \
        static constexpr ZKValueTypeCode code = ZKValueTypeCode::Code;                                                 \
    }
ZK_VALUE_KIND(ZKBooleanRef, Boolean);
ZK_VALUE_KIND(ZKNumberRef, Number);
ZK_VALUE_KIND(ZKNameRef, Name);
ZK_VALUE_KIND(ZKStringRef, String);
ZK_VALUE_KIND(ZKDataRef, Data);
ZK_VALUE_KIND(ZKArrayRef, Array);
ZK_VALUE_KIND(ZKListRef, List);
ZK_VALUE_KIND(ZKSetRef, Set);
ZK_VALUE_KIND(ZKProperListRef, ProperList);
ZK_VALUE_KIND(ZKStreamRef, Custom);
ZK_VALUE_KIND(ZKRecordRef, Record);
ZK_VALUE_KIND(ZKHandlerRef, Handler);
ZK_VALUE_KIND(ZKTypeInfoRef, TypeInfo);
ZK_VALUE_KIND(ZKErrorRef, Error);
ZK_VALUE_KIND(ZKForeignValueRef, Foreign);
#undef ZK_VALUE_KIND

// A handle of one particular kind: one of base.h, or a pointer to a record derived from the value header.
template <typename Handle>
concept ZKKindHandle = std::is_same_v<Handle, ZKStringRef> ||
    (!std::is_same_v<Handle, ZKValueRef> && std::is_pointer_v<Handle> && std::is_convertible_v<Handle, ZKValueRef>);

// Runs when the last reference goes. Only ZKValueRelease calls it.
ZK_EXPORT void ZKValueDestroy(ZKValueRef value);

ZK_EXPORT_INLINE ZKValueTypeCode ZKValueGetTypeCode(ZKValueRef value)
{
    return static_cast<ZKValueTypeCode>(value->flags >> kZKValueTypeCodeShift);
}

ZK_EXPORT_INLINE uint32_t ZKValueGetRetainCount(ZKValueRef value)
{
    return value->references;
}

// The value must not be null.
ZK_EXPORT_INLINE ZKValueRef ZKValueRetain(ZKValueRef value)
{
    ++value->references;
    return value;
}

// Null is allowed.
ZK_EXPORT_INLINE void ZKValueRelease(ZKValueRef value)
{
    if (!value)
        return;
    assert(value->references > 0);
    if (value->references == 1)
        ZKValueDestroy(value);
    else
        --value->references;
}

template <ZKKindHandle Handle>
Handle ZKValueRetain(Handle value)
{
    ZKValueRetain(reinterpret_cast<ZKValueRef>(value));
    return value;
}

// Whether the value is of the handle's kind: ZKValueIs<ZKArrayRef>(value).
template <typename Handle>
bool ZKValueIs(ZKValueRef value)
{
    return ZKValueGetTypeCode(value) == ZKValueKind<Handle>::code;
}

// The value as a handle of the kind that it is known to have.
template <typename Handle>
Handle ZKValueCast(ZKValueRef value)
{
    if constexpr (requires { ZKValueKind<Handle>::code; })
        assert(!value || ZKValueIs<Handle>(value));
    return reinterpret_cast<Handle>(value);
}

// The value as a handle of that kind, or null when it is null or of another kind.
template <typename Handle>
Handle ZKValueAs(ZKValueRef value)
{
    return value && ZKValueIs<Handle>(value) ? reinterpret_cast<Handle>(value) : nullptr;
}

// kZKTrue or kZKFalse, borrowed.
inline ZKBooleanRef ZKBooleanFromBool(bool value)
{
    return value ? kZKTrue : kZKFalse;
}

ZK_EXPORT bool ZKBooleanCreateWithBool(bool value, ZKBooleanRef& result);

ZK_EXPORT ZKTypeInfoRef ZKValueGetTypeInfo(ZKValueRef value);
ZK_EXPORT bool ZKValueIsEqualTo(ZKValueRef left, ZKValueRef right);
ZK_EXPORT ZKHash ZKValueHash(ZKValueRef value);
ZK_EXPORT bool ZKValueCopyDescription(ZKValueRef value, ZKStringRef& result);

// An immutable copy, which is the value itself when that is immutable already.
ZK_EXPORT bool ZKValueCopy(ZKValueRef value, ZKValueRef& result);
ZK_EXPORT bool ZKValueCopyAndRelease(ZKValueRef value, ZKValueRef& result);

// These three concern custom values only: for any other kind they answer false and raise no error.
ZK_EXPORT bool ZKValueIsMutable(ZKValueRef value);
ZK_EXPORT bool ZKValueMutableCopy(ZKValueRef value, ZKValueRef& result);
ZK_EXPORT bool ZKValueMutableCopyAndRelease(ZKValueRef value, ZKValueRef& result);

// Whether the value stands for all values equal to it, so that comparing it with another such is comparing handles.
ZK_EXPORT bool ZKValueIsUnique(ZKValueRef value);
// The unique, immutable value equal to the given one.
ZK_EXPORT bool ZKValueInter(ZKValueRef value, ZKValueRef& result);
ZK_EXPORT bool ZKValueInterAndRelease(ZKValueRef value, ZKValueRef& result);

// The same operations for a result that keeps the handle type of the input.
#define ZK_KIND_PRESERVING(Operation)                                                                                  \
    template <ZKKindHandle Handle>                                                                                     \
    bool Operation(std::type_identity_t<Handle> value, Handle& result)                                                 \
    {                                                                                                                  \
        ZKValueRef untyped = nullptr;                                                                                  \
        if (!Operation(reinterpret_cast<ZKValueRef>(value), untyped))                                                  \
            return false;                                                                                              \
        result = reinterpret_cast<Handle>(untyped);                                                                    \
        return true;                                                                                                   \
    }
ZK_KIND_PRESERVING(ZKValueCopy)
ZK_KIND_PRESERVING(ZKValueCopyAndRelease)
ZK_KIND_PRESERVING(ZKValueInter)
ZK_KIND_PRESERVING(ZKValueInterAndRelease)
#undef ZK_KIND_PRESERVING

// Every value of the type is unique: it is compared by identity and never enters the unique table.
inline constexpr uintptr_t kZKCustomTypeFlagUnique = 1;

// Defines a kind of value (see ZKCustomTypeInfoCreate). Every callback may be null.
struct ZKCustomTypeCallbacks {
    uintptr_t flags = 0;
    void (*destroy)(ZKValueRef value) = nullptr;
    bool (*copy)(ZKValueRef value, bool release, ZKValueRef& result) = nullptr;
    bool (*equal)(ZKValueRef left, ZKValueRef right) = nullptr;
    ZKHash (*hash)(ZKValueRef value) = nullptr;
    bool (*describe)(ZKValueRef value, ZKStringRef& result) = nullptr;
    bool (*isMutable)(ZKValueRef value) = nullptr;
    bool (*mutableCopy)(ZKValueRef value, bool release, ZKValueRef& result) = nullptr;
};

// The start of every custom, record, handler, error and foreign value.
struct __ZKTypedValue : __ZKValue {
    ZKTypeInfoRef typeInfo;
};

// A value of a custom type with `extraBytes` zero-filled bytes of its own.
ZK_EXPORT bool ZKValueCreateCustom(ZKTypeInfoRef typeInfo, size_t extraBytes, ZKValueRef& result);

// A custom value's own bytes.
ZK_EXPORT_INLINE void* ZKValueGetExtraBytesPtr(ZKValueRef value)
{
    return static_cast<__ZKTypedValue*>(value) + 1;
}
