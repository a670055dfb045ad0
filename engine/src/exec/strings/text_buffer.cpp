// Text put together from many pieces, in a buffer of its own that stays native for as long as every piece is.
#include "exec/strings/text_buffer.h"

#include "foundation/error.h"
#include "foundation/string.h"

#include <algorithm>

namespace {

// A text at least this long is handed over in its buffer: copying it would cost more than the room it leaves.
constexpr size_t kShortestTakenText = 4096;

} // namespace

void ZKTextBuffer::reserve(uint32_t length)
{
    if (!m_native)
        m_units.reserve(length);
    else if (m_room - m_used < length)
        makeRoom(length);
}

bool ZKTextBuffer::copyText(ZKStringRef& result) const
{
    if (m_outOfMemory)
        return ZKErrorThrowOutOfMemory();
    if (m_native)
        return ZKStringCreateWithView(ZKTextView(m_bytes.get(), uint32_t(m_used)), result);
    return ZKStringCreateWithChars(m_units.data(), uint32_t(m_units.size()), result);
}

bool ZKTextBuffer::takeText(ZKStringRef& result)
{
    if (!m_native || m_outOfMemory || m_used < kShortestTakenText)
        return copyText(result);
    // The string keeps no room beyond its terminator.
    if (!m_bytes.resize(m_used + 1))
        return false;
    const auto length = uint32_t(m_used);
    if (!ZKStringCreateWithNativeCharBufferAndRelease(m_bytes.get(), length, length + 1, result))
        return false;
    m_bytes.release();
    m_room = m_used = 0;
    return true;
}

// The room doubles, so that appending stays linear. Growing the block in place keeps a long text from being copied
// and its pages from being touched afresh at each step.
bool ZKTextBuffer::makeRoom(size_t added)
{
    const size_t room = std::max(m_room * 2, m_used + added);
    if (m_outOfMemory || !m_bytes.resize(room)) {
        m_outOfMemory = true;
        return false;
    }
    m_room = room;
    return true;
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
    m_units.reserve(m_room);
    m_native = false;
    appendWide(ZKTextView(m_bytes.get(), uint32_t(m_used)));
    m_bytes = {};
    m_room = m_used = 0;
}
