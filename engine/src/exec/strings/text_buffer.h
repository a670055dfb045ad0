// Text put together from many pieces, in a buffer of its own that stays native for as long as every piece is.
#pragma once

#include "foundation/memory.h"
#include "foundation/ref.h"
#include "foundation/short_copy.h"
#include "foundation/text/text_view.h"

#include <string>
#include <vector>

class ZKTextBuffer {
public:
    void reserve(uint32_t length);

    [[gnu::always_inline]] void append(ZKTextView piece)
    {
        if (!m_native || !piece.isNative())
            return appendWide(piece);
        if (m_room - m_used < piece.length() && !makeRoom(piece.length()))
            return;
        // Most pieces are a line or an item of a few characters. An empty one touches no byte, which matters before
        // the first room is made, when the buffer has no data.
        ZKCopyShortBytes(m_bytes.get() + m_used, piece.nativeChars(), piece.length());
        m_used += piece.length();
    }

    // Where the next `length` native characters go, which the caller writes and then counts with wrote(): pieces that
    // are known to be native go in with one test of the room for all of them. Null when the text is no longer native,
    // or out of memory.
    ZKNativeChar* nativeRoom(size_t length)
    {
        if (!m_native || (m_room - m_used < length && !makeRoom(length)))
            return nullptr;
        return m_bytes.get() + m_used;
    }
    void wrote(size_t length) { m_used += length; }

    // An immutable string of what was appended. False when out of memory.
    bool copyText(ZKStringRef& result) const;
    // The same, which takes a long text's buffer over rather than copying it; the buffer is empty afterwards.
    bool takeText(ZKStringRef& result);

private:
    // False when out of memory, which the text then reports.
    bool makeRoom(size_t added);
    void appendWide(ZKTextView piece);
    void widen();

    // Only the first m_used of the m_room bytes hold text.
    ZKBlockPtr<ZKNativeChar> m_bytes;
    size_t m_room = 0;
    size_t m_used = 0;
    std::u16string m_units;
    bool m_native = true;
    bool m_outOfMemory = false;
};
