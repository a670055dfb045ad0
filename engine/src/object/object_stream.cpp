// The buffered, big-endian streams through which records exchange their extended data with a stack file or a pickle.
#include "object/object_stream.h"

#include "foundation/name.h"
#include "foundation/ref.h"
#include "foundation/string.h"
#include "support/color.h"
#include "support/legacy_translation.h"
#include "system/io_handle.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr size_t kBufferSize = 16384;

// A tag word holds the low byte of the tag and 23 bits of length. The long form adds a word with the rest of both.
constexpr uint32_t kLongTagMarker = 1u << 31;
constexpr unsigned kShortTagBits = 8;
constexpr unsigned kShortLengthBits = 23;
constexpr unsigned kLongTagBits = 24;

constexpr uint32_t lowBits(uint32_t value, unsigned count)
{
    return value & ((1u << count) - 1);
}

template <typename Value, typename Word>
ZKIOStatus readBigEndian(ZKObjectReader& reader, Value& value)
{
    uint8_t bytes[sizeof(Word)];
    ZK_IO_TRY(reader.readBytes(bytes, sizeof bytes));
    uint64_t word = 0;
    for (uint8_t byte : bytes)
        word = word << 8 | byte;
    value = std::bit_cast<Value>(static_cast<Word>(word));
    return ZKIOStatus::Normal;
}

template <typename Word>
ZKIOStatus writeBigEndian(ZKObjectWriter& writer, Word word)
{
    uint8_t bytes[sizeof(Word)];
    for (size_t i = 0; i < sizeof bytes; ++i)
        bytes[i] = static_cast<uint8_t>(word >> 8 * (sizeof bytes - 1 - i));
    return writer.writeBytes(bytes, sizeof bytes);
}

ZKIOStatus decode(const std::vector<uint8_t>& bytes, ZKStringEncoding encoding, ZKStringRef& string)
{
    return ZKIOStatusFromSuccess(ZKStringCreateWithBytes(bytes.data(), bytes.size(), encoding, string));
}

std::string encode(ZKStringRef string, ZKTextForm form)
{
    if (!string)
        return {};
    if (form == ZKTextForm::UTF8)
        return ZKStringToStdUTF8(string);
    // A zero byte would end the native form early and derail the reader.
    std::string chars = ZKStringToStdNative(string);
    std::erase(chars, '\0');
    return chars;
}

} // namespace

ZKObjectReader::ZKObjectReader(ZKIOHandle& handle, uint32_t length)
    : m_untaken(length), m_handle(handle), m_length(length)
{}

ZKIOStatus ZKObjectReader::refill()
{
    return loadBuffer(std::min(m_untaken, kBufferSize));
}

ZKIOStatus ZKObjectReader::loadBuffer(size_t count)
{
    if (count == 0)
        return ZKIOStatus::EndOfFile;
    if (count > kBufferSize && !ZKIOCanSupply(m_handle, count))
        return ZKIOStatus::Error;

    m_buffer.resize(count);
    m_readPosition = 0;
    if (ZKIOReadBytes(m_buffer.data(), count, m_handle) != ZKIOStatus::Normal) {
        m_buffer.clear();
        return ZKIOStatus::Error;
    }
    m_untaken -= count;
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKObjectReader::readBytes(void* destination, size_t count)
{
    auto* next = static_cast<uint8_t*>(destination);
    while (count > 0) {
        if (m_readPosition == m_buffer.size())
            ZK_IO_TRY(refill());
        size_t taken = std::min(count, m_buffer.size() - m_readPosition);
        if (next)
            next = std::copy_n(m_buffer.data() + m_readPosition, taken, next);
        m_readPosition += taken;
        count -= taken;
    }
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKObjectReader::readUInt8(uint8_t& value)
{
    return readBigEndian<uint8_t, uint8_t>(*this, value);
}

ZKIOStatus ZKObjectReader::readUInt16(uint16_t& value)
{
    return readBigEndian<uint16_t, uint16_t>(*this, value);
}

ZKIOStatus ZKObjectReader::readInt16(int16_t& value)
{
    return readBigEndian<int16_t, uint16_t>(*this, value);
}

ZKIOStatus ZKObjectReader::readUInt32(uint32_t& value)
{
    return readBigEndian<uint32_t, uint32_t>(*this, value);
}

ZKIOStatus ZKObjectReader::readInt32(int32_t& value)
{
    return readBigEndian<int32_t, uint32_t>(*this, value);
}

ZKIOStatus ZKObjectReader::readUInt64(uint64_t& value)
{
    return readBigEndian<uint64_t, uint64_t>(*this, value);
}

ZKIOStatus ZKObjectReader::readFloat32(float& value)
{
    return readBigEndian<float, uint32_t>(*this, value);
}

ZKIOStatus ZKObjectReader::readFloat64(double& value)
{
    return readBigEndian<double, uint64_t>(*this, value);
}

ZKIOStatus ZKObjectReader::readColor(ZKColor& color)
{
    ZK_IO_TRY(readUInt16(color.red));
    ZK_IO_TRY(readUInt16(color.green));
    return readUInt16(color.blue);
}

ZKIOStatus ZKObjectReader::readNativeBytes(std::vector<uint8_t>& bytes)
{
    while (true) {
        if (m_readPosition == m_buffer.size())
            ZK_IO_TRY(refill());
        auto start = m_buffer.begin() + m_readPosition;
        auto end = std::find(start, m_buffer.end(), 0);
        bytes.insert(bytes.end(), start, end);
        m_readPosition = end - m_buffer.begin();
        if (end != m_buffer.end()) {
            ++m_readPosition;
            return ZKIOStatus::Normal;
        }
    }
}

ZKIOStatus ZKObjectReader::readStringValue(ZKStringRef& string, ZKTextForm form)
{
    std::vector<uint8_t> bytes;
    if (form == ZKTextForm::Native) {
        ZK_IO_TRY(readNativeBytes(bytes));
        return decode(bytes, kZKStringEncodingNative, string);
    }

    uint32_t count;
    ZK_IO_TRY(readUInt32(count));
    if (count > remaining())
        return ZKIOStatus::EndOfFile;
    if (count > kBufferSize && !ZKIOCanSupply(m_handle, m_untaken))
        return ZKIOStatus::Error;
    bytes.resize(count);
    ZK_IO_TRY(readBytes(bytes.data(), count));
    return decode(bytes, kZKStringEncodingUTF8, string);
}

ZKIOStatus ZKObjectReader::readNameValue(ZKNameRef& name, ZKTextForm form)
{
    ZKRef<ZKStringRef> string;
    ZK_IO_TRY(readStringValue(string.out(), form));
    return ZKIOStatusFromSuccess(ZKNameCreate(string, name));
}

ZKIOStatus ZKObjectReader::readTranslatedString(ZKStringRef& string)
{
    std::vector<uint8_t> bytes;
    ZK_IO_TRY(readNativeBytes(bytes));
    if (ZKScopedLegacyTranslation::isActive())
        ZKConvertLatin1ToNative(reinterpret_cast<char*>(bytes.data()), bytes.size());
    return decode(bytes, kZKStringEncodingNative, string);
}

ZKIOStatus ZKObjectReader::readTag(uint32_t& tag, uint32_t& length, uint32_t& headerSize)
{
    uint32_t word;
    ZK_IO_TRY(readUInt32(word));
    tag = lowBits(word, kShortTagBits);
    length = lowBits(word >> kShortTagBits, kShortLengthBits);
    headerSize = sizeof word;
    if (!(word & kLongTagMarker))
        return ZKIOStatus::Normal;

    ZK_IO_TRY(readUInt32(word));
    tag |= lowBits(word, kLongTagBits) << kShortTagBits;
    length |= (word >> kLongTagBits) << kShortLengthBits;
    headerSize += sizeof word;
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKObjectReader::skipToSectionEnd(uint32_t length)
{
    size_t consumed = position() - m_sectionStart;
    if (consumed > length)
        return ZKIOStatus::Error;
    return readBytes(nullptr, length - consumed);
}

ZKObjectWriter::ZKObjectWriter(ZKIOHandle& handle) : m_handle(handle) {}

ZKIOStatus ZKObjectWriter::flush(bool)
{
    if (!m_buffer.empty())
        ZK_IO_TRY(ZKIOWriteBytes(m_buffer.data(), m_buffer.size(), m_handle));
    m_buffer.clear();
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKObjectWriter::writeBytes(const void* bytes, size_t count)
{
    auto* first = static_cast<const uint8_t*>(bytes);
    m_buffer.insert(m_buffer.end(), first, first + count);
    return m_buffer.size() < kBufferSize ? ZKIOStatus::Normal : flush(false);
}

ZKIOStatus ZKObjectWriter::writeUInt8(uint8_t value)
{
    return writeBigEndian(*this, value);
}

ZKIOStatus ZKObjectWriter::writeUInt16(uint16_t value)
{
    return writeBigEndian(*this, value);
}

ZKIOStatus ZKObjectWriter::writeUInt32(uint32_t value)
{
    return writeBigEndian(*this, value);
}

ZKIOStatus ZKObjectWriter::writeUInt64(uint64_t value)
{
    return writeBigEndian(*this, value);
}

ZKIOStatus ZKObjectWriter::writeFloat32(float value)
{
    return writeBigEndian(*this, std::bit_cast<uint32_t>(value));
}

ZKIOStatus ZKObjectWriter::writeFloat64(double value)
{
    return writeBigEndian(*this, std::bit_cast<uint64_t>(value));
}

ZKIOStatus ZKObjectWriter::writeColor(const ZKColor& color)
{
    ZK_IO_TRY(writeUInt16(color.red));
    ZK_IO_TRY(writeUInt16(color.green));
    return writeUInt16(color.blue);
}

ZKIOStatus ZKObjectWriter::writeStringValue(ZKStringRef string, ZKTextForm form)
{
    std::string bytes = encode(string, form);
    if (form == ZKTextForm::Native)
        return writeBytes(bytes.c_str(), bytes.size() + 1);
    ZK_IO_TRY(writeUInt32(bytes.size()));
    return writeBytes(bytes.data(), bytes.size());
}

ZKIOStatus ZKObjectWriter::writeNameValue(ZKNameRef name, ZKTextForm form)
{
    return writeStringValue(name ? ZKNameGetString(name) : nullptr, form);
}

ZKIOStatus ZKObjectWriter::writeTag(uint32_t tag, uint32_t length)
{
    uint32_t first = lowBits(length, kShortLengthBits) << kShortTagBits | lowBits(tag, kShortTagBits);
    uint32_t second = (length >> kShortLengthBits) << kLongTagBits | tag >> kShortTagBits;
    if (second == 0)
        return writeUInt32(first);
    ZK_IO_TRY(writeUInt32(kLongTagMarker | first));
    return writeUInt32(second);
}

uint32_t ZKObjectWriter::measureString(ZKStringRef string, ZKTextForm form)
{
    return encode(string, form).size() + (form == ZKTextForm::UTF8 ? sizeof(uint32_t) : 1);
}

ZKIOStatus ZKIOWriteRecordTag(ZKRecordTag tag, ZKIOHandle& stream)
{
    return ZKIOWriteUInt8(static_cast<uint8_t>(tag), stream);
}

ZKIOStatus ZKIOReadRecordTag(ZKRecordTag& tag, ZKIOHandle& stream)
{
    uint8_t byte;
    ZK_IO_TRY(ZKIOReadUInt8(byte, stream));
    tag = static_cast<ZKRecordTag>(byte);
    return ZKIOStatus::Normal;
}

ZKIOStatus ZKIOUnreadRecordTag(ZKIOHandle& stream)
{
    return ZKServicesSeekHandleCurrent(stream, -1);
}

ZKIOStatus ZKIOWriteCountedBlock(ZKIOHandle& stream, const std::function<ZKIOStatus()>& writeBlock)
{
    ZK_IO_TRY(ZKIOWriteUInt32(0, stream));
    int64_t start = stream.tell();
    ZK_IO_TRY(writeBlock());
    int64_t end = stream.tell();

    ZK_IO_TRY(ZKServicesSeekHandleSet(stream, start - static_cast<int64_t>(sizeof(uint32_t))));
    ZK_IO_TRY(ZKIOWriteUInt32(static_cast<uint32_t>(end - start), stream));
    return ZKServicesSeekHandleSet(stream, end);
}
