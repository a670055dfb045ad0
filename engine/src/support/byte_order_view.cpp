// Reads the numbers and zero-terminated texts of a block of outside bytes, big-endian or little-endian.
#include "support/byte_order_view.h"

template <ZKByteOrder Order>
bool ZKByteOrderView<Order>::has(size_t offset, size_t count)
{
    // The second test subtracts, since offset + count could wrap round; the first keeps that
    // subtraction from going below zero. In a block of 10, offset 10 with count 0 still passes.
    if (offset <= m_bytes.size() && count <= m_bytes.size() - offset)
        return true;
    m_failed = true;
    return false;
}

template <ZKByteOrder Order>
uint8_t ZKByteOrderView<Order>::u8(size_t offset)
{
    return has(offset, 1) ? static_cast<unsigned char>(m_bytes[offset]) : 0;
}

template <ZKByteOrder Order>
template <size_t Width>
uint32_t ZKByteOrderView<Order>::number(size_t offset)
{
    static_assert(Width <= sizeof(uint32_t));
    if (!has(offset, Width))
        return 0;
    uint32_t value = 0;
    for (size_t index = 0; index < Width; ++index) {
        // Goes from the most significant byte to the least: a little-endian Width of 3 takes the
        // bytes at 2, 1 and 0, so 01 02 03 gives 0x030201.
        const size_t at = Order == ZKByteOrder::BigEndian ? index : Width - 1 - index;
        // Plain char may be signed; without the cast a byte such as 0xFF would set all the higher
        // bits too.
        value = value << 8 | static_cast<unsigned char>(m_bytes[offset + at]);
    }
    return value;
}

template <ZKByteOrder Order>
uint16_t ZKByteOrderView<Order>::u16(size_t offset)
{
    return static_cast<uint16_t>(number<sizeof(uint16_t)>(offset));
}

template <ZKByteOrder Order>
uint32_t ZKByteOrderView<Order>::u24(size_t offset)
{
    constexpr size_t kTripleWidth = 3;
    return number<kTripleWidth>(offset);
}

template <ZKByteOrder Order>
uint32_t ZKByteOrderView<Order>::u32(size_t offset)
{
    return number<sizeof(uint32_t)>(offset);
}

template <ZKByteOrder Order>
std::string_view ZKByteOrderView<Order>::bytes(size_t offset, size_t count)
{
    return has(offset, count) ? m_bytes.substr(offset, count) : std::string_view();
}

template <ZKByteOrder Order>
std::string_view ZKByteOrderView<Order>::text(size_t offset, size_t& next)
{
    // Stays at the offset on failure; it moves only past a complete text.
    next = offset;
    if (!has(offset, 1))
        return {};
    size_t end = m_bytes.find('\0', offset);
    if (end == std::string_view::npos) {
        m_failed = true;
        return {};
    }
    next = end + 1;
    return m_bytes.substr(offset, end - offset);
}

// The members are defined in this file and the header declares both instances extern, so they must
// be instantiated here for their users to link.
template class ZKByteOrderView<ZKByteOrder::BigEndian>;
template class ZKByteOrderView<ZKByteOrder::LittleEndian>;
