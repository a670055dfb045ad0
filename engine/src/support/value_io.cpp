// Whole values in stack files and encoded arrays.
#include "support/value_io.h"

#include "foundation/array.h"
#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/proper_list.h"
#include "foundation/scope_guard.h"
#include "support/stack_io.h"
#include "support/stream_protection.h"
#include "support/text_bridge.h"
#include "support/value_queries.h"

namespace {

enum class Tag : uint8_t {
    Null,
    False,
    True,
    Integer,
    Real,
    EmptyName,
    Name,
    EmptyString,
    String,
    EmptyData,
    Data,
    EmptyArray,
    Sequence,
    Array,
    EmptyList,
    List,
};

// The header word of the legacy array record.
constexpr uint32_t kLegacyIsProtected = 1u << 31;
constexpr uint32_t kLegacyHasLongValues = 1u << 30;
constexpr uint32_t kLegacyCountMask = kLegacyHasLongValues - 1;

class ValueWriter {
public:
    explicit ValueWriter(ZKIOHandle& stream) : m_stream(stream) {}

    ZKIOStatus write(ZKValueRef value)
    {
        // What could not be read back is not written.
        ZKScopedIncrement nesting(m_depth);
        if (m_depth > kZKMaxStoredValueDepth)
            return ZKIOStatus::Error;

        switch (ZKValueGetTypeCode(value)) {
        case ZKValueTypeCode::Null:
            return writeTag(Tag::Null);
        case ZKValueTypeCode::Boolean:
            return writeTag(value == kZKFalse ? Tag::False : Tag::True);
        case ZKValueTypeCode::Number:
            return writeNumber(ZKValueCast<ZKNumberRef>(value));
        case ZKValueTypeCode::Name:
            return writeText(ZKNameGetString(ZKValueCast<ZKNameRef>(value)), Tag::EmptyName, Tag::Name);
        case ZKValueTypeCode::String:
            return writeText(ZKValueCast<ZKStringRef>(value), Tag::EmptyString, Tag::String);
        case ZKValueTypeCode::Data:
            return writeData(ZKValueCast<ZKDataRef>(value));
        case ZKValueTypeCode::Array:
            return writeArray(ZKValueCast<ZKArrayRef>(value));
        case ZKValueTypeCode::ProperList:
            return writeList(ZKValueCast<ZKProperListRef>(value));
        default:
            return ZKIOStatus::Error;
        }
    }

private:
    ZKIOStatus writeTag(Tag tag) { return ZKIOWriteUInt8(static_cast<uint8_t>(tag), m_stream); }

    ZKIOStatus writeCountedTag(Tag tag, uint32_t count)
    {
        ZK_IO_TRY(writeTag(tag));
        return ZKIOWriteUInt32(count, m_stream);
    }

    ZKIOStatus writeNumber(ZKNumberRef number)
    {
        if (ZKNumberIsInteger(number))
            return writeCountedTag(Tag::Integer, ZKNumberFetchAsInteger(number));
        ZK_IO_TRY(writeTag(Tag::Real));
        return ZKIOWriteFloat64(ZKNumberFetchAsReal(number), m_stream);
    }

    ZKIOStatus writeText(ZKStringRef text, Tag emptyTag, Tag tag)
    {
        if (ZKStringIsEmpty(text))
            return writeTag(emptyTag);
        ZK_IO_TRY(writeTag(tag));
        return ZKIOWriteString(text, m_stream, ZKTextForm::UTF8);
    }

    ZKIOStatus writeData(ZKDataRef data)
    {
        if (ZKDataIsEmpty(data))
            return writeTag(Tag::EmptyData);
        ZK_IO_TRY(writeTag(Tag::Data));
        return ZKIOWriteCountedString(ZKDataGetChars(data), m_stream, ZKLengthPrefix::Long, ZKStringEnd::Bare);
    }

    ZKIOStatus writeArray(ZKArrayRef array)
    {
        if (ZKArrayIsEmpty(array))
            return writeTag(Tag::EmptyArray);
        if (ZKArrayIsSequence(array))
            return writeSequence(array);
        ZK_IO_TRY(writeCountedTag(Tag::Array, ZKArrayGetCount(array)));
        for (const ZKArrayElement& element : ZKArrayElements(array)) {
            ZK_IO_TRY(ZKIOWriteName(element.key, m_stream, ZKTextForm::UTF8));
            ZK_IO_TRY(write(element.value));
        }
        return ZKIOStatus::Normal;
    }

    ZKIOStatus writeSequence(ZKArrayRef array)
    {
        uint32_t count = ZKArrayGetCount(array);
        ZK_IO_TRY(writeCountedTag(Tag::Sequence, count));
        for (uint32_t index = 1; index <= count; ++index) {
            ZKValueRef element;
            ZK_IO_TRY(ZKIOStatusFromSuccess(ZKArrayFetchValueAtIndex(array, index, element)));
            ZK_IO_TRY(write(element));
        }
        return ZKIOStatus::Normal;
    }

    ZKIOStatus writeList(ZKProperListRef list)
    {
        uint32_t count = ZKProperListGetLength(list);
        if (count == 0)
            return writeTag(Tag::EmptyList);
        ZK_IO_TRY(writeCountedTag(Tag::List, count));
        for (uint32_t index = 0; index < count; ++index)
            ZK_IO_TRY(write(ZKProperListFetchElementAtIndex(list, index)));
        return ZKIOStatus::Normal;
    }

    ZKIOHandle& m_stream;
    unsigned m_depth = 0;
};

// Whether the value, at a depth that leaves it `levels` levels, or what it holds goes past the last. The walk stops
// there, so that it is as deep as the writer's at most.
bool goesDeeperThan(ZKValueRef value, unsigned levels)
{
    if (levels == 0)
        return true;
    if (ZKValueGetTypeCode(value) == ZKValueTypeCode::Array) {
        for (const ZKArrayElement& element : ZKArrayElements(ZKValueCast<ZKArrayRef>(value)))
            if (goesDeeperThan(element.value, levels - 1))
                return true;
    } else if (ZKValueGetTypeCode(value) == ZKValueTypeCode::ProperList) {
        auto list = ZKValueCast<ZKProperListRef>(value);
        for (uint32_t index = 0; index < ZKProperListGetLength(list); ++index)
            if (goesDeeperThan(ZKProperListFetchElementAtIndex(list, index), levels - 1))
                return true;
    }
    return false;
}

// Every read answers null on failure. Nothing is allocated for a stored count: each element has to be there first.
class ValueReader {
public:
    using Value = ZKRef<ZKValueRef>;

    explicit ValueReader(ZKIOHandle& stream) : m_stream(stream) {}

    Value read()
    {
        ZKScopedIncrement nesting(m_depth);
        uint8_t byte;
        if (m_depth > kZKMaxStoredValueDepth || ZKIOReadUInt8(byte, m_stream) != ZKIOStatus::Normal)
            return nullptr;

        switch (Tag tag = static_cast<Tag>(byte)) {
        case Tag::Integer:
            return readInteger();
        case Tag::Real:
            return readReal();
        case Tag::Name:
            return readName();
        case Tag::String:
            return readString();
        case Tag::Data:
            return readData();
        case Tag::Sequence:
        case Tag::Array:
            return readArray(tag == Tag::Array);
        case Tag::List:
            return readList();
        default:
            return Value::retain(constantFor(tag));
        }
    }

private:
    static ZKValueRef constantFor(Tag tag)
    {
        switch (tag) {
        case Tag::Null:
            return kZKNull;
        case Tag::False:
            return kZKFalse;
        case Tag::True:
            return kZKTrue;
        case Tag::EmptyName:
            return kZKEmptyName;
        case Tag::EmptyString:
            return kZKEmptyString;
        case Tag::EmptyData:
            return kZKEmptyData;
        case Tag::EmptyArray:
            return kZKEmptyArray;
        case Tag::EmptyList:
            return kZKEmptyProperList;
        default:
            return nullptr;
        }
    }

    Value readInteger()
    {
        int32_t integer;
        ZKRef<ZKNumberRef> number;
        if (ZKIOReadInt32(integer, m_stream) == ZKIOStatus::Normal)
            ZKNumberCreateWithInteger(integer, number.out());
        return number;
    }

    Value readReal()
    {
        double real;
        ZKRef<ZKNumberRef> number;
        if (ZKIOReadFloat64(real, m_stream) == ZKIOStatus::Normal)
            ZKNumberCreateWithReal(real, number.out());
        return number;
    }

    ZKRef<ZKNameRef> readName()
    {
        ZKRef<ZKNameRef> name;
        ZKIOReadName(name.out(), m_stream, ZKTextForm::UTF8);
        return name;
    }

    Value readString()
    {
        ZKRef<ZKStringRef> string;
        ZKIOReadString(string.out(), m_stream, ZKTextForm::UTF8);
        return string;
    }

    Value readData()
    {
        std::string bytes;
        ZKRef<ZKDataRef> data;
        if (ZKIOReadCountedString(bytes, m_stream, ZKLengthPrefix::Long, ZKStringEnd::Bare, ZKLatin1Text::Raw) ==
            ZKIOStatus::Normal)
            ZKDataCreateWithBytes(bytes.data(), bytes.size(), data.out());
        return data;
    }

    Value readArray(bool hasKeys)
    {
        uint32_t count;
        ZKRef<ZKArrayRef> array;
        if (ZKIOReadUInt32(count, m_stream) != ZKIOStatus::Normal || count > INT32_MAX ||
            !ZKArrayCreateMutable(array.out()))
            return nullptr;
        for (uint32_t index = 1; index <= count; ++index) {
            ZKRef<ZKNameRef> key;
            if (hasKeys ? !(key = readName()) : !ZKNameCreateWithIndex(index, key.out()))
                return nullptr;
            Value element = read();
            if (!element || !ZKArrayStoreValue(array, ZKKeyCase::Sensitive, key, element))
                return nullptr;
        }
        return array.transform(ZKArrayCopyAndRelease) ? Value(std::move(array)) : nullptr;
    }

    Value readList()
    {
        uint32_t count;
        ZKRef<ZKProperListRef> list;
        if (ZKIOReadUInt32(count, m_stream) != ZKIOStatus::Normal || !ZKProperListCreateMutable(list.out()))
            return nullptr;
        while (count-- > 0) {
            Value element = read();
            if (!element || !ZKProperListPushElementOntoBack(list, element))
                return nullptr;
        }
        return list.transform(ZKProperListCopyAndRelease) ? Value(std::move(list)) : nullptr;
    }

    ZKIOHandle& m_stream;
    unsigned m_depth = 0;
};

bool needsLongLength(ZKValueRef value)
{
    if (ZKValueIs<ZKNameRef>(value))
        value = ZKNameGetString(ZKValueCast<ZKNameRef>(value));
    if (ZKValueIs<ZKStringRef>(value))
        return ZKStringGetLength(ZKValueCast<ZKStringRef>(value)) > UINT16_MAX;
    return ZKValueIs<ZKDataRef>(value) && ZKDataGetLength(ZKValueCast<ZKDataRef>(value)) > UINT16_MAX;
}

uint32_t legacyHeaderOf(ZKArrayRef array)
{
    uint32_t count = 0;
    uint32_t flags = ZKStackProtectionHasKey() ? kLegacyIsProtected : 0;
    for (const ZKArrayElement& element : ZKArrayElements(array)) {
        count += !ZKValueIsArray(element.value);
        if (needsLongLength(element.value))
            flags |= kLegacyHasLongValues;
    }
    return count | flags;
}

ZKLengthPrefix legacyValuePrefix(uint32_t header)
{
    return header & kLegacyHasLongValues ? ZKLengthPrefix::Long : ZKLengthPrefix::Word;
}

// Unlike other empty strings, an empty key has its terminator.
ZKIOStatus writeLegacyKey(ZKNameRef key, ZKIOHandle& stream)
{
    constexpr uint8_t kEmptyKey[] = {1, 0};
    if (ZKNameIsEmpty(key))
        return ZKIOWriteBytes(kEmptyKey, sizeof kEmptyKey, stream);
    return ZKIOWriteLegacyName(key, stream, ZKLegacyText::Native, ZKLengthPrefix::Byte);
}

} // namespace

bool ZKValueNestsTooDeep(ZKValueRef value)
{
    return goesDeeperThan(value, kZKMaxStoredValueDepth);
}

ZKIOStatus ZKIOWriteValue(ZKValueRef value, ZKIOHandle& stream)
{
    return ValueWriter(stream).write(value);
}

ZKIOStatus ZKIOReadValue(ZKValueRef& value, ZKIOHandle& stream)
{
    ZKRef<ZKValueRef> result = ValueReader(stream).read();
    if (!result)
        return ZKIOStatus::Error;
    value = result.release();
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKIOWriteArray(ZKArrayRef array, ZKIOHandle& stream)
{
    uint32_t header = legacyHeaderOf(array);
    ZK_IO_TRY(ZKIOWriteUInt32(header, stream));
    for (const ZKArrayElement& element : ZKArrayElements(array)) {
        if (ZKValueIsArray(element.value))
            continue;
        ZKRef<ZKStringRef> text;
        ZK_IO_TRY(ZKIOStatusFromSuccess(ZKValueToString(element.value, text.out())));
        ZK_IO_TRY(writeLegacyKey(element.key, stream));
        ZK_IO_TRY(
            ZKIOWriteCountedString(ZKStringToStdNative(text), stream, legacyValuePrefix(header), ZKStringEnd::Bare));
    }
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKIOReadArray(ZKArrayRef array, ZKIOHandle& stream)
{
    uint32_t header;
    ZK_IO_TRY(ZKIOReadUInt32(header, stream));
    ZKScopeGuard restore([wasEnabled = ZKStackProtectionIsEnabled()] { ZKStackProtectionSetEnabled(wasEnabled); });
    ZKStackProtectionSetEnabled(header & kLegacyIsProtected);

    std::string chars;
    for (uint32_t count = header & kLegacyCountMask; count > 0; --count) {
        ZKRef<ZKNameRef> key;
        ZK_IO_TRY(ZKIOReadLegacyName(key.out(), stream, ZKLegacyText::Native, ZKLengthPrefix::Byte));
        ZK_IO_TRY(
            ZKIOReadCountedString(chars, stream, legacyValuePrefix(header), ZKStringEnd::Bare, ZKLatin1Text::Raw));
        ZKRef<ZKStringRef> text = ZKStringFromNative(chars);
        ZK_IO_TRY(ZKIOStatusFromSuccess(text && ZKArrayStoreValue(array, ZKKeyCase::Sensitive, key, text)));
    }
    return ZKIOStatus::Normal;
}
