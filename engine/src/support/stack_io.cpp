// The primitive items of stack files.
#include "support/stack_io.h"

#include "foundation/data.h"
#include "foundation/name.h"
#include "support/abstract_io_handle.h"
#include "support/color.h"
#include "support/legacy_translation.h"
#include "support/stream_protection.h"
#include "support/text_bridge.h"

#include <algorithm>
#include <bit>

// Moves integers, reals, colours and text between memory and a stack file's stream. Integers go
// through readInteger and writeInteger, highest byte first; reals are copied as they lie in
// memory, so they depend on the byte order asserted here. Text is a length followed by bytes:
// readers check the length against the stream, fetch the bytes through stack protection and decode
// them, and writers encode first. Names travel as their spelling. Items carry no mark of their
// kind, so they must be read in the order and form in which they were written.
static_assert(std::endian::native == std::endian::little, "Reals are stored as they lie in memory.");

namespace {

// The writer changes to two words from 0x4000 on, although the first word has room for 15 bits.
// The reader goes by the flag alone.
constexpr uint32_t kLargestShortLength = 0x3FFF;
constexpr uint16_t kLongLengthFlag = 0x8000;
constexpr int kLowLengthBits = 15;

// Gathers the bytes in 32 bits, so Integer may be at most four bytes wide. The final cast restores
// the sign: FF FE read as an int16_t gives 0xFFFE, which is -2.
template <typename Integer>
ZKIOStatus readInteger(Integer& value, ZKIOHandle& stream)
{
    uint8_t bytes[sizeof value];
    ZK_IO_TRY(ZKIOReadBytes(bytes, sizeof bytes, stream));
    uint32_t bits = 0;
    for (uint8_t byte : bytes)
        bits = bits << 8 | byte;
    value = static_cast<Integer>(bits);
    return ZKIOStatus::Normal;
}

template <typename Integer>
ZKIOStatus writeInteger(Integer value, ZKIOHandle& stream)
{
    uint8_t bytes[sizeof value];
    // For two bytes the shifts are 8 and then 0, so 0x1234 is stored as 12 34 whatever the
    // machine's byte order.
    for (size_t i = 0; i < sizeof bytes; ++i)
        bytes[i] = static_cast<uint8_t>(value >> 8 * (sizeof bytes - 1 - i));
    return ZKIOWriteBytes(bytes, sizeof bytes, stream);
}

template <typename Integer>
ZKIOStatus readLengthAs(uint32_t& length, ZKIOHandle& stream)
{
    Integer value;
    ZK_IO_TRY(readInteger(value, stream));
    length = value;
    return ZKIOStatus::Normal;
}

ZKIOStatus readLength(uint32_t& length, ZKIOHandle& stream, ZKLengthPrefix prefix)
{
    if (prefix == ZKLengthPrefix::Byte)
        return readLengthAs<uint8_t>(length, stream);
    return prefix == ZKLengthPrefix::Word ? readLengthAs<uint16_t>(length, stream) : readInteger(length, stream);
}

// Narrows the length without a check; ZKIOWriteCountedString cuts the text to fit beforehand.
ZKIOStatus writeLength(uint32_t length, ZKIOHandle& stream, ZKLengthPrefix prefix)
{
    if (prefix == ZKLengthPrefix::Byte)
        return writeInteger<uint8_t>(length, stream);
    return prefix == ZKLengthPrefix::Word ? writeInteger<uint16_t>(length, stream) : writeInteger(length, stream);
}

uint64_t largestLength(ZKLengthPrefix prefix)
{
    // The enumerators are widths in bytes, so Byte gives 255 and Word 65535. Long shifts by 32,
    // which needs the 64-bit operand.
    return (uint64_t{1} << 8 * static_cast<int>(prefix)) - 1;
}

ZKIOStatus readPayload(std::string& chars, uint32_t length, ZKIOHandle& stream)
{
    // Comes before the resize, so that a damaged length cannot cause a huge allocation.
    if (!ZKIOCanSupply(stream, length))
        return ZKIOStatus::Error;
    chars.resize(length);
    return length == 0 ? ZKIOStatus::Normal : ZKStackProtectionReadBytes(chars.data(), length, stream);
}

ZKIOStatus decode(std::string_view bytes, ZKStringEncoding encoding, ZKStringRef& string)
{
    return ZKIOStatusFromSuccess(
        ZKStringCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), encoding, string));
}

ZKIOStatus writeEncoded(ZKStringRef string, ZKStringEncoding encoding, ZKIOHandle& stream, ZKLengthPrefix prefix)
{
    ZKRef<ZKDataRef> bytes;
    if (!ZKStringEncode(string ? string : kZKEmptyString, encoding, bytes.out()))
        return ZKIOStatus::Error;
    return ZKIOWriteCountedString(ZKDataGetChars(bytes), stream, prefix, ZKStringEnd::Terminated);
}

// A null name is stored as empty text, so a file cannot tell it from a name with an empty
// spelling.
ZKStringRef spellingOf(ZKNameRef name)
{
    return name ? ZKNameGetString(name) : kZKEmptyString;
}

} // namespace

ZKIOStatus ZKIOReadBytes(void* buffer, size_t count, ZKIOHandle& stream)
{
    return ZKServicesReadHandle(buffer, count, stream);
}

ZKIOStatus ZKIOWriteBytes(const void* bytes, size_t count, ZKIOHandle& stream)
{
    return ZKServicesWriteHandle(bytes, count, stream);
}

bool ZKIOCanSupply(ZKIOHandle& stream, uint64_t count)
{
    // Small counts are not worth a system call, and a stream that does not know its size is trusted only so far.
    constexpr uint64_t kHarmlessCount = 4096;
    constexpr uint64_t kLargestUncheckedCount = 64 << 20;
    // True is no promise: with 4000 bytes left a count of 4096 passes here, and the read itself
    // has to report the shortage.
    if (count <= kHarmlessCount)
        return true;
    uint64_t size = stream.getFileSize();
    if (size == 0)
        return count <= kLargestUncheckedCount;
    uint64_t position = stream.tell();
    // The first test keeps the subtraction from wrapping. With size 10000 and position 6000, a
    // count of 5000 is refused because 4000 remain.
    return position <= size && count <= size - position;
}

ZKIOStatus ZKIOReadUInt8(uint8_t& value, ZKIOHandle& stream)
{
    return readInteger(value, stream);
}

ZKIOStatus ZKIOReadInt8(int8_t& value, ZKIOHandle& stream)
{
    return readInteger(value, stream);
}

ZKIOStatus ZKIOReadUInt16(uint16_t& value, ZKIOHandle& stream)
{
    return readInteger(value, stream);
}

ZKIOStatus ZKIOReadInt16(int16_t& value, ZKIOHandle& stream)
{
    return readInteger(value, stream);
}

ZKIOStatus ZKIOReadUInt32(uint32_t& value, ZKIOHandle& stream)
{
    return readInteger(value, stream);
}

ZKIOStatus ZKIOReadInt32(int32_t& value, ZKIOHandle& stream)
{
    return readInteger(value, stream);
}

ZKIOStatus ZKIOReadFloat64(double& value, ZKIOHandle& stream)
{
    return ZKIOReadBytes(&value, sizeof value, stream);
}

// The order red, green, blue must match ZKIOWriteColor. A failure midway leaves the colour partly
// changed.
ZKIOStatus ZKIOReadColor(ZKColor& color, ZKIOHandle& stream)
{
    ZK_IO_TRY(readInteger(color.red, stream));
    ZK_IO_TRY(readInteger(color.green, stream));
    return readInteger(color.blue, stream);
}

ZKIOStatus ZKIOWriteUInt8(uint8_t value, ZKIOHandle& stream)
{
    return writeInteger(value, stream);
}

ZKIOStatus ZKIOWriteInt8(int8_t value, ZKIOHandle& stream)
{
    return writeInteger(value, stream);
}

ZKIOStatus ZKIOWriteUInt16(uint16_t value, ZKIOHandle& stream)
{
    return writeInteger(value, stream);
}

ZKIOStatus ZKIOWriteInt16(int16_t value, ZKIOHandle& stream)
{
    return writeInteger(value, stream);
}

ZKIOStatus ZKIOWriteUInt32(uint32_t value, ZKIOHandle& stream)
{
    return writeInteger(value, stream);
}

ZKIOStatus ZKIOWriteFloat64(double value, ZKIOHandle& stream)
{
    return ZKIOWriteBytes(&value, sizeof value, stream);
}

ZKIOStatus ZKIOWriteColor(const ZKColor& color, ZKIOHandle& stream)
{
    ZK_IO_TRY(writeInteger(color.red, stream));
    ZK_IO_TRY(writeInteger(color.green, stream));
    return writeInteger(color.blue, stream);
}

ZKIOStatus ZKIOReadCompactLength(uint32_t& length, ZKIOHandle& stream)
{
    uint16_t low, high = 0;
    ZK_IO_TRY(readInteger(low, stream));
    if (low & kLongLengthFlag)
        ZK_IO_TRY(readInteger(high, stream));
    // The low word comes first in the file. Words 0x86A0 and 3 give 3 << 15 | 0x06A0, which is
    // 100000; without the flag `high` is still 0.
    length = uint32_t{high} << kLowLengthBits | (low & ~kLongLengthFlag);
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKIOWriteCompactLength(uint32_t length, ZKIOHandle& stream)
{
    if (length <= kLargestShortLength)
        return writeInteger<uint16_t>(length, stream);
    // A 32nd bit would be lost when the upper part is narrowed to 16 bits.
    if (length > INT32_MAX)
        return ZKIOStatus::Error;
    // Narrowing keeps the low 15 bits plus the flag, and the next word takes the rest: 100000 is
    // 0x186A0 and is written as 0x86A0, then 3.
    ZK_IO_TRY(writeInteger<uint16_t>(length | kLongLengthFlag, stream));
    return writeInteger<uint16_t>(length >> kLowLengthBits, stream);
}

ZKIOStatus ZKIOReadCountedString(std::string& chars, ZKIOHandle& stream, ZKLengthPrefix prefix, ZKStringEnd end,
                                 ZKLatin1Text latin1)
{
    uint32_t length;
    ZK_IO_TRY(readLength(length, stream, prefix));
    // A length of 0 has no terminator behind it, matching ZKIOWriteCountedString. "abc" is stored
    // with length 4: three bytes go through stack protection and the zero is read plainly after
    // them.
    bool hasTerminator = end == ZKStringEnd::Terminated && length > 0;
    ZK_IO_TRY(readPayload(chars, length - hasTerminator, stream));
    if (uint8_t terminator; hasTerminator)
        ZK_IO_TRY(readInteger(terminator, stream));
    // Translation needs both the caller's request and an active legacy translation scope; it works
    // in place and keeps the length.
    if (latin1 == ZKLatin1Text::Translated && ZKScopedLegacyTranslation::isActive())
        ZKConvertLatin1ToNative(chars.data(), chars.size());
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKIOWriteCountedString(std::string_view chars, ZKIOHandle& stream, ZKLengthPrefix prefix, ZKStringEnd end)
{
    bool terminated = end == ZKStringEnd::Terminated;
    if (chars.empty())
        return writeLength(0, stream, prefix);
    // Leaves room for the terminator in the count: a Word prefix allows 65534 characters and then
    // stores 65535. With a terminator the cut is at an even length, so it does not split a UTF-16
    // code unit.
    chars = chars.substr(0, largestLength(prefix) - terminated);
    ZK_IO_TRY(writeLength(chars.size() + terminated, stream, prefix));
    ZK_IO_TRY(ZKStackProtectionWriteBytes(chars.data(), chars.size(), stream));
    return terminated ? ZKIOWriteUInt8(0, stream) : ZKIOStatus::Normal;
}

ZKIOStatus ZKIOReadCStringNoLength(std::string& chars, ZKIOHandle& stream, ZKLengthPrefix prefix)
{
    return ZKIOReadCountedString(chars, stream, prefix, ZKStringEnd::Terminated, ZKLatin1Text::Translated);
}

ZKIOStatus ZKIOReadCStringRaw(std::string& chars, ZKIOHandle& stream, ZKLengthPrefix prefix)
{
    return ZKIOReadCountedString(chars, stream, prefix, ZKStringEnd::Terminated, ZKLatin1Text::Raw);
}

ZKIOStatus ZKIOWriteCString(std::string_view chars, ZKIOHandle& stream, ZKLengthPrefix prefix)
{
    return ZKIOWriteCountedString(chars, stream, prefix, ZKStringEnd::Terminated);
}

ZKIOStatus ZKIOReadLegacyString(ZKStringRef& string, ZKIOHandle& stream, ZKLegacyText text, ZKLengthPrefix prefix)
{
    // UTF-16 must be read raw, since translating from Latin-1 would change single bytes inside its
    // code units.
    bool wide = text == ZKLegacyText::UTF16;
    std::string bytes;
    ZK_IO_TRY(ZKIOReadCountedString(bytes, stream, prefix, ZKStringEnd::Terminated,
                                    wide ? ZKLatin1Text::Raw : ZKLatin1Text::Translated));
    return decode(bytes, wide ? kZKStringEncodingUTF16BE : kZKStringEncodingNative, string);
}

ZKIOStatus ZKIOWriteLegacyString(ZKStringRef string, ZKIOHandle& stream, ZKLegacyText text, ZKLengthPrefix prefix)
{
    bool wide = text == ZKLegacyText::UTF16;
    return writeEncoded(string, wide ? kZKStringEncodingUTF16BE : kZKStringEncodingNative, stream, prefix);
}

ZKIOStatus ZKIOReadLegacyName(ZKNameRef& name, ZKIOHandle& stream, ZKLegacyText text, ZKLengthPrefix prefix)
{
    ZKRef<ZKStringRef> spelling;
    ZK_IO_TRY(ZKIOReadLegacyString(spelling.out(), stream, text, prefix));
    return ZKIOStatusFromSuccess(ZKNameCreate(spelling, name));
}

ZKIOStatus ZKIOWriteLegacyName(ZKNameRef name, ZKIOHandle& stream, ZKLegacyText text, ZKLengthPrefix prefix)
{
    return ZKIOWriteLegacyString(spellingOf(name), stream, text, prefix);
}

ZKIOStatus ZKIOReadString(ZKStringRef& string, ZKIOHandle& stream, ZKTextForm form, ZKLengthPrefix prefix)
{
    if (form == ZKTextForm::Native)
        return ZKIOReadLegacyString(string, stream, ZKLegacyText::Native, prefix);
    // The UTF-8 form has a compact length and no terminator, and ignores `prefix`.
    uint32_t length;
    std::string bytes;
    ZK_IO_TRY(ZKIOReadCompactLength(length, stream));
    ZK_IO_TRY(readPayload(bytes, length, stream));
    return decode(bytes, kZKStringEncodingUTF8, string);
}

ZKIOStatus ZKIOWriteString(ZKStringRef string, ZKIOHandle& stream, ZKTextForm form, ZKLengthPrefix prefix)
{
    if (form == ZKTextForm::Native)
        return ZKIOWriteLegacyString(string, stream, ZKLegacyText::Native, prefix);
    if (ZKStringIsEmpty(string))
        return ZKIOWriteCompactLength(0, stream);
    std::string bytes = ZKStringToStdUTF8(string);
    // Clamping keeps a size beyond 32 bits from wrapping to a small length. The clamped value
    // exceeds INT32_MAX, so ZKIOWriteCompactLength fails before any text is written; unlike a
    // counted string, the text is not cut.
    ZK_IO_TRY(ZKIOWriteCompactLength(std::min<size_t>(bytes.size(), UINT32_MAX), stream));
    return ZKStackProtectionWriteBytes(bytes.data(), bytes.size(), stream);
}

ZKIOStatus ZKIOReadName(ZKNameRef& name, ZKIOHandle& stream, ZKTextForm form, ZKLengthPrefix prefix)
{
    ZKRef<ZKStringRef> spelling;
    ZK_IO_TRY(ZKIOReadString(spelling.out(), stream, form, prefix));
    return ZKIOStatusFromSuccess(ZKNameCreate(spelling, name));
}

ZKIOStatus ZKIOWriteName(ZKNameRef name, ZKIOHandle& stream, ZKTextForm form, ZKLengthPrefix prefix)
{
    return ZKIOWriteString(spellingOf(name), stream, form, prefix);
}

ZKIOStatus ZKIOReadUTF8CString(ZKStringRef& string, ZKIOHandle& stream, ZKLengthPrefix prefix)
{
    std::string bytes;
    ZK_IO_TRY(ZKIOReadCStringRaw(bytes, stream, prefix));
    // Going through c_str() ends the text at its first zero byte, even if the stored length
    // reaches further.
    return decode(bytes.c_str(), kZKStringEncodingUTF8, string);
}

ZKIOStatus ZKIOWriteUTF8CString(ZKStringRef string, ZKIOHandle& stream, ZKLengthPrefix prefix)
{
    return writeEncoded(string, kZKStringEncodingUTF8, stream, prefix);
}

ZKIOStatus ZKIOReadLine(std::string& line, size_t limit, ZKIOHandle& stream)
{
    // One byte more than the limit, so that the line feed after a line of just that length is taken too.
    line.resize(limit + 1);
    size_t countRead = 0;
    if (ZKServicesReadSome(line.data(), line.size(), stream, countRead) == ZKIOStatus::Error)
        return ZKIOStatus::Error;
    line.resize(countRead);

    // Leading line feeds do not end the line and stay in it. From "\nab\ncd" with a limit of 10
    // the search starts at 1 and finds 3, so the line is "\nab".
    size_t lineFeed = line.find('\n', line.find_first_not_of('\n'));
    line.resize(std::min({lineFeed, limit, countRead}));
    // Counts what was read beyond the line and its line feed, so that the next read starts there:
    // in that example 6 - 3 - 1 = 2, and the stream goes back to "cd".
    int64_t unused = countRead - line.size() - (lineFeed != line.npos);
    return unused == 0 ? ZKIOStatus::Normal : ZKServicesSeekHandleCurrent(stream, -unused);
}
