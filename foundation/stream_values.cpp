// The readers of values from streams.
#include "foundation/array.h"
#include "foundation/internal/boxed.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/set.h"
#include "foundation/stream.h"
#include "foundation/string.h"

#include <endian.h>

namespace {

// Builds values from streams, composing larger forms from smaller ones: a name is a string, and an
// array is a count of name and value pairs. ZKStreamReadValue reads one of these tags and then
// hands over to the reader for that kind. The tags' numbers are the stream format, from Null as 0
// to Set as 6, so reordering them changes how existing data is read. Bytes consumed before a
// failure are not put back.
enum class ValueTag : uint8_t { Null, True, False, Integer, String, Name, Set };

bool readInteger(ZKStreamRef stream, ZKNumberRef& result)
{
    int32_t integer = 0;
    return ZKStreamReadInt32(stream, integer) && ZKNumberCreateWithInteger(integer, result);
}

// Adapts a reader of a specific handle type to a plain value result. The ZKRef owns the new value
// until ZKDeliver passes it on.
template <typename Handle>
bool readWith(bool (*read)(ZKStreamRef, Handle&), ZKStreamRef stream, ZKValueRef& result)
{
    ZKRef<Handle> value;
    return read(stream, value.out()) && ZKDeliver(std::move(value), result);
}

} // namespace

bool ZKStreamReadBoolean(ZKStreamRef stream, ZKBooleanRef& result)
{
    // Any byte but 0 counts as true.
    uint8_t byte = 0;
    return ZKStreamReadUInt8(stream, byte) && ZKBooleanCreateWithBool(byte != 0, result);
}

bool ZKStreamReadNumber(ZKStreamRef stream, ZKNumberRef& result)
{
    uint8_t isReal = 0;
    if (!ZKStreamReadUInt8(stream, isReal))
        return false;
    // The leading byte picks the form that follows: 0 means four bytes of integer, anything else
    // eight bytes of double.
    if (!isReal)
        return readInteger(stream, result);
    double real = 0;
    return ZKStreamReadDouble(stream, real) && ZKNumberCreateWithReal(real, result);
}

bool ZKStreamReadString(ZKStreamRef stream, ZKStringRef& result)
{
    uint32_t count = 0;
    ZKBlockPtr<ZKNativeChar> chars;
    // The characters are read into a temporary block, which its ZKBlockPtr frees whether or not
    // the string is made.
    return ZKStreamReadUInt32(stream, count) && ZKStreamReadBlock(stream, count, chars.out()) &&
           ZKStringCreateWithNativeChars(chars.get(), count, result);
}

bool ZKStreamReadName(ZKStreamRef stream, ZKNameRef& result)
{
    ZKRef<ZKStringRef> string;
    return ZKStreamReadString(stream, string.out()) && ZKNameCreate(string, result);
}

bool ZKStreamReadArray(ZKStreamRef stream, ZKArrayRef& result)
{
    uint32_t count = 0;
    if (!ZKStreamReadUInt32(stream, count))
        return false;
    if (count == 0)
        return ZKArrayCopy(kZKEmptyArray, result);

    ZKRef<ZKArrayRef> array;
    if (!ZKArrayCreateMutable(array.out()))
        return false;
    // Keys are stored case-sensitively. No tag stands for an array, so the values cannot nest
    // further arrays. A failure at any entry drops the partly filled array and leaves the result
    // alone.
    for (; count > 0; --count) {
        ZKRef<ZKNameRef> key;
        ZKRef<ZKValueRef> value;
        if (!ZKStreamReadName(stream, key.out()) || !ZKStreamReadValue(stream, value.out()) ||
            !ZKArrayStoreValue(array, ZKKeyCase::Sensitive, key, value))
            return false;
    }
    return array.consume(ZKArrayCopyAndRelease, result);
}

bool ZKStreamReadSet(ZKStreamRef stream, ZKSetRef& result)
{
    uint32_t count = 0;
    if (!ZKStreamReadUInt32(stream, count))
        return false;
    if (count == 0)
        return ZKSetCopy(kZKEmptySet, result);

    ZKBlockPtr<uint8_t> bytes;
    // The count is in limbs, not bytes: 3 limbs take 12 bytes.
    if (!ZKStreamReadBlock(stream, count * sizeof(uint32_t), bytes.out()))
        return false;
    // Unlike every other number on a stream, limbs are little-endian.
    auto* limbs = reinterpret_cast<uint32_t*>(bytes.get());
    // Converts in place, so the same block can go to the set without another copy.
    for (uint32_t& limb : std::span(limbs, count))
        limb = le32toh(limb);
    if (!ZKSetCreateWithLimbsAndRelease(limbs, count, result))
        return false;
    // Gives up ownership only once the set has taken the block; before that, the ZKBlockPtr still
    // frees it on the way out.
    bytes.release();
    return true;
}

bool ZKStreamReadValue(ZKStreamRef stream, ZKValueRef& result)
{
    uint8_t tag = 0;
    if (!ZKStreamReadUInt8(stream, tag))
        return false;
    // A byte above 6 matches no case and falls through to the final false.
    switch (static_cast<ValueTag>(tag)) {
    case ValueTag::Null:
        return ZKValueCopy(kZKNull, result);
    case ValueTag::True:
        return ZKValueCopy(kZKTrue, result);
    case ValueTag::False:
        return ZKValueCopy(kZKFalse, result);
    case ValueTag::Integer:
        return readWith(readInteger, stream, result);
    case ValueTag::String:
        return readWith(ZKStreamReadString, stream, result);
    case ValueTag::Name:
        return readWith(ZKStreamReadName, stream, result);
    case ValueTag::Set:
        return readWith(ZKStreamReadSet, stream, result);
    }
    return false;
}
