// gzip members (RFC 1952). The framing is ours; zlib makes and reads the raw deflate stream inside it.
#define ZLIB_CONST

#include "foundation/data.h"
#include "foundation/filters.h"
#include "foundation/memory.h"
#include "foundation/scope_guard.h"

#include <algorithm>
#include <optional>
#include <zlib.h>

namespace {

using Bytes = std::span<const uint8_t>;

constexpr uint8_t kSystemUnix = 3;
// Two identifying bytes, the method, flags, a time, further flags and the system.
constexpr uint8_t kHeader[] = {0x1F, 0x8B, Z_DEFLATED, 0, 0, 0, 0, 0, 0, kSystemUnix};
constexpr size_t kFlagsOffset = 3;
// The CRC and then the size of the uncompressed data.
constexpr size_t kTrailerSize = 2 * sizeof(uint32_t);

constexpr uint8_t kFlagHeaderCrc = 1u << 1;
constexpr uint8_t kFlagExtra = 1u << 2;
constexpr uint8_t kFlagName = 1u << 3;
constexpr uint8_t kFlagComment = 1u << 4;
constexpr uint8_t kReservedFlags = 0xE0;

constexpr int kRawWindowBits = -MAX_WBITS;
constexpr int kMemoryLevel = 8;

uint32_t readLittleEndian(Bytes bytes)
{
    uint32_t value = 0;
    for (size_t index = bytes.size(); index-- > 0;)
        value = value << 8 | bytes[index];
    return value;
}

uint8_t* writeLittleEndian(uint32_t value, uint8_t* output)
{
    for (size_t index = 0; index < sizeof(value); ++index, value >>= 8)
        *output++ = static_cast<uint8_t>(value);
    return output;
}

uint32_t crcOf(Bytes bytes)
{
    return static_cast<uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
}

bool deliver(ZKBlockPtr<uint8_t> bytes, uint32_t count, ZKDataRef& result)
{
    if (!bytes.resize(count) || !ZKDataCreateWithBytesAndRelease(bytes.get(), count, result))
        return false;
    bytes.release();
    return true;
}

// What lies between the header, with its optional parts, and the trailer.
std::optional<Bytes> findDeflateStream(Bytes member)
{
    if (member.size() < sizeof(kHeader) + kTrailerSize)
        return std::nullopt;
    const size_t end = member.size() - kTrailerSize;
    const uint8_t flags = member[kFlagsOffset];

    size_t start = sizeof(kHeader);
    if (flags & kFlagExtra)
        start += sizeof(uint16_t) + readLittleEndian(member.subspan(start, sizeof(uint16_t)));
    for (const uint8_t textFlag : {kFlagName, kFlagComment}) {
        if ((flags & textFlag) && start <= end)
            start = std::find(member.begin() + start, member.end(), 0) - member.begin() + 1;
    }
    if (flags & kFlagHeaderCrc)
        start += sizeof(uint16_t);
    return start <= end ? std::optional(member.subspan(start, end - start)) : std::nullopt;
}

// Succeeds when the stream ends after exactly `size` bytes. The size is only a claim: the output grows as it fills.
bool inflateExactly(Bytes input, uint32_t size, ZKBlockPtr<uint8_t>& output)
{
    constexpr size_t kFirstCapacity = 64 * 1024;
    z_stream stream = {};
    if (inflateInit2(&stream, kRawWindowBits) != Z_OK)
        return false;
    ZKScopeGuard endStream([&] { inflateEnd(&stream); });
    stream.next_in = input.data();
    stream.avail_in = static_cast<uInt>(input.size());

    // Once the output has the claimed size, a stream that has more to give makes no progress, which ends the loop.
    int status = Z_OK;
    while (status == Z_OK) {
        const size_t capacity = std::min<size_t>(size, std::max(stream.total_out * 2, kFirstCapacity));
        if (!output.resize(capacity))
            return false;
        stream.next_out = output.get() + stream.total_out;
        stream.avail_out = static_cast<uInt>(capacity - stream.total_out);
        status = inflate(&stream, Z_NO_FLUSH);
    }
    return status == Z_STREAM_END && stream.total_out == size && stream.avail_in == 0;
}

} // namespace

bool ZKFiltersCompress(ZKDataRef data, ZKDataRef& result)
{
    z_stream stream = {};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kRawWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return false;
    ZKScopeGuard endStream([&] { deflateEnd(&stream); });

    constexpr size_t kFramingSize = sizeof(kHeader) + kTrailerSize;
    const size_t room = std::min<size_t>(deflateBound(&stream, ZKDataGetLength(data)), kZKIndexMax - kFramingSize);
    ZKBlockPtr<uint8_t> member;
    if (!member.resize(room + kFramingSize))
        return false;
    stream.next_in = ZKDataGetBytePtr(data);
    stream.avail_in = ZKDataGetLength(data);
    stream.next_out = std::copy(std::begin(kHeader), std::end(kHeader), member.get());
    stream.avail_out = static_cast<uInt>(room);
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        return false;

    writeLittleEndian(ZKDataGetLength(data), writeLittleEndian(crcOf(ZKDataGetBytes(data)), stream.next_out));
    return deliver(std::move(member), static_cast<uint32_t>(stream.total_out + kFramingSize), result);
}

bool ZKFiltersIsCompressed(ZKDataRef data)
{
    const Bytes bytes = ZKDataGetBytes(data);
    return bytes.size() >= sizeof(kHeader) && std::equal(kHeader, kHeader + kFlagsOffset, bytes.begin()) &&
           !(bytes[kFlagsOffset] & kReservedFlags);
}

bool ZKFiltersDecompress(ZKDataRef data, ZKDataRef& result)
{
    const Bytes member = ZKDataGetBytes(data);
    const std::optional<Bytes> deflated = findDeflateStream(member);
    if (!deflated)
        return false;
    const uint32_t crc = readLittleEndian(member.last(kTrailerSize).first(sizeof(uint32_t)));
    const uint32_t size = readLittleEndian(member.last(sizeof(uint32_t)));

    ZKBlockPtr<uint8_t> output;
    return inflateExactly(*deflated, size, output) && crcOf({output.get(), size}) == crc &&
           deliver(std::move(output), size, result);
}
