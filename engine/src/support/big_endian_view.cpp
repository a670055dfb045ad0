// Reads the big-endian numbers and zero-terminated texts of a block of outside bytes.
#include "support/big_endian_view.h"

bool ZKBigEndianView::has(size_t offset, size_t count)
{
    // Subtracting, instead of adding offset and count, keeps huge values from wrapping round. In a
    // block of 10, offset 8 passes with count 2 and fails with 3.
    if (offset <= m_bytes.size() && count <= m_bytes.size() - offset)
        return true;
    m_failed = true;
    return false;
}

uint8_t ZKBigEndianView::u8(size_t offset)
{
    return has(offset, 1) ? static_cast<unsigned char>(m_bytes[offset]) : 0;
}

uint16_t ZKBigEndianView::u16(size_t offset)
{
    return has(offset, 2) ? uint16_t(u8(offset) << 8 | u8(offset + 1)) : 0;
}

uint32_t ZKBigEndianView::u24(size_t offset)
{
    return has(offset, 3) ? uint32_t(u8(offset)) << 16 | u16(offset + 1) : 0;
}

uint32_t ZKBigEndianView::u32(size_t offset)
{
    // All four bytes are checked first, so a cut number gives 0, never a part of itself. The cast
    // keeps the shift out of signed int.
    return has(offset, 4) ? uint32_t(u16(offset)) << 16 | u16(offset + 2) : 0;
}

std::string_view ZKBigEndianView::bytes(size_t offset, size_t count)
{
    return has(offset, count) ? m_bytes.substr(offset, count) : std::string_view();
}

std::string_view ZKBigEndianView::text(size_t offset, size_t& next)
{
    next = offset;
    if (!has(offset, 1))
        return {};
    // For "ab", a zero and "c", read at offset 0, the text is "ab" and next becomes 3.
    size_t end = m_bytes.find('\0', offset);
    if (end == std::string_view::npos) {
        m_failed = true;
        return {};
    }
    next = end + 1;
    return m_bytes.substr(offset, end - offset);
}
