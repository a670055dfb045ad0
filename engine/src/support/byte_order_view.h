// Reads the numbers and zero-terminated texts of a block of outside bytes, in the byte order that the format fixes. A
// read that would pass the end answers 0 or empty and marks the view failed, so that a reader can take a whole record
// and ask once.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum class ZKByteOrder : bool { BigEndian, LittleEndian };

template <ZKByteOrder Order>
class ZKByteOrderView {
public:
    explicit ZKByteOrderView(std::string_view bytes) : m_bytes(bytes) {}
    explicit ZKByteOrderView(std::span<const uint8_t> bytes)
        : m_bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size())
    {}

    size_t size() const { return m_bytes.size(); }
    bool failed() const { return m_failed; }
    void fail() { m_failed = true; }
    bool has(size_t offset, size_t count);

    uint8_t u8(size_t offset);
    int8_t s8(size_t offset) { return static_cast<int8_t>(u8(offset)); }
    uint16_t u16(size_t offset);
    int16_t s16(size_t offset) { return static_cast<int16_t>(u16(offset)); }
    uint32_t u24(size_t offset);
    uint32_t u32(size_t offset);
    std::string_view bytes(size_t offset, size_t count);
    // The text from `offset` to its zero byte; `next` becomes the offset after the zero. A text that the block ends
    // before its zero fails.
    std::string_view text(size_t offset, size_t& next);

private:
    // The unsigned number of `Width` bytes, at most four, at `offset`.
    template <size_t Width>
    uint32_t number(size_t offset);

    std::string_view m_bytes;
    bool m_failed = false;
};

using ZKBigEndianView = ZKByteOrderView<ZKByteOrder::BigEndian>;
using ZKLittleEndianView = ZKByteOrderView<ZKByteOrder::LittleEndian>;

extern template class ZKByteOrderView<ZKByteOrder::BigEndian>;
extern template class ZKByteOrderView<ZKByteOrder::LittleEndian>;
