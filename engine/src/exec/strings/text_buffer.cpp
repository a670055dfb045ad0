// Text put together from many pieces, in a buffer of its own that stays native for as long as every piece is.
#include "exec/strings/text_buffer.h"

#include "foundation/string.h"

#include <algorithm>

void ZKTextBuffer::reserve(uint32_t length)
{
    if (!m_native)
        m_units.reserve(length);
    else if (m_bytes.size() - m_used < length)
        makeRoom(length);
}

bool ZKTextBuffer::copyText(ZKStringRef& result) const
{
    if (m_native)
        return ZKStringCreateWithView(ZKTextView(m_bytes.data(), uint32_t(m_used)), result);
    return ZKStringCreateWithChars(m_units.data(), uint32_t(m_units.size()), result);
}

// The room doubles, so that appending stays linear.
void ZKTextBuffer::makeRoom(size_t added)
{
    m_bytes.resize(std::max(m_bytes.size() * 2, m_used + added));
}

void ZKTextBuffer::appendWide(ZKTextView piece)
{
    if (m_native)
        widen();
    if (!piece.isNative()) {
        m_units.append(piece.units(), piece.length());
        return;
    }
    for (uint32_t at = 0; at < piece.length(); ++at)
        m_units += piece[at];
}

// Once a piece has no native form the whole text becomes UTF-16.
void ZKTextBuffer::widen()
{
    m_units.reserve(m_bytes.size());
    m_native = false;
    appendWide(ZKTextView(m_bytes.data(), uint32_t(m_used)));
    m_bytes = {};
    m_used = 0;
}
