// Records: one value for each field of a record type.
#include "foundation/record.h"

#include "foundation/array.h"
#include "foundation/error.h"
#include "foundation/hash.h"
#include "foundation/internal/boxed.h"
#include "foundation/internal/copy_on_write.h"
#include "foundation/internal/kinds.h"
#include "foundation/name.h"
#include "foundation/type_info.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Keeps a type and a vector of values in a boxed body, where the value at index n belongs to field
// n of the type. Creation, copying and conversion to another type meet in createAs, which builds a
// new record, or in convertAndRelease, which reuses the old one when the caller is its sole
// holder. Both refuse an unbound type and then call retype, which fits the vector to the field
// list. Access by name goes through findField.
constexpr uint32_t kFlagMutable = 1u << 0;

// Once retype has run, values has one entry for each field of type. Copying a Record takes new
// references, and destroying it releases them.
struct Record {
    ZKRef<ZKTypeInfoRef> type;
    std::vector<ZKRef<ZKValueRef>> values;

    // Drops the fields that the new type lacks, and makes those that it adds null.
    void retype(ZKTypeInfoRef newType)
    {
        // Relies on a derived type listing its bases' fields first: going from three fields to a
        // base with two drops index 2, and going back appends one kZKNull there.
        values.resize(ZKRecordTypeInfoGetFieldCount(newType), ZKRetain(kZKNull));
        // The new type is retained before the old is released, so newType may be the very handle
        // held here.
        type.assign(newType);
    }
};

Record& recordOf(ZKRecordRef record)
{
    return ZKBoxedBody<Record>(record);
}

bool checkIsBound(ZKTypeInfoRef type)
{
    return ZKTypeInfoGetBoundOrSelf(type) || ZKErrorThrowUnboundType(type);
}

bool checkConforms(ZKValueRef value, ZKTypeInfoRef type, uint32_t field)
{
    return ZKTypeInfoConforms(ZKValueGetTypeInfo(value), ZKRecordTypeInfoGetFieldType(type, field)) ||
           ZKErrorThrowGeneric(nullptr);
}

// A derived type's own fields hide those of its bases.
std::optional<uint32_t> findField(ZKTypeInfoRef type, ZKNameRef name)
{
    while (type != kZKNullTypeInfo) {
        ZKTypeInfoRef base = ZKRecordTypeInfoGetBaseType(type);
        // A type's count includes inherited fields, so its own start at the base's count. If the
        // base has fields 0 and 1 and the derived type adds field 2 under the name of field 0, the
        // first pass tests only index 2 and returns it.
        const uint32_t inherited = base == kZKNullTypeInfo ? 0 : ZKRecordTypeInfoGetFieldCount(base);
        for (uint32_t field = inherited; field < ZKRecordTypeInfoGetFieldCount(type); ++field) {
            if (ZKNameIsEqualToCaseless(ZKRecordTypeInfoGetFieldName(type, field), name))
                return field;
        }
        type = base;
    }
    return std::nullopt;
}

// Takes the record by value: copying callers leave their source untouched, while ZKRecordCreate
// moves its vector in.
bool createAs(Record record, ZKTypeInfoRef type, uint32_t mutableFlag, ZKRecordRef& result)
{
    if (!checkIsBound(type))
        return false;
    record.retype(type);
    return ZKDeliver(ZKBoxedCreate<ZKRecordRef>(std::move(record), mutableFlag), result);
}

bool convertAndRelease(ZKRecordRef record, ZKTypeInfoRef type, uint32_t mutableFlag, ZKRecordRef& result)
{
    if (!ZKValueHasSoleHolder(record)) {
        if (!createAs(recordOf(record), type, mutableFlag, result))
            return false;
        // Released only once the new record exists: after a failure the caller still owns its
        // reference, and type may be borrowed from this record.
        ZKValueRelease(record);
        return true;
    }
    if (!checkIsBound(type))
        return false;
    recordOf(record).retype(type);
    record->flags = (record->flags & ~kFlagMutable) | mutableFlag;
    result = record;
    return true;
}

} // namespace

bool ZKRecordCreate(ZKTypeInfoRef type, const ZKValueRef* values, uint32_t count, ZKRecordRef& result)
{
    if (!checkIsBound(type))
        return false;
    const uint32_t fieldCount = ZKRecordTypeInfoGetFieldCount(type);
    if (count < fieldCount)
        return ZKErrorThrowGeneric(nullptr);

    Record record;
    for (uint32_t field = 0; field < fieldCount; ++field) {
        if (!checkConforms(values[field], type, field))
            return false;
        // If a later value does not conform, the local record releases those already taken.
        record.values.push_back(ZKRetain(values[field]));
    }
    return createAs(std::move(record), type, 0, result);
}

bool ZKRecordCreateMutable(ZKTypeInfoRef type, ZKRecordRef& result)
{
    return createAs({}, type, kFlagMutable, result);
}

bool ZKRecordCopy(ZKRecordRef record, ZKRecordRef& result)
{
    if (!ZKRecordIsMutable(record))
        return ZKDeliver(ZKRetain(record), result);
    return createAs(recordOf(record), recordOf(record).type, 0, result);
}

bool ZKRecordCopyAndRelease(ZKRecordRef record, ZKRecordRef& result)
{
    if (!ZKRecordIsMutable(record))
        return ZKDeliver(ZKAdopt(record), result);
    return convertAndRelease(record, recordOf(record).type, 0, result);
}

bool ZKRecordMutableCopy(ZKRecordRef record, ZKRecordRef& result)
{
    return createAs(recordOf(record), recordOf(record).type, kFlagMutable, result);
}

bool ZKRecordMutableCopyAndRelease(ZKRecordRef record, ZKRecordRef& result)
{
    return convertAndRelease(record, recordOf(record).type, kFlagMutable, result);
}

bool ZKRecordIsMutable(ZKRecordRef record)
{
    return (record->flags & kFlagMutable) != 0;
}

bool ZKRecordFetchValue(ZKRecordRef record, ZKNameRef field, ZKValueRef& result)
{
    const std::optional<uint32_t> index = findField(recordOf(record).type, field);
    // The result is borrowed from the record, and is left as it was when no field matches.
    if (index)
        result = recordOf(record).values[*index];
    return index.has_value();
}

bool ZKRecordStoreValue(ZKRecordRef record, ZKNameRef field, ZKValueRef value)
{
    const std::optional<uint32_t> index = findField(recordOf(record).type, field);
    // Both checks come before the assignment, so a refused value leaves the field unchanged.
    if (!index || !checkConforms(value, recordOf(record).type, *index))
        return false;
    recordOf(record).values[*index].assign(value);
    return true;
}

bool ZKRecordCopyAsBaseType(ZKRecordRef record, ZKTypeInfoRef base, ZKRecordRef& result)
{
    return createAs(recordOf(record), base, 0, result);
}

bool ZKRecordCopyAsBaseTypeAndRelease(ZKRecordRef record, ZKTypeInfoRef base, ZKRecordRef& result)
{
    return convertAndRelease(record, base, 0, result);
}

bool ZKRecordCopyAsDerivedType(ZKRecordRef record, ZKTypeInfoRef derived, ZKRecordRef& result)
{
    return createAs(recordOf(record), derived, 0, result);
}

bool ZKRecordCopyAsDerivedTypeAndRelease(ZKRecordRef record, ZKTypeInfoRef derived, ZKRecordRef& result)
{
    return convertAndRelease(record, derived, 0, result);
}

bool ZKRecordEncodeAsArray(ZKRecordRef record, ZKArrayRef& result)
{
    ZKRef<ZKArrayRef> array;
    if (!ZKArrayCreateMutable(array.out()))
        return false;
    ZKNameRef field = nullptr;
    ZKValueRef value = nullptr;
    for (uint64_t position = 0; ZKRecordIterate(record, position, field, value);) {
        if (!ZKArrayStoreValue(array, ZKKeyCase::Insensitive, field, value))
            return false;
    }
    return array.consume(ZKArrayCopyAndRelease, result);
}

bool ZKRecordDecodeFromArray(ZKArrayRef array, ZKTypeInfoRef type, ZKRecordRef& result)
{
    ZKRef<ZKRecordRef> record;
    if (!ZKRecordCreateMutable(type, record.out()))
        return false;
    // Every field needs a key in the array. The first that is missing or does not conform ends the
    // decoding, and the half-filled record is released; keys that name no field are ignored.
    for (uint32_t index = 0; index < ZKRecordTypeInfoGetFieldCount(type); ++index) {
        ZKNameRef field = ZKRecordTypeInfoGetFieldName(type, index);
        ZKValueRef value = nullptr;
        if (!ZKArrayFetchValue(array, ZKKeyCase::Insensitive, field, value) ||
            !ZKRecordStoreValue(record, field, value))
            return false;
    }
    // Nobody else holds the new record, so its mutable flag is cleared in place and no values are
    // copied.
    return record.consume(ZKRecordCopyAndRelease, result);
}

bool ZKRecordIterate(ZKRecordRef record, uint64_t& position, ZKNameRef& field, ZKValueRef& value)
{
    if (position >= recordOf(record).values.size())
        return false;
    field = ZKRecordTypeInfoGetFieldName(recordOf(record).type, static_cast<uint32_t>(position));
    // The position moves on last, since the name and the value are both read at the old one.
    value = recordOf(record).values[position++];
    return true;
}

ZKTypeInfoRef __ZKRecordGetTypeInfo(ZKRecordRef record)
{
    return recordOf(record).type;
}

void __ZKRecordDestroy(ZKRecordRef record)
{
    // Releases the type and the values; the memory of the box is not freed here.
    recordOf(record).~Record();
}

bool __ZKRecordIsEqualTo(ZKRecordRef left, ZKRecordRef right)
{
    const Record& first = recordOf(left);
    const Record& second = recordOf(right);
    // Types are compared by identity, so records of two types with the same fields differ.
    // Mutability plays no part.
    return first.type == second.type && std::equal(first.values.begin(), first.values.end(), second.values.begin(),
                                                   second.values.end(), ZKValueIsEqualTo);
}

ZKHash __ZKRecordHash(ZKRecordRef record)
{
    const auto mix = [](ZKHash hash, ZKHash part) { return ZKHashBytesStream(hash, &part, sizeof(part)); };
    // Mixes in what equality compares, the type's identity and then the values in field order, and
    // leaves out the mutable flag.
    ZKHash hash = mix(0, ZKHashPointer(recordOf(record).type));
    for (ZKValueRef value : recordOf(record).values)
        hash = mix(hash, ZKValueHash(value));
    return hash;
}
