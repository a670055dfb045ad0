// The abstract stream, and the readers and writers of plain numbers.
#include "foundation/stream.h"

#include "foundation/internal/kinds.h"
#include "foundation/memory.h"
#include "foundation/name.h"
#include "foundation/type_info.h"

#include <algorithm>
#include <bit>
#include <utility>

// Forwards each stream operation through a table of callbacks whose address sits at the head of
// the value's extra bytes, with the implementation's state right behind it. The shared call
// template does the forwarding and turns an absent callback into false. The integer and double
// functions add no callbacks of their own: they end in ZKStreamRead and ZKStreamWrite, so a new
// kind of stream gets them for free. __ZKStreamInitialize has to run before the first
// ZKStreamCreate, which needs the type info that it stores here.
ZKTypeInfoRef kZKStreamTypeInfo;

namespace {

// The implementation's state follows it.
struct StreamHeader {
    const ZKStreamCallbacks* callbacks;
};

// The cast holds only for values made by ZKStreamCreate, which reserves room for the header; the
// stream's type is not checked here.
StreamHeader* headerOf(ZKValueRef stream)
{
    return static_cast<StreamHeader*>(ZKValueGetExtraBytesPtr(stream));
}

// The slot is a pointer to a member of ZKStreamCallbacks, fixed at compile time, so that one body
// serves all the operations. When the slot is null the arguments stay untouched, and an out
// parameter keeps what the caller put there.
template <auto slot, typename... Arguments>
bool call(ZKStreamRef stream, Arguments&&... arguments)
{
    auto callback = ZKStreamGetCallbacks(stream)->*slot;
    return callback && callback(stream, std::forward<Arguments>(arguments)...);
}

// Reads the table while the stream is being destroyed, so the table must still exist at that
// point. An implementation with nothing to free can leave its destroy null.
void destroyStream(ZKValueRef stream)
{
    if (auto destroy = headerOf(stream)->callbacks->destroy)
        destroy(ZKValueCast<ZKStreamRef>(stream));
}

// The first byte read ends up highest: 0x01 0x02 gives 0x0102, or 258. For a signed type the final
// cast restores the sign, so 0xFF 0xFE read as int16_t is -2. On a failed read the value is left
// as it was.
template <typename Integer>
bool readBigEndian(ZKStreamRef stream, Integer& value)
{
    uint8_t bytes[sizeof(Integer)];
    if (!ZKStreamRead(stream, bytes, sizeof(bytes)))
        return false;
    uint64_t bits = 0;
    for (uint8_t byte : bytes)
        bits = bits << 8 | byte;
    value = static_cast<Integer>(bits);
    return true;
}

template <typename Integer>
bool writeBigEndian(ZKStreamRef stream, Integer value)
{
    uint8_t bytes[sizeof(Integer)];
    auto bits = static_cast<uint64_t>(value);
    // Fills from the last byte back, taking the low eight bits each time. For int16_t -2, the last
    // byte gets 0xFE and the first 0xFF; the sign bits above the type's width are never written.
    for (size_t index = sizeof(bytes); index-- > 0; bits >>= 8)
        bytes[index] = static_cast<uint8_t>(bits);
    return ZKStreamWrite(stream, bytes, sizeof(bytes));
}

} // namespace

ZKTypeInfoRef ZKStreamTypeInfo()
{
    return kZKStreamTypeInfo;
}

bool ZKStreamCreate(const ZKStreamCallbacks* callbacks, size_t stateSize, ZKStreamRef& result)
{
    ZKValueRef stream = nullptr;
    if (!ZKValueCreateCustom(kZKStreamTypeInfo, sizeof(StreamHeader) + stateSize, stream))
        return false;
    headerOf(stream)->callbacks = callbacks;
    result = ZKValueCast<ZKStreamRef>(stream);
    return true;
}

const ZKStreamCallbacks* ZKStreamGetCallbacks(ZKStreamRef stream)
{
    return headerOf(stream)->callbacks;
}

void* ZKStreamGetExtraBytesPtr(ZKStreamRef stream)
{
    // Steps over one whole StreamHeader, matching the size that ZKStreamCreate asks for.
    return headerOf(stream) + 1;
}

bool ZKStreamIsReadable(ZKStreamRef stream)
{
    return ZKStreamGetCallbacks(stream)->read != nullptr;
}

bool ZKStreamIsWritable(ZKStreamRef stream)
{
    return ZKStreamGetCallbacks(stream)->write != nullptr;
}

bool ZKStreamIsMarkable(ZKStreamRef stream)
{
    return ZKStreamGetCallbacks(stream)->mark != nullptr;
}

bool ZKStreamIsSeekable(ZKStreamRef stream)
{
    return ZKStreamGetCallbacks(stream)->seek != nullptr;
}

bool ZKStreamIsFinished(ZKStreamRef stream, bool& finished)
{
    return call<&ZKStreamCallbacks::isFinished>(stream, finished);
}

bool ZKStreamGetAvailableForRead(ZKStreamRef stream, size_t& count)
{
    return call<&ZKStreamCallbacks::getAvailableForRead>(stream, count);
}

bool ZKStreamRead(ZKStreamRef stream, void* buffer, size_t count)
{
    return call<&ZKStreamCallbacks::read>(stream, buffer, count);
}

bool ZKStreamGetAvailableForWrite(ZKStreamRef stream, size_t& count)
{
    return call<&ZKStreamCallbacks::getAvailableForWrite>(stream, count);
}

bool ZKStreamWrite(ZKStreamRef stream, const void* buffer, size_t count)
{
    return call<&ZKStreamCallbacks::write>(stream, buffer, count);
}

bool ZKStreamSkip(ZKStreamRef stream, size_t count)
{
    // The stream's own skip has the final word: if it fails, seeking is not tried.
    if (ZKStreamGetCallbacks(stream)->skip)
        return call<&ZKStreamCallbacks::skip>(stream, count);
    size_t position = 0;
    // Tell has to come before the comparison, which needs the position. The comparison keeps
    // position + count from wrapping round to an earlier place.
    return ZKStreamIsSeekable(stream) && ZKStreamTell(stream, position) && count <= SIZE_MAX - position &&
           ZKStreamSeek(stream, position + count);
}

bool ZKStreamMark(ZKStreamRef stream, size_t readLimit)
{
    return call<&ZKStreamCallbacks::mark>(stream, readLimit);
}

bool ZKStreamReset(ZKStreamRef stream)
{
    return call<&ZKStreamCallbacks::reset>(stream);
}

bool ZKStreamTell(ZKStreamRef stream, size_t& position)
{
    return call<&ZKStreamCallbacks::tell>(stream, position);
}

bool ZKStreamSeek(ZKStreamRef stream, size_t position)
{
    return call<&ZKStreamCallbacks::seek>(stream, position);
}

// After the first piece, each piece is at most as large as what has already arrived, so the block
// at most doubles. A count of 200 KiB is read as 64, 64 and 72 KiB. On failure the partial block
// is freed and the caller's pointer is unchanged, but the bytes already read stay consumed.
bool ZKStreamReadBlock(ZKStreamRef stream, size_t count, uint8_t*& block)
{
    // A file cannot say how much of it is left, so the block grows no faster than it is filled.
    constexpr size_t kFirstPieceSize = 64 * 1024;
    ZKBlockPtr<uint8_t> bytes;
    size_t filled = 0;
    // The body runs once even for a count of 0, so an empty block still needs a stream with a read
    // callback that accepts 0 bytes.
    do {
        const size_t piece = std::min(count - filled, std::max(filled, kFirstPieceSize));
        if (!bytes.resize(filled + piece) || !ZKStreamRead(stream, bytes.get() + filled, piece))
            return false;
        filled += piece;
    } while (filled < count);
    block = bytes.release();
    return true;
}

// Signed and unsigned kinds of one width share their form on the stream: 65534 written as UInt16
// reads back as -2 through Int16.
#define DEFINE_INTEGER_IO(Kind, Integer)                                                                               \
    bool ZKStreamRead##Kind(ZKStreamRef stream, Integer& value)                                                        \
    {                                                                                                                  \
        return readBigEndian(stream, value);                                                                           \
    }                                                                                                                  \
    bool ZKStreamWrite##Kind(ZKStreamRef stream, Integer value)                                                        \
    {                                                                                                                  \
        return writeBigEndian(stream, value);                                                                          \
    }

DEFINE_INTEGER_IO(UInt8, uint8_t)
DEFINE_INTEGER_IO(UInt16, uint16_t)
DEFINE_INTEGER_IO(UInt32, uint32_t)
DEFINE_INTEGER_IO(UInt64, uint64_t)
DEFINE_INTEGER_IO(Int8, int8_t)
DEFINE_INTEGER_IO(Int16, int16_t)
DEFINE_INTEGER_IO(Int32, int32_t)
DEFINE_INTEGER_IO(Int64, int64_t)

bool ZKStreamReadDouble(ZKStreamRef stream, double& value)
{
    uint64_t bits = 0;
    if (!ZKStreamReadUInt64(stream, bits))
        return false;
    // Moves the bit pattern rather than converting the number: 0x3FF0000000000000 becomes 1.0.
    value = std::bit_cast<double>(bits);
    return true;
}

bool ZKStreamWriteDouble(ZKStreamRef stream, double value)
{
    return ZKStreamWriteUInt64(stream, std::bit_cast<uint64_t>(value));
}

bool __ZKStreamInitialize()
{
    // Being static, the table lasts as long as the program, whatever the type info keeps of it.
    // Describing a stream always answers false.
    static constexpr ZKCustomTypeCallbacks kCallbacks = {
        .flags = kZKCustomTypeFlagUnique,
        .destroy = destroyStream,
        .describe = [](ZKValueRef, ZKStringRef&) { return false; },
    };
    return ZKNamedCustomTypeInfoCreate(ZKNAME("vexel.lang.Stream"), kZKNullTypeInfo, &kCallbacks, kZKStreamTypeInfo);
}

void __ZKStreamFinalize()
{
    // The global is already null when the release runs, so nothing reached from there can find the
    // old type info through it.
    ZKValueRelease(std::exchange(kZKStreamTypeInfo, nullptr));
}
