// The vocabulary of the foundation library: the value header, the handle of every kind of value, character types and
// ranges.
//
// Conventions of the whole library: an operation answers a success flag, with an error pending on failure (error.h);
// a new value comes back through an out-parameter that owns one reference; "Get" and "Fetch" results are borrowed;
// "AndRelease" operations consume their input only when they succeed. Values belong to the main thread.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

// Marks a function or constant that builder-language code and plug-ins can bind by name.
#define ZK_EXPORT extern "C" __attribute__((visibility("default")))

// Marks an exported function whose body stands in a header. inline_exports.cpp emits the copy that is bound by name.
#ifdef ZK_EMIT_INLINE_EXPORTS
#define ZK_EXPORT_INLINE ZK_EXPORT __attribute__((used)) inline
#else
#define ZK_EXPORT_INLINE ZK_EXPORT inline
#endif

// A character of the native character set, Mac OS Roman.
using ZKNativeChar = uint8_t;
// A UTF-16 code unit.
using ZKUniChar = char16_t;
using ZKCodepoint = uint32_t;
using ZKHash = uint32_t;

// The largest index or length. As the length of a range it means "to the end".
inline constexpr uint32_t kZKIndexMax = UINT32_MAX;

// A run of code units, bytes or list elements.
struct ZKRange {
    uint32_t offset;
    uint32_t length;

    // The index after the last unit; it saturates instead of wrapping.
    constexpr uint32_t end() const { return length > kZKIndexMax - offset ? kZKIndexMax : offset + length; }

    // The part of the range that lies inside a target of `count` units.
    constexpr ZKRange clampedTo(uint32_t count) const
    {
        const uint32_t start = offset < count ? offset : count;
        return {start, length < count - start ? length : count - start};
    }

    constexpr bool operator==(const ZKRange&) const = default;
};

// The range that covers the whole of any target.
inline constexpr ZKRange kZKRangeAll = {0, kZKIndexMax};

constexpr ZKRange ZKRangeMake(uint32_t offset, uint32_t length)
{
    return {offset, length};
}

// The range from `start` up to, but not including, `end`; empty when `end` is not after `start`.
constexpr ZKRange ZKRangeMakeMinMax(uint32_t start, uint32_t end)
{
    return {start, end > start ? end - start : 0};
}

enum class ZKValueTypeCode : uint32_t {
    Null,
    Boolean,
    Number,
    Name,
    String,
    Data,
    Array,
    List,
    Set,
    ProperList,
    Custom,
    Record,
    Handler,
    TypeInfo,
    Error,
    Foreign,
};

// The layout of a value's flags word. A kind owns the bits of kZKValueKindFlagsMask and must leave the others alone.
inline constexpr uint32_t kZKValueTypeCodeShift = 28;
inline constexpr uint32_t kZKValueFlagUnique = 1u << 27;
inline constexpr uint32_t kZKValueSizeClassShift = 23;
inline constexpr uint32_t kZKValueKindFlagsMask = (1u << kZKValueSizeClassShift) - 1;

// The header with which every value begins.
struct __ZKValue {
    uint32_t references;
    uint32_t flags;
};

// Every handle converts to ZKValueRef by itself; ZKValueCast and ZKValueAs (value.h) lead back.
struct __ZKString; // Defined by foundation/string.h.
struct __ZKBoolean : __ZKValue {};
struct __ZKData : __ZKValue {};
struct __ZKArray : __ZKValue {};
struct __ZKList : __ZKValue {};
struct __ZKSet : __ZKValue {};
struct __ZKProperList : __ZKValue {};
struct __ZKStream : __ZKValue {};
struct __ZKRecord : __ZKValue {};
struct __ZKHandler : __ZKValue {};
struct __ZKTypeInfo : __ZKValue {};
struct __ZKError : __ZKValue {};
struct __ZKForeignValue : __ZKValue {};

// The fields are for number.h alone.
struct __ZKNumber : __ZKValue {
    union {
        int32_t integer;
        double real;
    };
};

// The fields are for name.h and the containers keyed by names.
struct __ZKName : __ZKValue {
    // The first name of the group of spellings that are equal without regard to case.
    __ZKName* key;
    // The spelling; an index name makes it on first use.
    __ZKString* string;
    // The caseless hash of the spelling.
    ZKHash hash;
    union {
        // Of an index name: the integer that it spells.
        int32_t index;
        // Of any other group key: how many more spellings its group has.
        uint32_t variantCount;
    };
};

using ZKValueRef = __ZKValue*;
using ZKBooleanRef = __ZKBoolean*;
using ZKNumberRef = __ZKNumber*;
using ZKNameRef = __ZKName*;
using ZKStringRef = __ZKString*;
using ZKDataRef = __ZKData*;
using ZKArrayRef = __ZKArray*;
using ZKListRef = __ZKList*;
using ZKSetRef = __ZKSet*;
using ZKProperListRef = __ZKProperList*;
using ZKStreamRef = __ZKStream*;
using ZKRecordRef = __ZKRecord*;
using ZKHandlerRef = __ZKHandler*;
using ZKTypeInfoRef = __ZKTypeInfo*;
using ZKErrorRef = __ZKError*;
using ZKForeignValueRef = __ZKForeignValue*;

// Brings the whole library up. It must succeed before any value is made.
ZK_EXPORT bool ZKInitialize();
ZK_EXPORT void ZKFinalize();
