// The value of a hexadecimal digit, for externals that read hexadecimal text.
#pragma once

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
