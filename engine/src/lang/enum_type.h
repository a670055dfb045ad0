// The words by which scripts name the values of an enumeration, or the members of a set.
#pragma once

#include <cstdint>
#include <span>

struct ZKEnumTypeElement {
    template <typename Value>
    constexpr ZKEnumTypeElement(const char* tag, Value value, bool readOnly = false)
        : tag(tag), value(static_cast<uint32_t>(value)), readOnly(readOnly)
    {}

    const char* tag;
    uint32_t value; // Of a set: the number of the member's bit.
    bool readOnly;  // It can be read, but not set.
};

constexpr bool kZKReadOnlyTag = true;

// A value with several tags reads as the first.
struct ZKEnumTypeInfo {
    const char* name;
    std::span<const ZKEnumTypeElement> elements;
};

using ZKSetTypeInfo = ZKEnumTypeInfo;

// Defines the words of an enumeration, found by its type: ZK_DEFINE_ENUM_TYPE(ZKInk, "Interface.InkNames", kInks).
#define ZK_DEFINE_ENUM_TYPE(Type, typeName, elementTable)                                                              \
    const ZKEnumTypeInfo& ZKEnumTypeOf(Type)                                                                           \
    {                                                                                                                  \
        static constexpr ZKEnumTypeInfo kInfo = {typeName, elementTable};                                              \
        return kInfo;                                                                                                  \
    }
