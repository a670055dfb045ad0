// The buffer of the bytes that a socket has read and that no read has taken yet.
#include "net/socket.h"

char* ZKSocketBuffer::reserve(size_t count)
{
    // Moving what is held to the front costs no more than the bytes already delivered from it.
    if (m_start > 0 && m_start >= size()) {
        m_bytes.erase(0, m_start);
        m_start = 0;
    }
    m_spare = count;
    m_bytes.resize(m_bytes.size() + count);
    return m_bytes.data() + m_bytes.size() - count;
}

std::string ZKSocketBuffer::take(size_t count)
{
    count = std::min(count, size());
    std::string taken(data(), count);
    m_start += count;
    if (m_start == m_bytes.size())
        clear();
    return taken;
}

void ZKSocketBuffer::clear()
{
    m_bytes.clear();
    m_start = 0;
    m_spare = 0;
}
