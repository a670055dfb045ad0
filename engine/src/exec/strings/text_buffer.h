// Text put together from many pieces, in a buffer of its own that stays native for as long as every piece is.
#pragma once

#include "foundation/ref.h"
#include "foundation/text/text_view.h"

#include <string>

class ZKTextBuffer {
public:
    void reserve(uint32_t length);
    void append(ZKTextView piece)
    {
        if (m_native && piece.isNative())
            m_bytes.append(reinterpret_cast<const char*>(piece.nativeChars()), piece.length());
        else
            appendWide(piece);
    }
    // An immutable string of what was appended. False when out of memory.
    bool copyText(ZKStringRef& result) const;

private:
    void appendWide(ZKTextView piece);
    void widen();

    std::string m_bytes;
    std::u16string m_units;
    bool m_native = true;
};
