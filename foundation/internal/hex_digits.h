// Reading hexadecimal digits.
#pragma once

#include <cstdint>
#include <optional>

// The value of a digit in either case.
constexpr std::optional<uint32_t> ZKHexDigitValue(char character)
{
    constexpr uint32_t kValueOfA = 0xA;
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'a' && character <= 'f')
        return character - 'a' + kValueOfA;
    if (character >= 'A' && character <= 'F')
        return character - 'A' + kValueOfA;
    return std::nullopt;
}
