// The buffered, big-endian streams through which records exchange their extended data with a stack file or a pickle.
#pragma once

#include "foundation/base.h"
#include "support/color.h"
#include "support/geometry.h"
#include "support/record_tag.h"
#include "support/stack_io.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Reads one block of known length and never past it: reading on answers the end-of-file status.
class ZKObjectReader {
public:
    ZKObjectReader(ZKIOHandle& handle, uint32_t length);
    virtual ~ZKObjectReader() = default;

    // A null destination skips the bytes.
    ZKIOStatus readBytes(void* destination, size_t count);
    ZKIOStatus readByte(uint8_t& value) { return readUInt8(value); }
    ZKIOStatus readUInt8(uint8_t& value);
    ZKIOStatus readUInt16(uint16_t& value);
    ZKIOStatus readInt16(int16_t& value);
    ZKIOStatus readUInt32(uint32_t& value);
    ZKIOStatus readInt32(int32_t& value);
    ZKIOStatus readUInt64(uint64_t& value);
    ZKIOStatus readFloat32(float& value);
    ZKIOStatus readFloat64(double& value);
    ZKIOStatus readColor(ZKColor& color);
    // In UTF-8 form a counted UTF-8 string, else native characters up to a zero byte. The caller owns the result.
    ZKIOStatus readStringValue(ZKStringRef& string, ZKTextForm form);
    ZKIOStatus readNameValue(ZKNameRef& name, ZKTextForm form);
    // The native form, translated when the file comes from the other legacy code page.
    ZKIOStatus readTranslatedString(ZKStringRef& string);

    // A section is a tag word and `length` bytes. Read the tag, begin the section, read the parts that are known, then
    // skip to its end: what a later version added is passed over.
    ZKIOStatus readTag(uint32_t& tag, uint32_t& length, uint32_t& headerSize);
    void beginSection() { m_sectionStart = position(); }
    ZKIOStatus skipToSectionEnd(uint32_t length);

    // The bytes of the block that are still unread. No count read from the block can honestly be larger.
    size_t remaining() const { return m_untaken + (m_buffer.size() - m_readPosition); }
    // Leaves the handle just after the block.
    ZKIOStatus finish() { return readBytes(nullptr, remaining()); }

protected:
    // Called when the buffer is used up.
    virtual ZKIOStatus refill();
    ZKIOStatus loadBuffer(size_t count);

    std::vector<uint8_t> m_buffer;
    size_t m_untaken; // Bytes of the block that the handle still holds.

private:
    size_t position() const { return m_length - remaining(); }
    ZKIOStatus readNativeBytes(std::vector<uint8_t>& bytes);

    ZKIOHandle& m_handle;
    size_t m_length;
    size_t m_readPosition = 0;
    size_t m_sectionStart = 0;
};

// Destroying a writer does not flush it.
class ZKObjectWriter {
public:
    explicit ZKObjectWriter(ZKIOHandle& handle);
    virtual ~ZKObjectWriter() = default;

    // The owner sets `final` on its last flush.
    virtual ZKIOStatus flush(bool final = true);

    ZKIOStatus writeBytes(const void* bytes, size_t count);
    ZKIOStatus writeUInt8(uint8_t value);
    ZKIOStatus writeUInt16(uint16_t value);
    ZKIOStatus writeInt16(int16_t value) { return writeUInt16(static_cast<uint16_t>(value)); }
    ZKIOStatus writeUInt32(uint32_t value);
    ZKIOStatus writeUInt64(uint64_t value);
    ZKIOStatus writeFloat32(float value);
    ZKIOStatus writeFloat64(double value);
    ZKIOStatus writeColor(const ZKColor& color);
    // A null string is written as the empty one.
    ZKIOStatus writeStringValue(ZKStringRef string, ZKTextForm form);
    ZKIOStatus writeNameValue(ZKNameRef name, ZKTextForm form);
    ZKIOStatus writeTag(uint32_t tag, uint32_t length);

    // The bytes that writeStringValue takes.
    static uint32_t measureString(ZKStringRef string, ZKTextForm form);

protected:
    std::vector<uint8_t> m_buffer;

private:
    ZKIOHandle& m_handle;
};

ZKIOStatus ZKIOWriteRecordTag(ZKRecordTag tag, ZKIOHandle& stream);
ZKIOStatus ZKIOReadRecordTag(ZKRecordTag& tag, ZKIOHandle& stream);
// Puts back the tag just read, for the record that it belongs to.
ZKIOStatus ZKIOUnreadRecordTag(ZKIOHandle& stream);

// Writes a block behind its 32-bit length, which is filled in afterwards.
ZKIOStatus ZKIOWriteCountedBlock(ZKIOHandle& stream, const std::function<ZKIOStatus()>& writeBlock);

// What the records of one load or save share.
struct ZKRecordState {
    // Added to every coordinate that is written. A group adds its scroll while its children are written.
    ZKPoint saveOffset{};
    // A stack's record comes before its font table, so its font index waits here.
    uint16_t pendingFontIndex = 0;
    // The colour table of an image's record is the palette of its run-length data, which may have more colours than
    // an object has slots: the image puts it here to be written, and takes it from here once read.
    std::vector<ZKColor> imagePalette;
};

inline ZKRecordState gZKRecords;

// Held by the loader of a record that contains others, so that a hostile file cannot exhaust the machine stack.
class ZKRecordNesting {
public:
    ZKRecordNesting() { ++s_depth; }
    ~ZKRecordNesting() { --s_depth; }
    bool isTooDeep() const { return s_depth > kLimit; }

private:
    static constexpr unsigned kLimit = 256;
    static inline unsigned s_depth = 0;
};
