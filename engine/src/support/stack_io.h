// The primitive items of stack files. Integers are big-endian; reals are little-endian, because existing files depend
// on it. A short read is an error, and a stored length is checked against what the stream holds.
#pragma once

#include "foundation/base.h"
#include "support/io_status.h"
#include "support/record_tag.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class ZKIOHandle;
struct ZKColor;

ZKIOStatus ZKIOReadBytes(void* buffer, size_t count, ZKIOHandle& stream);
ZKIOStatus ZKIOWriteBytes(const void* bytes, size_t count, ZKIOHandle& stream);

// Whether `count` more bytes can be there. Ask before allocating for a stored length or count.
bool ZKIOCanSupply(ZKIOHandle& stream, uint64_t count);

ZKIOStatus ZKIOReadUInt8(uint8_t& value, ZKIOHandle& stream);
ZKIOStatus ZKIOReadInt8(int8_t& value, ZKIOHandle& stream);
ZKIOStatus ZKIOReadUInt16(uint16_t& value, ZKIOHandle& stream);
ZKIOStatus ZKIOReadInt16(int16_t& value, ZKIOHandle& stream);
ZKIOStatus ZKIOReadUInt32(uint32_t& value, ZKIOHandle& stream);
ZKIOStatus ZKIOReadInt32(int32_t& value, ZKIOHandle& stream);
ZKIOStatus ZKIOReadFloat64(double& value, ZKIOHandle& stream);
ZKIOStatus ZKIOReadColor(ZKColor& color, ZKIOHandle& stream);

ZKIOStatus ZKIOWriteUInt8(uint8_t value, ZKIOHandle& stream);
ZKIOStatus ZKIOWriteInt8(int8_t value, ZKIOHandle& stream);
ZKIOStatus ZKIOWriteUInt16(uint16_t value, ZKIOHandle& stream);
ZKIOStatus ZKIOWriteInt16(int16_t value, ZKIOHandle& stream);
ZKIOStatus ZKIOWriteUInt32(uint32_t value, ZKIOHandle& stream);
ZKIOStatus ZKIOWriteFloat64(double value, ZKIOHandle& stream);
ZKIOStatus ZKIOWriteColor(const ZKColor& color, ZKIOHandle& stream);

// A length of up to 31 bits, in one 16-bit word when it is small and otherwise in two.
ZKIOStatus ZKIOReadCompactLength(uint32_t& length, ZKIOHandle& stream);
ZKIOStatus ZKIOWriteCompactLength(uint32_t length, ZKIOHandle& stream);

// The width of the length in front of a counted string. Text too long for it is cut.
enum class ZKLengthPrefix { Byte = 1, Word = 2, Long = 4 };

// Whether a counted string ends in a zero byte, which its length counts.
enum class ZKStringEnd : bool { Bare, Terminated };
// Whether text read from a file in ISO 8859-1 becomes native, or its bytes stay as they are.
enum class ZKLatin1Text : bool { Raw, Translated };

// The text of strings and names passes through stack protection; lengths and terminators do not.
ZKIOStatus ZKIOReadCountedString(std::string& chars, ZKIOHandle& stream, ZKLengthPrefix prefix, ZKStringEnd end,
                                 ZKLatin1Text latin1);
ZKIOStatus ZKIOWriteCountedString(std::string_view chars, ZKIOHandle& stream, ZKLengthPrefix prefix, ZKStringEnd end);

// Terminated counted strings; only the raw reader does not translate.
ZKIOStatus ZKIOReadCStringNoLength(std::string& chars, ZKIOHandle& stream,
                                   ZKLengthPrefix prefix = ZKLengthPrefix::Word);
ZKIOStatus ZKIOReadCStringRaw(std::string& chars, ZKIOHandle& stream, ZKLengthPrefix prefix = ZKLengthPrefix::Word);
ZKIOStatus ZKIOWriteCString(std::string_view chars, ZKIOHandle& stream, ZKLengthPrefix prefix = ZKLengthPrefix::Word);

// The characters of a legacy string: native ones, or big-endian UTF-16 where the object's font says its text is
// Unicode.
enum class ZKLegacyText : bool { Native, UTF16 };

constexpr ZKLegacyText ZKLegacyTextOf(bool unicode)
{
    return unicode ? ZKLegacyText::UTF16 : ZKLegacyText::Native;
}

// A terminated counted string in the legacy form.
ZKIOStatus ZKIOReadLegacyString(ZKStringRef& string, ZKIOHandle& stream, ZKLegacyText text,
                                ZKLengthPrefix prefix = ZKLengthPrefix::Word);
ZKIOStatus ZKIOWriteLegacyString(ZKStringRef string, ZKIOHandle& stream, ZKLegacyText text,
                                 ZKLengthPrefix prefix = ZKLengthPrefix::Word);
ZKIOStatus ZKIOReadLegacyName(ZKNameRef& name, ZKIOHandle& stream, ZKLegacyText text,
                              ZKLengthPrefix prefix = ZKLengthPrefix::Word);
ZKIOStatus ZKIOWriteLegacyName(ZKNameRef name, ZKIOHandle& stream, ZKLegacyText text,
                               ZKLengthPrefix prefix = ZKLengthPrefix::Word);

// How a file stores its strings and names: with a compact length and UTF-8, or in the native legacy form.
enum class ZKTextForm : bool { Native, UTF8 };

constexpr ZKTextForm ZKTextFormOfVersion(uint32_t version)
{
    return version >= kZKFileVersionUnicode ? ZKTextForm::UTF8 : ZKTextForm::Native;
}

ZKIOStatus ZKIOReadString(ZKStringRef& string, ZKIOHandle& stream, ZKTextForm form,
                          ZKLengthPrefix prefix = ZKLengthPrefix::Word);
ZKIOStatus ZKIOWriteString(ZKStringRef string, ZKIOHandle& stream, ZKTextForm form,
                           ZKLengthPrefix prefix = ZKLengthPrefix::Word);
ZKIOStatus ZKIOReadName(ZKNameRef& name, ZKIOHandle& stream, ZKTextForm form,
                        ZKLengthPrefix prefix = ZKLengthPrefix::Word);
ZKIOStatus ZKIOWriteName(ZKNameRef name, ZKIOHandle& stream, ZKTextForm form,
                         ZKLengthPrefix prefix = ZKLengthPrefix::Word);

// A terminated counted string of UTF-8.
ZKIOStatus ZKIOReadUTF8CString(ZKStringRef& string, ZKIOHandle& stream, ZKLengthPrefix prefix = ZKLengthPrefix::Word);
ZKIOStatus ZKIOWriteUTF8CString(ZKStringRef string, ZKIOHandle& stream, ZKLengthPrefix prefix = ZKLengthPrefix::Word);

// Reads up to the first line feed that follows other text, and at most `limit` characters. The line is empty at the
// end of the stream.
ZKIOStatus ZKIOReadLine(std::string& line, size_t limit, ZKIOHandle& stream);
