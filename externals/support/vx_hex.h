// Hexadecimal digits, for externals that read or write hexadecimal text.
#pragma once

#include <string>
#include <string_view>

enum class VXHexCase : bool { Lower, Upper };

// -1 for a character that is no hexadecimal digit; both cases are digits.
inline int VXHexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Appends the byte's two digits, the high one first.
inline void VXAppendHexByte(std::string& out, unsigned char byte, VXHexCase letters)
{
    constexpr std::string_view kLower = "0123456789abcdef";
    constexpr std::string_view kUpper = "0123456789ABCDEF";
    constexpr unsigned kNibbleBits = 4;
    constexpr unsigned kNibbleMask = 0xF;
    const std::string_view digits = letters == VXHexCase::Upper ? kUpper : kLower;
    out += digits[byte >> kNibbleBits];
    out += digits[byte & kNibbleMask];
}

// Two digits for each byte, in order.
inline std::string VXHexText(std::string_view bytes, VXHexCase letters)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes)
        VXAppendHexByte(text, static_cast<unsigned char>(byte), letters);
    return text;
}
