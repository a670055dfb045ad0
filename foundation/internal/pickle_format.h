// What the reader and the writer of pickles share: the tags of the wire format, and access to described records.
#pragma once

#include "foundation/pickle.h"
#include "foundation/type_info.h"

#include <cstring>

// The first byte of an encoded value or type.
enum class ZKPickleTag : uint8_t {
    Null,
    True,
    False,
    IntegerZero,
    IntegerOne,
    IntegerMinusOne,
    PositiveInteger,
    NegativeInteger,
    RealZero,
    RealOne,
    RealMinusOne,
    Real,
    Name,
    String,
    Data,
    Array,
    ProperList,
    AliasType,
    NamedType,
    OptionalType,
    AnyType,
    NullType,
    BooleanType,
    NumberType,
    NameType,
    StringType,
    DataType,
    ArrayType,
    ProperListType,
    RecordType,
    HandlerType,
    ErrorType,
};

struct ZKPickleTaggedType {
    ZKPickleTag tag;
    const ZKTypeInfoRef* type;
};

// The types that a tag alone stands for.
inline constexpr ZKPickleTaggedType kZKPickleTaggedTypes[] = {
    {ZKPickleTag::AnyType, &kZKAnyTypeInfo},
    {ZKPickleTag::NullType, &kZKNullTypeInfo},
    {ZKPickleTag::BooleanType, &kZKBooleanTypeInfo},
    {ZKPickleTag::NumberType, &kZKNumberTypeInfo},
    {ZKPickleTag::NameType, &kZKNameTypeInfo},
    {ZKPickleTag::StringType, &kZKStringTypeInfo},
    {ZKPickleTag::DataType, &kZKDataTypeInfo},
    {ZKPickleTag::ArrayType, &kZKArrayTypeInfo},
    {ZKPickleTag::ProperListType, &kZKProperListTypeInfo},
};

// A varint holds seven bits in each byte, the least significant first; the top bit says that another byte follows.
inline constexpr uint32_t kZKVarintBits = 7;
inline constexpr uint8_t kZKVarintMore = 1u << kZKVarintBits;

// How deep records, values and types may lie in one another. The writer refuses what the reader would.
inline constexpr uint32_t kZKPickleMaxDepth = 512;

// Fields are copied in and out: their declared types (enumerations, pointers to records) are not known here.
template <typename T>
T ZKPickleLoad(const void* record, size_t offset = 0)
{
    T value;
    std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof(value));
    return value;
}

template <typename T>
void ZKPickleStore(T value, void* record, size_t offset = 0)
{
    std::memcpy(static_cast<char*>(record) + offset, &value, sizeof(value));
}

// One thing in a record: a field that is not an array, or an element of one that is. An element of an array of
// records or variants keeps the kind of its array.
struct ZKPickleItem {
    ZKPickleFieldKind kind;
    const void* extra;

    const ZKPickleInfo& recordInfo() const { return *static_cast<const ZKPickleInfo*>(extra); }
    const ZKPickleVariantTable& variants() const { return *static_cast<const ZKPickleVariantTable*>(extra); }

    // Null when the table does not describe that kind of variant.
    const ZKPickleInfo* variantInfo(uint32_t variantKind) const;
    size_t size() const;
};

constexpr bool ZKPickleFieldIsArray(const ZKPickleField& field)
{
    return field.kind >= ZKPickleFieldKind::ByteArray;
}

// The field itself, or each of its elements.
ZKPickleItem ZKPickleItemOf(const ZKPickleField& field);
