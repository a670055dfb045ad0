// "com.vexel.binary", "com.vexel.byte" and "com.vexel.stream": joining and comparing data, data as a sequence of
// bytes, and writing data to the standard streams.
#include "foundation/data.h"
#include "foundation/stream.h"
#include "foundation/system/system.h"
#include "foundation/text/string_chunks.h"
#include "script/stdlib/modules.h"
#include "script/stdlib/text_support.h"

namespace {

// Takes the target's reference as mutable data; a null target is empty data.
bool takeMutableData(ZKDataRef* target, ZKRef<ZKDataRef>& data)
{
    // There is nothing to copy or release here, so a fresh empty buffer is made. This lets the put
    // commands start from an unset target.
    if (!*target)
        return ZKDataCreateMutable(0, data.out());
    ZKDataRef mutableData = nullptr;
    // On failure the target is left as it was, and the caller must stop without calling giveData.
    if (!ZKDataMutableCopyAndRelease(*target, mutableData))
        return false;
    *target = nullptr;
    // The call above used up the target's reference, so the target is cleared and the new
    // reference is held by the ZKRef. Left in place, the old pointer could be released twice.
    data = ZKRef<ZKDataRef>::adopt(mutableData);
    return true;
}

// The second half of an edit begun by takeMutableData, which leaves the target null. It must run
// on every path after a successful take, or the target would lose its contents.
void giveData(ZKRef<ZKDataRef>& data, ZKDataRef* target)
{
    ZKDataRef done = nullptr;
    // Normally the target gets the copy that ZKDataCopyAndRelease makes of the edited buffer.
    if (data.consume(ZKDataCopyAndRelease, done)) {
        ZKValueRelease(*target);
        *target = done;
        return;
    }
    *target = data.release();
}

// Where the source goes: before the target or after it.
enum class Place : bool { After, Before };

// Common body of the two put commands: take the target, edit it, give it back. If the target
// cannot be taken, nothing changes.
void put(ZKDataRef source, ZKDataRef* target, Place place)
{
    ZKRef<ZKDataRef> data;
    if (!takeMutableData(target, data))
        return;
    if (place == Place::Before)
        ZKDataPrepend(data, source);
    else
        ZKDataAppend(data, source);
    // Runs whatever the edit returned, because the target is null at this point and needs its data
    // back.
    giveData(data, target);
}

// Turns script positions into an offset and a length. Positions count from 1, and negative ones
// count from the end, which is how the callers below reach the last byte with -1. A range that the
// strict clamp refuses raises the out-of-range error and gives false.
bool clampRange(ZKDataRef data, int32_t first, int32_t last, ZKRange& range)
{
    return ZKChunkClampByteRange(data, nullptr, first, last, {.strict = true}, range.offset, range.length) ||
           ZKStdThrowOutOfRange();
}

void fetch(int32_t first, int32_t last, ZKDataRef target, ZKDataRef* value)
{
    ZKRange range;
    // When the range is refused the error is already raised, and the value is not written.
    if (clampRange(target, first, last, range))
        ZKDataCopyRange(target, range, *value);
}

// Replaces a range of bytes with a value that may have another length. With the bytes A B C D,
// storing X over 2 to 3 leaves A X D, and storing empty data leaves A D, which is how the delete
// commands work.
void store(ZKDataRef value, int32_t first, int32_t last, ZKDataRef* target)
{
    ZKRange range;
    ZKRef<ZKDataRef> data;
    // The range is checked before the target is taken. The clamp needs to read the target, which
    // taking sets to null, and a bad range must leave the target untouched.
    if (!clampRange(*target, first, last, range) || !takeMutableData(target, data))
        return;
    ZKDataReplace(data, range, value);
    giveData(data, target);
}

// Gives the position of the needle counted from 1, or 0 when it is not found. An empty needle
// counts as not found.
uint32_t search(ZKDataRef target, ZKDataRef needle, ZKRange range, bool last)
{
    uint32_t offset = 0;
    if (ZKDataIsEmpty(needle))
        return 0;
    const bool found =
        last ? ZKDataLastIndexOf(target, needle, range, offset) : ZKDataFirstIndexOf(target, needle, range, offset);
    // The offset is relative to the start of the range, so the range's own offset is added back.
    // In a range starting at offset 2, a match at offset 1 gives 2 + 1 + 1 = 4, counted from the
    // start of the whole target.
    return found ? range.offset + offset + 1 : 0;
}

} // namespace

ZK_EXPORT void ZKBinaryExecPutBytesBefore(ZKDataRef source, ZKDataRef* target)
{
    put(source, target, Place::Before);
}

ZK_EXPORT void ZKBinaryExecPutBytesAfter(ZKDataRef source, ZKDataRef* target)
{
    put(source, target, Place::After);
}

// Builds new data from both sides and leaves the operands alone, unlike the put commands, which
// edit their target.
ZK_EXPORT void ZKBinaryEvalConcatenateBytes(ZKDataRef left, ZKDataRef right, ZKDataRef* result)
{
    ZKDataCreateWithData(*result, left, right);
}

ZK_EXPORT void ZKBinaryEvalIsEqualTo(ZKDataRef left, ZKDataRef right, bool* value)
{
    *value = ZKDataIsEqualTo(left, right);
}

ZK_EXPORT void ZKBinaryEvalIsNotEqualTo(ZKDataRef left, ZKDataRef right, bool* value)
{
    *value = !ZKDataIsEqualTo(left, right);
}

ZK_EXPORT void ZKBinaryEvalIsLessThan(ZKDataRef left, ZKDataRef right, bool* value)
{
    *value = ZKDataCompareTo(left, right) < 0;
}

ZK_EXPORT void ZKBinaryEvalIsGreaterThan(ZKDataRef left, ZKDataRef right, bool* value)
{
    *value = ZKDataCompareTo(left, right) > 0;
}

// The empty data is a shared constant, so it is retained to give the caller a reference of its
// own.
ZK_EXPORT void ZKDataEvalEmpty(ZKDataRef* value)
{
    *value = ZKValueRetain(kZKEmptyData);
}

ZK_EXPORT void ZKByteEvalNumberOfBytesIn(ZKDataRef target, uint32_t* count)
{
    *count = ZKDataGetLength(target);
}

// A single byte is a range whose two ends are the same, so index 3 fetches 3 to 3. The result is
// data of length 1, not a number.
ZK_EXPORT void ZKByteFetchByteOf(int32_t index, ZKDataRef target, ZKDataRef* value)
{
    fetch(index, index, target, value);
}

ZK_EXPORT void ZKByteFetchByteRangeOf(int32_t start, int32_t finish, ZKDataRef target, ZKDataRef* value)
{
    fetch(start, finish, target, value);
}

ZK_EXPORT void ZKByteFetchFirstByteOf(ZKDataRef target, ZKDataRef* value)
{
    fetch(1, 1, target, value);
}

// Position -1 is the last byte. Since the clamp is strict, empty data raises the out-of-range
// error.
ZK_EXPORT void ZKByteFetchLastByteOf(ZKDataRef target, ZKDataRef* value)
{
    fetch(-1, -1, target, value);
}

// The value need not be a single byte: storing two bytes at one index makes the target one byte
// longer.
ZK_EXPORT void ZKByteStoreByteOf(ZKDataRef value, int32_t index, ZKDataRef* target)
{
    store(value, index, index, target);
}

ZK_EXPORT void ZKByteStoreByteRangeOf(ZKDataRef value, int32_t start, int32_t finish, ZKDataRef* target)
{
    store(value, start, finish, target);
}

ZK_EXPORT void ZKByteStoreFirstByteOf(ZKDataRef value, ZKDataRef* target)
{
    store(value, 1, 1, target);
}

ZK_EXPORT void ZKByteStoreLastByteOf(ZKDataRef value, ZKDataRef* target)
{
    store(value, -1, -1, target);
}

// Deletes by storing empty data over the byte, so it shares the range check and the take and give
// steps with the store functions.
ZK_EXPORT void ZKByteExecDeleteByteOf(int32_t index, ZKDataRef* target)
{
    store(kZKEmptyData, index, index, target);
}

ZK_EXPORT void ZKByteExecDeleteByteRangeOf(int32_t start, int32_t finish, ZKDataRef* target)
{
    store(kZKEmptyData, start, finish, target);
}

ZK_EXPORT void ZKByteExecDeleteFirstByteOf(ZKDataRef* target)
{
    store(kZKEmptyData, 1, 1, target);
}

ZK_EXPORT void ZKByteExecDeleteLastByteOf(ZKDataRef* target)
{
    store(kZKEmptyData, -1, -1, target);
}

ZK_EXPORT void ZKByteEvalIsAmongTheBytesOf(ZKDataRef needle, ZKDataRef target, bool* value)
{
    // The needle has to be exactly one byte long; empty or longer data raises an error and the
    // value is not written. ZKByteEvalContainsBytes is the form for a needle of any length.
    if (ZKDataGetLength(needle) != 1) {
        ZKErrorThrowGeneric(ZKSTR("needle must be a single byte"));
        return;
    }
    *value = ZKDataContains(target, needle);
}

ZK_EXPORT void ZKByteEvalContainsBytes(ZKDataRef target, ZKDataRef needle, bool* value)
{
    *value = ZKDataContains(target, needle);
}

ZK_EXPORT void ZKByteEvalBeginsWithBytes(ZKDataRef target, ZKDataRef needle, bool* value)
{
    *value = ZKDataBeginsWith(target, needle);
}

ZK_EXPORT void ZKByteEvalEndsWithBytes(ZKDataRef target, ZKDataRef needle, bool* value)
{
    *value = ZKDataEndsWith(target, needle);
}

// Searches the whole target; isLast picks the last match over the first.
ZK_EXPORT void ZKByteEvalOffsetOfBytes(bool isLast, ZKDataRef needle, ZKDataRef target, uint32_t* offset)
{
    *offset = search(target, needle, {0, ZKDataGetLength(target)}, isLast);
}

ZK_EXPORT void ZKByteEvalOffsetOfBytesAfter(bool isLast, ZKDataRef needle, int32_t after, ZKDataRef target,
                                            uint32_t* offset)
{
    ZKRange position = {0, 0};
    // An after of 0 skips the clamp and leaves the position at 0 with length 0, so the search
    // covers the whole target. The allowBefore option is passed because the position just in front
    // of the data is a sensible starting point here.
    if (after != 0 && !ZKChunkClampByteIndex(target, nullptr, after, {.strict = true, .allowBefore = true},
                                             position.offset, position.length)) {
        ZKStdThrowOutOfRange();
        return;
    }
    // The search starts just past the given byte. For an after of 2 in five bytes the position is
    // offset 1, length 1, so the start is 2 and the range covers the last three bytes. The result
    // still counts from the start of the target.
    const uint32_t start = position.offset + position.length;
    *offset = search(target, needle, {start, ZKDataGetLength(target) - start}, isLast);
}

ZK_EXPORT void ZKByteEvalOffsetOfBytesBefore(bool isFirst, ZKDataRef needle, int32_t before, ZKDataRef target,
                                             uint32_t* offset)
{
    // Starting at the full length makes a before of 0 search the whole target. Otherwise the
    // clamped offset serves as the length of the range: a before of 4 gives offset 3, so bytes 1
    // to 3 are searched and a match must lie wholly within them.
    ZKRange position = {ZKDataGetLength(target), 0};
    if (before != 0 && !ZKChunkClampByteIndex(target, nullptr, before, {.strict = true, .allowAfter = true},
                                              position.offset, position.length)) {
        ZKStdThrowOutOfRange();
        return;
    }
    *offset = search(target, needle, {0, position.offset}, !isFirst);
}

ZK_EXPORT bool ZKByteRepeatForEachByte(void** iterator, ZKDataRef* iterand, ZKDataRef container)
{
    // The iterator pointer is not an address: it carries the index of the next byte as an integer.
    // A null iterator therefore means index 0, and nothing has to be allocated or freed.
    const auto position = reinterpret_cast<uintptr_t>(*iterator);
    // Ends the loop after the last byte, and at once for an empty container.
    if (position >= ZKDataGetLength(container))
        return false;
    // A failed copy also gives false, so the loop stops, and the iterator is not moved on.
    if (!ZKDataCopyRange(container, {static_cast<uint32_t>(position), 1}, *iterand))
        return false;
    *iterator = reinterpret_cast<void*>(position + 1);
    return true;
}

ZK_EXPORT void ZKDataExecRandomBytes(uint32_t count, ZKDataRef* value)
{
    ZKSRandomData(count, *value);
}

ZK_EXPORT void ZKByteEvalByteWithCode(uint32_t code, ZKDataRef* value)
{
    // A byte holds 0 to 255. Without this check the cast below would quietly keep the low eight
    // bits and turn 256 into 0.
    if (code > UINT8_MAX) {
        ZKErrorThrowGeneric(ZKSTR("overflow in byte operation"));
        return;
    }
    const auto byte = static_cast<uint8_t>(code);
    ZKDataCreateWithBytes(&byte, 1, *value);
}

ZK_EXPORT void ZKByteEvalCodeOfByte(ZKDataRef target, uint32_t* code)
{
    // The counterpart of ZKByteEvalByteWithCode: the data must be exactly one byte long, so
    // reading index 0 is within bounds.
    if (ZKDataGetLength(target) != 1) {
        ZKErrorThrowGeneric(ZKSTR("not a single byte"));
        return;
    }
    *code = ZKDataGetByteAtIndex(target, 0);
}

ZK_EXPORT void ZKStreamExecGetStandardOutput(ZKStreamRef* stream)
{
    ZKSStreamGetStandardOutput(*stream);
}

ZK_EXPORT void ZKStreamExecGetStandardError(ZKStreamRef* stream)
{
    ZKSStreamGetStandardError(*stream);
}

ZK_EXPORT void ZKStreamExecWriteToStream(ZKDataRef buffer, ZKStreamRef destination)
{
    // Checked first, so that a stream open just for reading gives a clear error before any write
    // is tried.
    if (!ZKStreamIsWritable(destination)) {
        ZKErrorThrowGeneric(ZKSTR("stream is not writable"));
        return;
    }
    ZKStreamWrite(destination, ZKDataGetBytePtr(buffer), ZKDataGetLength(buffer));
}

namespace {

constexpr const char* kCompare = "in Left, in Right, out Value";

// The question mark on the Target of the two put commands allows a null target, which
// takeMutableData treats as empty data.
const ZKStdForeign kBinaryFunctions[] = {
    ZK_STD_FOREIGN(ZKBinaryExecPutBytesBefore, "in Source, inout Target?"),
    ZK_STD_FOREIGN(ZKBinaryExecPutBytesAfter, "in Source, inout Target?"),
    ZK_STD_FOREIGN(ZKBinaryEvalConcatenateBytes, "in Left, in Right, out Result"),
    ZK_STD_FOREIGN(ZKBinaryEvalIsEqualTo, kCompare),
    ZK_STD_FOREIGN(ZKBinaryEvalIsNotEqualTo, kCompare),
    ZK_STD_FOREIGN(ZKBinaryEvalIsLessThan, kCompare),
    ZK_STD_FOREIGN(ZKBinaryEvalIsGreaterThan, kCompare),
    ZK_STD_FOREIGN(ZKDataEvalEmpty, "out Value"),
};

// The strings follow the C++ parameter order. The Target of the store and delete functions has no
// question mark, unlike in the put commands, as a range needs existing data. The Iterator of the
// repeat function has one because it starts out null.
const ZKStdForeign kByteFunctions[] = {
    ZK_STD_FOREIGN(ZKByteEvalNumberOfBytesIn, "in Target, out Count"),
    ZK_STD_FOREIGN(ZKByteFetchByteOf, "in Index, in Target, out Value"),
    ZK_STD_FOREIGN(ZKByteFetchByteRangeOf, "in Start, in Finish, in Target, out Value"),
    ZK_STD_FOREIGN(ZKByteFetchFirstByteOf, "in Target, out Value"),
    ZK_STD_FOREIGN(ZKByteFetchLastByteOf, "in Target, out Value"),
    ZK_STD_FOREIGN(ZKByteStoreByteOf, "in Value, in Index, inout Target"),
    ZK_STD_FOREIGN(ZKByteStoreByteRangeOf, "in Value, in Start, in Finish, inout Target"),
    ZK_STD_FOREIGN(ZKByteStoreFirstByteOf, "in Value, inout Target"),
    ZK_STD_FOREIGN(ZKByteStoreLastByteOf, "in Value, inout Target"),
    ZK_STD_FOREIGN(ZKByteExecDeleteByteOf, "in Index, inout Target"),
    ZK_STD_FOREIGN(ZKByteExecDeleteByteRangeOf, "in Start, in Finish, inout Target"),
    ZK_STD_FOREIGN(ZKByteExecDeleteFirstByteOf, "inout Target"),
    ZK_STD_FOREIGN(ZKByteExecDeleteLastByteOf, "inout Target"),
    ZK_STD_FOREIGN(ZKByteEvalIsAmongTheBytesOf, "in Needle, in Target, out Value"),
    ZK_STD_FOREIGN(ZKByteEvalContainsBytes, "in Target, in Needle, out Value"),
    ZK_STD_FOREIGN(ZKByteEvalBeginsWithBytes, "in Target, in Needle, out Value"),
    ZK_STD_FOREIGN(ZKByteEvalEndsWithBytes, "in Target, in Needle, out Value"),
    ZK_STD_FOREIGN(ZKByteEvalOffsetOfBytes, "in IsLast, in Needle, in Target, out Offset"),
    ZK_STD_FOREIGN(ZKByteEvalOffsetOfBytesAfter, "in IsLast, in Needle, in After, in Target, out Offset"),
    ZK_STD_FOREIGN(ZKByteEvalOffsetOfBytesBefore, "in IsLast, in Needle, in Before, in Target, out Offset"),
    ZK_STD_FOREIGN(ZKByteRepeatForEachByte, "inout Iterator?, out Iterand, in Container"),
    ZK_STD_FOREIGN(ZKDataExecRandomBytes, "in Count, out Value"),
    ZK_STD_FOREIGN(ZKByteEvalByteWithCode, "in Code, out Value"),
    ZK_STD_FOREIGN(ZKByteEvalCodeOfByte, "in Target, out Code"),
};

const ZKStdForeign kStreamFunctions[] = {
    ZK_STD_FOREIGN(ZKStreamExecGetStandardOutput, "out Stream"),
    ZK_STD_FOREIGN(ZKStreamExecGetStandardError, "out Stream"),
    ZK_STD_FOREIGN(ZKStreamExecWriteToStream, "in Buffer, in Destination"),
};

using Type = ZKStdType;

// Declares functions, then syntaxes, then finishes the image; buildByte and buildStream go through
// the same steps.
bool buildBinary(ZKDataRef& image)
{
    ZKStdModule module("com.vexel.binary", {"com.vexel.foreign", "__builtin__"});
    module.add(kBinaryFunctions);
    // Declares a function by hand, outside the kBinaryFunctions table, so its types are spelled
    // out: the return type first, then one type for each parameter in the string.
    module.addAbsent({"ZKBinaryEvalContainsBytes",
                      "in Target, in Needle, out Value",
                      Type::Nothing,
                      {Type::Data, Type::Data, Type::CBool}});
    module.syntaxes({
        {"PutBytesBefore", "ZKBinaryExecPutBytesBefore"},
        {"PutBytesAfter", "ZKBinaryExecPutBytesAfter"},
        {"ConcatenateBytes", "ZKBinaryEvalConcatenateBytes"},
        {"DataIsData", "ZKBinaryEvalIsEqualTo"},
        {"DataIsNotData", "ZKBinaryEvalIsNotEqualTo"},
        {"DataIsLessThanData", "ZKBinaryEvalIsLessThan"},
        {"DataIsGreaterThanData", "ZKBinaryEvalIsGreaterThan"},
        {"EmptyData", "ZKDataEvalEmpty"},
    });
    return module.finish(image);
}

bool buildByte(ZKDataRef& image)
{
    ZKStdModule module("com.vexel.byte", {"com.vexel.foreign", "__builtin__"});
    module.add(kByteFunctions);
    // The ByteIsInData syntax below binds to this name, which has no entry in kByteFunctions.
    module.addAbsent({"ZKByteEvalIsInBytes",
                      "in Needle, in Target, out Value",
                      Type::Nothing,
                      {Type::Data, Type::Data, Type::CBool}});
    // The handlers are named by strings, so a renamed function has to be changed here as well. The
    // ByteOffset and ByteIndex syntaxes, with their After and Before forms, share handlers in
    // pairs and so give the same results.
    module.syntaxes({
        {"CountBytesOf", "ZKByteEvalNumberOfBytesIn"},
        {"SingletonByteOf", "ZKByteFetchByteOf"},
        {"RangeByteOf", "ZKByteFetchByteRangeOf"},
        {"FirstByteOf", "ZKByteFetchFirstByteOf"},
        {"LastByteOf", "ZKByteFetchLastByteOf"},
        {"DeleteSingletonByteOf", "ZKByteExecDeleteByteOf"},
        {"DeleteRangeByteOf", "ZKByteExecDeleteByteRangeOf"},
        {"DeleteFirstByteOf", "ZKByteExecDeleteFirstByteOf"},
        {"DeleteLastByteOf", "ZKByteExecDeleteLastByteOf"},
        {"ByteIsInData", "ZKByteEvalIsInBytes"},
        {"ContainsBytes", "ZKByteEvalContainsBytes"},
        {"BeginsWithBytes", "ZKByteEvalBeginsWithBytes"},
        {"EndsWithBytes", "ZKByteEvalEndsWithBytes"},
        {"ByteOffset", "ZKByteEvalOffsetOfBytes"},
        {"ByteIndex", "ZKByteEvalOffsetOfBytes"},
        {"ByteOffsetAfter", "ZKByteEvalOffsetOfBytesAfter"},
        {"ByteIndexAfter", "ZKByteEvalOffsetOfBytesAfter"},
        {"ByteOffsetBefore", "ZKByteEvalOffsetOfBytesBefore"},
        {"ByteIndexBefore", "ZKByteEvalOffsetOfBytesBefore"},
        {"RepeatForEachByte", "ZKByteRepeatForEachByte"},
        {"RandomBytes", "ZKDataExecRandomBytes"},
        {"ByteWithCode", "ZKByteEvalByteWithCode"},
        {"CodeOfByte", "ZKByteEvalCodeOfByte"},
    });
    return module.finish(image);
}

bool buildStream(ZKDataRef& image)
{
    // Unlike the binary and byte modules, this one depends on the built-in module alone.
    ZKStdModule module("com.vexel.stream", {"__builtin__"});
    module.add(kStreamFunctions);
    module.syntaxes({
        {"DefaultOutputStream", "ZKStreamExecGetStandardOutput"},
        {"DefaultErrorStream", "ZKStreamExecGetStandardError"},
        {"WriteToStream", "ZKStreamExecWriteToStream"},
    });
    return module.finish(image);
}

} // namespace

// Each of the three entries pairs a module name with its build function. The name is repeated
// inside that function, and the two have to match.
const ZKBuiltinModuleEntry kZKBinaryModuleEntry = {"com.vexel.binary", buildBinary, nullptr, nullptr};
const ZKBuiltinModuleEntry kZKByteModuleEntry = {"com.vexel.byte", buildByte, nullptr, nullptr};
const ZKBuiltinModuleEntry kZKStreamModuleEntry = {"com.vexel.stream", buildStream, nullptr, nullptr};
