// UUIDs of versions 3, 4 and 5, and their text and byte forms.
#include "crypto/uuid.h"

#include "crypto/digests.h"
#include "foundation/data.h"
#include "foundation/ref.h"
#include "foundation/system/system.h"
#include "support/byte_order_view.h"
#include "support/c_strings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Makes UUIDs from random bytes or by hashing a namespace's bytes followed by a name, and converts
// them between the struct, 16 bytes and text. The struct holds host-order integers, so version and
// variant are set with plain masks, and byte order matters only where bytes are read or written.
// Both hashing generators pass through ZKUUIDToBytes and then fromDigest. Nothing is kept between
// calls.
constexpr uint16_t kVersionMask = 0x0fff;
constexpr uint16_t kVersionRandom = 0x4000;
constexpr uint16_t kVersionMD5 = 0x3000;
constexpr uint16_t kVersionSHA1 = 0x5000;
constexpr uint8_t kVariantMask = 0x3f;
constexpr uint8_t kVariantStandard = 0x80;

// The groups have 8, 4, 4, 4 and 12 digits, so the second hyphen falls at 8 + 1 + 4 = 13.
constexpr size_t kHyphens[] = {8, 13, 18, 23};

void writeBigEndian(uint32_t value, uint8_t* bytes, int count)
{
    // Filled from the last byte back, as the low byte comes off first: 0x1234 with a count of 2
    // stores 0x34, then 0x12 before it.
    for (int index = count - 1; index >= 0; --index, value >>= 8)
        bytes[index] = static_cast<uint8_t>(value);
}

// Names that were hashed into UUIDs have always had their version field read low byte first.
void fromDigest(const uint8_t* digest, uint16_t version, ZKUUID& uuid)
{
    // Just the first 16 bytes are used, so the last four of a SHA-1 digest are dropped.
    const std::span<const uint8_t> bytes(digest, sizeof(ZKUUIDBytes));
    ZKBigEndianView view(bytes);
    uuid.timeLow = view.u32(0);
    uuid.timeMid = view.u16(4);
    // Digest bytes 12 34 read as 0x3412; the mask leaves 0x0412, and version 5 makes it 0x5412.
    uuid.timeHiAndVersion = static_cast<uint16_t>((ZKLittleEndianView(bytes).u16(6) & kVersionMask) | version);
    uuid.clockSeqHiAndReserved = (digest[8] & kVariantMask) | kVariantStandard;
    uuid.clockSeqLow = digest[9];
    std::memcpy(uuid.node, digest + 10, sizeof uuid.node);
}

bool isWellFormed(const char* text)
{
    // The length is settled first, so the loop stays inside the text. The text must not be null.
    if (std::strlen(text) != kZKUUIDTextLength)
        return false;
    for (size_t index = 0; index < kZKUUIDTextLength; ++index) {
        bool isHyphenPlace = std::find(std::begin(kHyphens), std::end(kHyphens), index) != std::end(kHyphens);
        if (isHyphenPlace ? text[index] != '-' : ZKCharHexValue(text[index]) < 0)
            return false;
    }
    return true;
}

// Expects digits that isWellFormed has accepted, and at most 8 of them, which fill the 32 bits.
uint32_t hexNumber(const char* text, size_t digits)
{
    uint32_t value = 0;
    for (size_t index = 0; index < digits; ++index)
        value = value << 4 | static_cast<uint32_t>(ZKCharHexValue(text[index]));
    return value;
}

} // namespace

bool ZKUUIDGenerateRandom(ZKUUID& uuid)
{
    ZKRef<ZKDataRef> random;
    if (!ZKSRandomData(sizeof(ZKUUIDBytes), random.out()) || ZKDataGetLength(random) != sizeof(ZKUUIDBytes))
        return false;
    // The fields add up to 16 bytes without padding, so this copies exactly the length checked
    // above. On failure the caller's UUID is left untouched.
    std::memcpy(&uuid, ZKDataGetBytePtr(random), sizeof uuid);
    uuid.timeHiAndVersion = (uuid.timeHiAndVersion & kVersionMask) | kVersionRandom;
    // Keeps the low six bits and sets the top two to 10: 0xff becomes 0xbf.
    uuid.clockSeqHiAndReserved = (uuid.clockSeqHiAndReserved & kVariantMask) | kVariantStandard;
    return true;
}

void ZKUUIDGenerateMD5(const ZKUUID& space, std::span<const uint8_t> name, ZKUUID& uuid)
{
    ZKUUIDBytes spaceBytes;
    // The namespace goes in as its big-endian bytes, so the result does not depend on the host's
    // byte order.
    ZKUUIDToBytes(space, spaceBytes);
    ZKMD5Context context;
    ZKMD5Init(context);
    ZKMD5Update(context, spaceBytes.data(), static_cast<int32_t>(spaceBytes.size()));
    ZKMD5Update(context, name.data(), static_cast<int32_t>(name.size()));
    ZKMD5Bytes digest;
    ZKMD5Final(context, digest);
    fromDigest(digest.data(), kVersionMD5, uuid);
}

void ZKUUIDGenerateSHA1(const ZKUUID& space, std::span<const uint8_t> name, ZKUUID& uuid)
{
    ZKUUIDBytes spaceBytes;
    ZKUUIDToBytes(space, spaceBytes);
    ZKSHA1Context context;
    ZKSHA1Init(context);
    ZKSHA1Update(context, spaceBytes.data(), spaceBytes.size());
    ZKSHA1Update(context, name.data(), static_cast<uint32_t>(name.size()));
    ZKSHA1Bytes digest;
    ZKSHA1Final(context, digest);
    // The output is written only after the namespace and name are hashed, so uuid may be the same
    // object as space.
    fromDigest(digest.data(), kVersionSHA1, uuid);
}

void ZKUUIDToBytes(const ZKUUID& uuid, ZKUUIDBytes& bytes)
{
    writeBigEndian(uuid.timeLow, bytes.data(), 4);
    writeBigEndian(uuid.timeMid, bytes.data() + 4, 2);
    writeBigEndian(uuid.timeHiAndVersion, bytes.data() + 6, 2);
    bytes[8] = uuid.clockSeqHiAndReserved;
    bytes[9] = uuid.clockSeqLow;
    std::memcpy(bytes.data() + 10, uuid.node, sizeof uuid.node);
}

void ZKUUIDFromBytes(const ZKUUIDBytes& bytes, ZKUUID& uuid)
{
    ZKBigEndianView view(bytes);
    uuid.timeLow = view.u32(0);
    uuid.timeMid = view.u16(4);
    // Bytes 41 23 give 0x2341 here, while ZKUUIDToBytes writes 0x2341 as 23 41.
    uuid.timeHiAndVersion = ZKLittleEndianView(bytes).u16(6);
    uuid.clockSeqHiAndReserved = bytes[8];
    uuid.clockSeqLow = bytes[9];
    std::memcpy(uuid.node, bytes.data() + 10, sizeof uuid.node);
}

size_t ZKUUIDFormat(const ZKUUID& uuid, char* text)
{
    std::snprintf(text, kZKUUIDTextLength + 1, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", uuid.timeLow,
                  uuid.timeMid, uuid.timeHiAndVersion, uuid.clockSeqHiAndReserved, uuid.clockSeqLow, uuid.node[0],
                  uuid.node[1], uuid.node[2], uuid.node[3], uuid.node[4], uuid.node[5]);
    return kZKUUIDTextLength;
}

bool ZKUUIDParse(const char* text, ZKUUID& uuid)
{
    // Checked in full before any field is written, so a refused text leaves uuid as it was.
    // Version and variant are not checked.
    if (!isWellFormed(text))
        return false;
    uuid.timeLow = hexNumber(text, 8);
    uuid.timeMid = static_cast<uint16_t>(hexNumber(text + 9, 4));
    uuid.timeHiAndVersion = static_cast<uint16_t>(hexNumber(text + 14, 4));
    uint32_t clock = hexNumber(text + 19, 4);
    uuid.clockSeqHiAndReserved = static_cast<uint8_t>(clock >> 8);
    uuid.clockSeqLow = static_cast<uint8_t>(clock);
    // Two digits make each byte; the last pair is at 34 and 35, the end of the text.
    for (size_t index = 0; index < sizeof uuid.node; ++index)
        uuid.node[index] = static_cast<uint8_t>(hexNumber(text + 24 + 2 * index, 2));
    return true;
}
