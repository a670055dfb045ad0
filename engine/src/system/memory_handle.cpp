// I/O handles over blocks of memory.
#include "system/memory_handle.h"

#include <utility>

// Reading, seeking and writing share one position in a block of bytes; reads go through the view
// m_bytes, while writes change the string m_buffer and then point the view at it again.
bool ZKMemoryHandle::read(void* buffer, size_t count, size_t& countRead)
{
    countRead = m_bytes.copy(static_cast<char*>(buffer), count, m_position);
    m_position += countRead;
    // Only a short read sets this: taking exactly 5 of 5 bytes leaves it false, and asking for 1
    // more gets 0 and sets it.
    m_exhausted = countRead < count;
    return true;
}

bool ZKMemoryHandle::seek(int64_t offset, ZKSeekOrigin origin)
{
    uint64_t base = origin == ZKSeekOrigin::Start ? 0 : origin == ZKSeekOrigin::Current ? m_position : m_bytes.size();

    // A target before the start wraps round to one past the end.
    uint64_t target = base + offset;
    if (target > m_bytes.size())
        return false;
    m_position = target;
    m_exhausted = false;
    return true;
}

bool ZKGrowableMemoryHandle::write(const void* bytes, size_t count)
{
    // Writing 4 bytes at position 4 of 6 overwrites 2 and adds 2, which makes 8.
    if (m_position == m_buffer.size())
        m_buffer.append(static_cast<const char*>(bytes), count);
    else
        m_buffer.replace(m_position, count, static_cast<const char*>(bytes), count);
    // Growing may move the string's storage, and the old view would then dangle.
    m_bytes = m_buffer;
    m_position += count;
    m_exhausted = false;
    return true;
}

bool ZKGrowableMemoryHandle::truncate()
{
    m_buffer.resize(m_position);
    m_bytes = m_buffer;
    return true;
}

bool ZKGrowableMemoryHandle::takeBuffer(std::string& bytes)
{
    bytes = std::exchange(m_buffer, {});
    m_bytes = {};
    m_position = 0;
    m_exhausted = false;
    return true;
}
