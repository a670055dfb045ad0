// Percent-encoding, as URLs, their queries and form bodies want text.
#pragma once

#include "externals/support/vx_hex.h"

#include <string>
#include <string_view>

enum class VXSlashes : bool { Encode, Keep };

// Appends "%" and the byte's two upper-case digits.
inline void VXAppendPercentEscape(std::string& out, unsigned char byte)
{
    out += '%';
    VXAppendHexByte(out, byte, VXHexCase::Upper);
}

// RFC 3986's unreserved characters: letters and digits of ASCII and "-", ".", "_" and "~".
inline bool VXIsUnreserved(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '_' || byte == '.' || byte == '~';
}

// Every byte but the unreserved ones escaped; slashes too, unless they are kept to separate a path's elements.
inline std::string VXPercentEncode(std::string_view text, VXSlashes slashes = VXSlashes::Encode)
{
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (VXIsUnreserved(byte) || (byte == '/' && slashes == VXSlashes::Keep))
            encoded += c;
        else
            VXAppendPercentEscape(encoded, byte);
    }
    return encoded;
}
