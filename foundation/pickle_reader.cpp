// Reading pickles. The bytes may be hostile: no count is believed until its elements have arrived.
#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/internal/boxed.h"
#include "foundation/internal/copy_on_write.h"
#include "foundation/internal/pickle_format.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "foundation/scope_guard.h"
#include "foundation/stream.h"
#include "foundation/string.h"

#include <algorithm>
#include <vector>

namespace {

using Kind = ZKPickleFieldKind;
using Tag = ZKPickleTag;

// After a failure the record is in a state that ZKPickleRelease can clean up.
class PickleReader {
public:
    explicit PickleReader(ZKStreamRef stream) : m_stream(stream) {}

    // Reads the fields in table order straight into the caller's record. Arrays of records and
    // variants come back here through readItem, so one call can descend many levels.
    bool readRecord(const ZKPickleInfo& info, void* record)
    {
        ZKScopedIncrement nested(m_depth);
        for (const ZKPickleField* field = info.fields; field->kind != Kind::End; ++field) {
            // Without the limit, a stream that nests deeply enough would exhaust the stack.
            if (m_depth > kZKPickleMaxDepth || !readField(*field, record))
                return false;
        }
        return true;
    }

private:
    bool readField(const ZKPickleField& field, void* record)
    {
        if (!ZKPickleFieldIsArray(field))
            return readItem(ZKPickleItemOf(field), static_cast<char*>(record) + field.valueOffset);

        // The field receives whatever has been read, whether or not that is all.
        uint8_t* elements = nullptr;
        uint32_t count = 0;
        const bool complete = field.kind == Kind::ByteArray ? readBytes(elements, count)
                                                            : readElements(ZKPickleItemOf(field), elements, count);
        ZKPickleStore(elements, record, field.valueOffset);
        // readBytes sets the count before the block arrives, so a failure can leave a claimed
        // count without elements. Storing 0 then keeps the pair consistent for ZKPickleRelease.
        ZKPickleStore(elements ? count : 0, record, field.countOffset);
        return complete;
    }

    // `count` includes an element that was read only in part.
    bool readElements(const ZKPickleItem& item, uint8_t*& elements, uint32_t& count)
    {
        constexpr uint32_t kFirstCapacity = 16;
        uint32_t total = 0;
        if (!readVarint(total))
            return false;
        uint32_t capacity = 0;
        do {
            // The block grows in steps as elements arrive, so a false count of four billion does
            // not cause an allocation of that size up front. The minimum keeps the capacity from
            // passing the total, and so the inner loop from reading too many elements.
            const uint32_t grown = std::min(total, ZKGrownCapacity(capacity, kFirstCapacity));
            void* block = elements;
            if (!ZKMemoryResizeArray(grown, item.size(), block, capacity))
                return false;
            // Handed to the caller before any element is read, because the resize may have moved
            // the block and a failure below returns at once.
            elements = static_cast<uint8_t*>(block);
            while (count < capacity) {
                // The index is raised before the read, so a record that fails halfway is still
                // released with the others. Its unread fields must be zero by then, as the release
                // loads each pointer in it.
                if (!readItem(item, elements + count++ * item.size()))
                    return false;
            }
        } while (count < total);
        return true;
    }

    bool readItem(const ZKPickleItem& item, void* place)
    {
        switch (item.kind) {
        case Kind::Byte:
            return ZKStreamRead(m_stream, place, 1);
        case Kind::UInt32:
        case Kind::Enum:
            return readInto(&PickleReader::readVarint, place);
        case Kind::Value:
            return readInto(&PickleReader::readValue, place);
        case Kind::String:
            return readInto(&PickleReader::readString, place);
        case Kind::Name:
            return readInto(&PickleReader::readName, place);
        case Kind::TypeInfo:
            return readInto(&PickleReader::readTypeOrPlaceholder, place);
        case Kind::RecordArray:
            return readRecord(item.recordInfo(), place);
        case Kind::VariantArray:
            return readVariant(item, place);
        default:
            return false;
        }
    }

    // Reads into a local of the exact type and stores it after success, so a failed read leaves
    // the place as it was. It also lets a reader of one reference type, such as ZKNameRef, fill a
    // place meant for a ZKValueRef.
    template <typename T>
    bool readInto(bool (PickleReader::*read)(T&), void* place)
    {
        T value = {};
        if (!(this->*read)(value))
            return false;
        ZKPickleStore(value, place);
        return true;
    }

    bool readVariant(const ZKPickleItem& item, void* place)
    {
        uint32_t kind = 0;
        // A kind that the table does not list gives no description, and the read fails before
        // anything is allocated.
        const ZKPickleInfo* info = readVarint(kind) ? item.variantInfo(kind) : nullptr;
        void* variant = nullptr;
        if (!info || !ZKMemoryNew(info->recordSize, variant))
            return false;
        // Stored before its fields are read, so that a variant which fails halfway can still be
        // reached and released.
        ZKPickleStore(variant, place);
        const bool complete = readRecord(*info, variant);
        // Written even after a failure, because releaseVariant chooses the description by it. It
        // comes after the fields so that nothing read from the stream can replace it.
        ZKPickleStore(kind, variant, item.variants().kindOffset);
        return complete;
    }

    bool readTag(Tag& tag) { return ZKStreamRead(m_stream, &tag, sizeof(tag)); }

    bool readVarint(uint32_t& result)
    {
        uint64_t value = 0;
        // Starts with the continuation bit set so that the loop reads at least one byte.
        uint8_t byte = kZKVarintMore;
        for (uint32_t shift = 0; byte & kZKVarintMore; shift += kZKVarintBits) {
            // The low bits come first. A number whose bytes keep asking for more is cut off once
            // the shift reaches 32.
            if (shift >= std::numeric_limits<uint32_t>::digits || !ZKStreamReadUInt8(m_stream, byte))
                return false;
            value |= static_cast<uint64_t>(byte & ~kZKVarintMore) << shift;
        }
        result = static_cast<uint32_t>(value);
        // The last byte can carry bits beyond the 32nd. They are kept in the 64-bit value and
        // refused here instead of being dropped.
        return value <= UINT32_MAX;
    }

    bool readBytes(uint8_t*& bytes, uint32_t& count)
    {
        return readVarint(count) && ZKStreamReadBlock(m_stream, count, bytes);
    }

    bool readString(ZKStringRef& result)
    {
        ZKBlockPtr<uint8_t> bytes;
        uint32_t count = 0;
        return readBytes(bytes.out(), count) &&
               ZKStringCreateWithBytes(bytes.get(), count, kZKStringEncodingUTF8, result);
    }

    bool readName(ZKNameRef& result)
    {
        ZKRef<ZKStringRef> string;
        return readString(string.out()) && ZKNameCreate(string, result);
    }

    bool readData(ZKDataRef& result)
    {
        ZKBlockPtr<uint8_t> bytes;
        uint32_t count = 0;
        return readBytes(bytes.out(), count) && ZKDataCreateWithBytes(bytes.get(), count, result);
    }

    template <int sign>
    bool readInteger(ZKNumberRef& result)
    {
        uint32_t magnitude = 0;
        if (!readVarint(magnitude))
            return false;
        // 64 bits hold either sign of any magnitude. 2147483648 passes as a negative number, where
        // it is INT32_MIN, and fails as a positive one.
        const int64_t value = sign * int64_t{magnitude};
        return std::in_range<int32_t>(value) && ZKNumberCreateWithInteger(static_cast<int32_t>(value), result);
    }

    bool readReal(ZKNumberRef& result)
    {
        double value = 0;
        return ZKStreamReadDouble(m_stream, value) && ZKNumberCreateWithReal(value, result);
    }

    bool readArray(ZKArrayRef& result)
    {
        uint32_t count = 0;
        ZKRef<ZKArrayRef> array;
        if (!readVarint(count) || !ZKArrayCreateMutable(array.out()))
            return false;
        // The count ends the loop but reserves nothing, so an inflated one fails at the first
        // entry that cannot be read. `result` is not touched until all entries are in.
        for (; count > 0; --count) {
            ZKRef<ZKNameRef> key;
            ZKRef<ZKValueRef> value;
            if (!readName(key.out()) || !readValue(value.out()) ||
                !ZKArrayStoreValue(array, ZKKeyCase::Sensitive, key, value))
                return false;
        }
        return array.consume(ZKArrayCopyAndRelease, result);
    }

    bool readList(ZKProperListRef& result)
    {
        uint32_t count = 0;
        ZKRef<ZKProperListRef> list;
        if (!readVarint(count) || !ZKProperListCreateMutable(list.out()))
            return false;
        for (; count > 0; --count) {
            ZKRef<ZKValueRef> element;
            if (!readValue(element.out()) || !ZKProperListPushElementOntoBack(list, element))
                return false;
        }
        return list.consume(ZKProperListCopyAndRelease, result);
    }

    bool readValue(ZKValueRef& result)
    {
        Tag tag = {};
        if (!readTag(tag))
            return false;
        // Depends on the order of the tags: those of types start at AliasType, and a tag for
        // another kind of value must stay below it. Types leave before the increment because
        // readTypeAfter counts the level itself.
        if (tag >= Tag::AliasType) {
            ZKRef<ZKTypeInfoRef> type;
            return readTypeAfter(tag, type.out()) && ZKDeliver(std::move(type), result);
        }
        ZKScopedIncrement nested(m_depth);
        return m_depth <= kZKPickleMaxDepth && readValueAfter(tag, result);
    }

    bool readValueAfter(Tag tag, ZKValueRef& result)
    {
        switch (tag) {
        case Tag::Null:
            return ZKValueCopy(kZKNull, result);
        case Tag::True:
            return ZKValueCopy(kZKTrue, result);
        case Tag::False:
            return ZKValueCopy(kZKFalse, result);
        case Tag::IntegerZero:
        // The reals 0, 1 and -1 share the integer constants, so they compare equal to what was
        // written but ZKNumberIsReal is false for them.
        case Tag::RealZero:
            return ZKValueCopy(kZKZero, result);
        case Tag::IntegerOne:
        case Tag::RealOne:
            return ZKValueCopy(kZKOne, result);
        case Tag::IntegerMinusOne:
        case Tag::RealMinusOne:
            return ZKValueCopy(kZKMinusOne, result);
        case Tag::PositiveInteger:
            return readInto(&PickleReader::readInteger<1>, &result);
        case Tag::NegativeInteger:
            return readInto(&PickleReader::readInteger<-1>, &result);
        case Tag::Real:
            return readInto(&PickleReader::readReal, &result);
        case Tag::Name:
            return readInto(&PickleReader::readName, &result);
        case Tag::String:
            return readInto(&PickleReader::readString, &result);
        case Tag::Data:
            return readInto(&PickleReader::readData, &result);
        case Tag::Array:
            return readInto(&PickleReader::readArray, &result);
        case Tag::ProperList:
            return readInto(&PickleReader::readList, &result);
        default:
            return false;
        }
    }

    // Leaves the result alone for a record or error type, whose contents are not stored.
    bool readTypeOrPlaceholder(ZKTypeInfoRef& result)
    {
        Tag tag = {};
        // A placeholder counts as success, and readInto then stores the null that it started with.
        // Further bytes are read for other tags only.
        return readTag(tag) && (tag == Tag::RecordType || tag == Tag::ErrorType || readTypeAfter(tag, result));
    }

    bool readType(ZKTypeInfoRef& result)
    {
        Tag tag = {};
        return readTag(tag) && readTypeAfter(tag, result);
    }

    bool readTypeAfter(Tag tag, ZKTypeInfoRef& result)
    {
        // Alias, optional and handler types contain further types, so a chain of them has to be
        // counted like nested values.
        ZKScopedIncrement nested(m_depth);
        if (m_depth > kZKPickleMaxDepth)
            return false;
        // Types with a tag of their own have no contents in the stream. The shared object is
        // retained, so the result holds a reference of its own as it does for a newly created
        // type.
        for (const ZKPickleTaggedType& tagged : kZKPickleTaggedTypes) {
            if (tagged.tag == tag)
                return ZKDeliver(ZKRetain(*tagged.type), result);
        }

        ZKRef<ZKNameRef> name;
        ZKRef<ZKTypeInfoRef> inner;
        switch (tag) {
        case Tag::AliasType:
            return readName(name.out()) && readType(inner.out()) && ZKAliasTypeInfoCreate(name, inner, result);
        case Tag::NamedType:
            return readName(name.out()) && ZKNamedTypeInfoCreate(name, result);
        case Tag::OptionalType:
            return readType(inner.out()) && ZKOptionalTypeInfoCreate(inner, result);
        case Tag::HandlerType:
            return readHandlerType(result);
        default:
            return false;
        }
    }

    bool readHandlerType(ZKTypeInfoRef& result)
    {
        uint32_t count = 0;
        // The count is passed on as an int32_t below, so a larger one must be refused before the
        // cast.
        if (!readVarint(count) || count > INT32_MAX)
            return false;
        // Keeps the parameter types alive until ZKHandlerTypeInfoCreate has run, and releases them
        // on an early return. Neither vector reserves room for `count`, which is still just a
        // claim.
        std::vector<ZKRef<ZKTypeInfoRef>> types;
        std::vector<ZKHandlerTypeFieldInfo> parameters;
        while (parameters.size() < count) {
            uint8_t mode = 0;
            // The mode is checked as a plain byte first, so the cast below yields a value within
            // the enumeration's range.
            if (!ZKStreamReadUInt8(m_stream, mode) || mode > static_cast<uint8_t>(ZKHandlerTypeFieldMode::InOut) ||
                !readType(types.emplace_back().out()))
                return false;
            parameters.push_back({types.back(), static_cast<ZKHandlerTypeFieldMode>(mode)});
        }
        ZKRef<ZKTypeInfoRef> returnType;
        return readType(returnType.out()) &&
               ZKHandlerTypeInfoCreate(parameters.data(), static_cast<int32_t>(count), returnType, result);
    }

    // Held without a reference, so the stream must outlive the reader.
    ZKStreamRef m_stream;
    // Shared by records, values and types, so mixing them gives no way around the limit.
    uint32_t m_depth = 0;
};

// Clears what the release leaves alone, such as bytes, integers and enumerations. Arrays are
// skipped because their pointer and count are already zero by then.
void clearPlainFields(const ZKPickleInfo& info, void* record)
{
    for (const ZKPickleField* field = info.fields; field->kind != Kind::End; ++field) {
        if (!ZKPickleFieldIsArray(*field))
            std::memset(static_cast<char*>(record) + field->valueOffset, 0, ZKPickleItemOf(*field).size());
    }
}

} // namespace

bool ZKPickleRead(ZKStreamRef stream, const ZKPickleInfo* info, void* record)
{
    if (PickleReader(stream).readRecord(*info, record))
        return true;
    // Must come before the clearing, which would wipe the references and leave nothing to release.
    ZKPickleRelease(info, record);
    clearPlainFields(*info, record);
    return false;
}
