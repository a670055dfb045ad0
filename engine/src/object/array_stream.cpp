// The legacy record of nested arrays, as object streams carry it.
#include "object/array_stream.h"

#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "object/object_stream.h"
#include "support/text_bridge.h"
#include "support/value_io.h"
#include "support/value_queries.h"

namespace {

// A record is the element count, the entries, and End. An entry is its type, the size of the rest, its key and its
// payload.
enum class EntryType : uint8_t { End = 0, Empty = 1, String = 2, Number = 3, OldNumber = 4, Array = 5 };

// The count in front of the entries and the End byte behind them, so the record of an array
// without entries takes 4 + 1 = 5 bytes.
constexpr uint32_t kRecordOverhead = sizeof(uint32_t) + sizeof(EntryType);

// The size, the writing and the depth check all choose by this function, so they agree on what an
// entry holds. OldNumber is never chosen here; only the reader takes it.
EntryType entryTypeOf(ZKValueRef value)
{
    switch (ZKValueGetTypeCode(value)) {
    case ZKValueTypeCode::Number:
        return EntryType::Number;
    case ZKValueTypeCode::Array:
        // An empty array becomes a string entry, so it reads back as a string and adds no nested
        // record to the depth.
        return ZKValueIsEmpty(value) ? EntryType::String : EntryType::Array;
    // These four share one entry type, so which of them a value was is lost: a boolean reads back
    // as a string.
    case ZKValueTypeCode::Boolean:
    case ZKValueTypeCode::Name:
    case ZKValueTypeCode::String:
    case ZKValueTypeCode::Data:
        return EntryType::String;
    default:
        // Any other value keeps its key but has no payload, and reads back as the empty string.
        return EntryType::Empty;
    }
}

// A value that cannot be converted gives empty text, not an error. A string entry calls this once
// to be measured and once to be written, and both calls must give the same bytes.
std::string nativeTextOf(ZKValueRef value)
{
    ZKRef<ZKStringRef> text;
    return ZKValueToString(value, text.out()) ? ZKStringToStdNative(text) : std::string();
}

// Must match writePayload byte for byte, since the size goes into the stream ahead of the payload.
// Text of 5 bytes takes 4 + 5 = 9, a number 8.
uint32_t payloadSize(ZKValueRef value)
{
    switch (entryTypeOf(value)) {
    case EntryType::String:
        return sizeof(uint32_t) + nativeTextOf(value).size();
    case EntryType::Number:
        return sizeof(double);
    case EntryType::Array:
        return ZKArraySerializedSize(ZKValueCast<ZKArrayRef>(value));
    default:
        return 0;
    }
}

// The size field counts its own four bytes but not the type byte before it. A number entry holds 4
// + key + 8 here.
uint32_t sizeAfterType(const ZKArrayElement& element)
{
    return sizeof(uint32_t) + ZKObjectWriter::measureString(ZKNameGetString(element.key), ZKTextForm::Native) +
           payloadSize(element.value);
}

ZKIOStatus writeRecord(ZKArrayRef array, ZKObjectWriter& writer);

ZKIOStatus writePayload(ZKValueRef value, ZKObjectWriter& writer)
{
    switch (entryTypeOf(value)) {
    case EntryType::String: {
        std::string text = nativeTextOf(value);
        ZK_IO_TRY(writer.writeUInt32(text.size()));
        return writer.writeBytes(text.data(), text.size());
    }
    case EntryType::Number:
        return writer.writeFloat64(ZKNumberFetchAsReal(ZKValueCast<ZKNumberRef>(value)));
    case EntryType::Array:
        return writeRecord(ZKValueCast<ZKArrayRef>(value), writer);
    // An Empty entry ends with its key.
    default:
        return ZKIOStatus::Normal;
    }
}

// Does not check the depth itself; ZKArrayWriteToObjectStream does so before the first byte is
// written.
ZKIOStatus writeRecord(ZKArrayRef array, ZKObjectWriter& writer)
{
    ZK_IO_TRY(writer.writeUInt32(ZKArrayGetCount(array)));
    for (const ZKArrayElement& element : ZKArrayElements(array)) {
        ZK_IO_TRY(writer.writeUInt8(static_cast<uint8_t>(entryTypeOf(element.value))));
        // Stands before the key and payload, so it has to be computed in advance, for a nested
        // array by walking all of it.
        ZK_IO_TRY(writer.writeUInt32(sizeAfterType(element)));
        ZK_IO_TRY(writer.writeNameValue(element.key, ZKTextForm::Native));
        ZK_IO_TRY(writePayload(element.value, writer));
    }
    return writer.writeUInt8(static_cast<uint8_t>(EntryType::End));
}

// Counts the records as the reader does: the outermost is at depth 1, and each nested array is one deeper.
bool recordsGoPast(ZKArrayRef array, unsigned depth)
{
    // Stopping here also bounds the recursion: no array is walked further than one level past the
    // limit.
    if (depth > kZKMaxStoredValueDepth)
        return true;
    for (const ZKArrayElement& element : ZKArrayElements(array)) {
        if (entryTypeOf(element.value) == EntryType::Array &&
            recordsGoPast(ZKValueCast<ZKArrayRef>(element.value), depth + 1))
            return true;
    }
    return false;
}

ZKIOStatus readRecord(ZKArrayRef array, ZKObjectReader& reader, unsigned depth);

// Null stands for failure, here and in the other payload readers, and readRecord turns it into an
// error.
ZKRef<ZKValueRef> readString(ZKObjectReader& reader)
{
    uint32_t length;
    // Checked before the buffer is made, so that a damaged length cannot ask for more memory than
    // the stream has bytes left.
    if (reader.readUInt32(length) != ZKIOStatus::Normal || length > reader.remaining())
        return nullptr;
    std::string chars(length, '\0');
    return reader.readBytes(chars.data(), length) == ZKIOStatus::Normal ? ZKStringFromNative(chars) : nullptr;
}

ZKRef<ZKValueRef> readNumber(ZKObjectReader& reader)
{
    double real;
    ZKRef<ZKNumberRef> number;
    if (reader.readFloat64(real) == ZKIOStatus::Normal)
        ZKNumberCreateWithReal(real, number.out());
    // Still null if the read failed.
    return number;
}

ZKRef<ZKValueRef> readPayload(EntryType type, ZKObjectReader& reader, unsigned depth)
{
    switch (type) {
    case EntryType::Empty:
        // A real value and not null, because null would make readRecord give up.
        return ZKRetain(kZKEmptyString);
    case EntryType::String:
        return readString(reader);
    case EntryType::Number:
    case EntryType::OldNumber:
        return readNumber(reader);
    case EntryType::Array: {
        ZKRef<ZKArrayRef> nested;
        // A nested array that breaks off is dropped whole, with the entries it had so far.
        bool complete =
            ZKArrayCreateMutable(nested.out()) && readRecord(nested, reader, depth + 1) == ZKIOStatus::Normal;
        return complete ? nested : nullptr;
    }
    // An unknown type fails the record; the entry's size is not used to skip it.
    default:
        return nullptr;
    }
}

// Stores entries as they arrive, so after an error the array keeps those read before it.
ZKIOStatus readRecord(ZKArrayRef array, ZKObjectReader& reader, unsigned depth)
{
    // Takes the count and then each entry's size. Both are read only to move the stream on, as End
    // alone closes the record.
    uint32_t unusedSize;
    if (depth > kZKMaxStoredValueDepth || reader.readUInt32(unusedSize) != ZKIOStatus::Normal)
        return ZKIOStatus::Error;
    // Success comes only from End. A stream that runs out first leaves the loop and is an error.
    for (uint8_t type; reader.readUInt8(type) == ZKIOStatus::Normal;) {
        if (static_cast<EntryType>(type) == EntryType::End)
            return ZKIOStatus::Normal;
        ZKRef<ZKNameRef> key;
        if (reader.readUInt32(unusedSize) != ZKIOStatus::Normal ||
            reader.readNameValue(key.out(), ZKTextForm::Native) != ZKIOStatus::Normal)
            break;
        ZKRef<ZKValueRef> value = readPayload(static_cast<EntryType>(type), reader, depth);
        // Keys are matched with case, so "Name" and "name" remain two entries.
        if (!value || !ZKArrayStoreValue(array, ZKKeyCase::Sensitive, key, value))
            break;
    }
    return ZKIOStatus::Error;
}

} // namespace

bool ZKArrayNestsTooDeepForObjectStream(ZKArrayRef array)
{
    // Starts at 1 as ZKArrayReadFromObjectStream does; the two must stay equal, or the writer
    // would let through records that the reader refuses.
    return recordsGoPast(array, 1);
}

ZKIOStatus ZKArrayWriteToObjectStream(ZKArrayRef array, ZKObjectWriter& writer)
{
    // What could not be read back is not written.
    if (ZKArrayNestsTooDeepForObjectStream(array))
        return ZKIOStatus::Error;
    return writeRecord(array, writer);
}

ZKIOStatus ZKArrayReadFromObjectStream(ZKArrayRef array, ZKObjectReader& reader)
{
    return readRecord(array, reader, 1);
}

// Follows writeRecord: an array with one number takes 5 + 1 + 4 + key + 8 bytes. It recurses
// through payloadSize for nested arrays and does not check the depth.
uint32_t ZKArraySerializedSize(ZKArrayRef array)
{
    uint32_t size = kRecordOverhead;
    for (const ZKArrayElement& element : ZKArrayElements(array))
        size += sizeof(EntryType) + sizeAfterType(element);
    return size;
}
