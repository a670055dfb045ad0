#include "exec/strings/text_buffer.h"

#include "foundation/string.h"

void ZKTextBuffer::reserve(uint32_t length)
{
    if (m_native)
        m_bytes.reserve(length);
    else
        m_units.reserve(length);
}

void ZKTextBuffer::appendWide(ZKTextView piece)
{
    if (m_native)
        widen();
    if (!piece.isNative()) {
        m_units.append(piece.units(), piece.length());
    } else {
        for (uint32_t at = 0; at < piece.length(); ++at)
            m_units += piece[at];
    }
}

bool ZKTextBuffer::copyText(ZKStringRef& result) const
{
    if (m_native)
        return ZKStringCreateWithView(ZKTextView(m_bytes.data(), uint32_t(m_bytes.size()), true), result);
    return ZKStringCreateWithChars(m_units.data(), uint32_t(m_units.size()), result);
}

// Once a piece has no native form the whole text becomes UTF-16.
void ZKTextBuffer::widen()
{
    m_units.reserve(m_bytes.capacity());
    m_native = false;
    appendWide(ZKTextView(m_bytes.data(), uint32_t(m_bytes.size()), true));
    m_bytes = {};
}
