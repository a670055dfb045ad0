// What std::string and std::string_view do not already do for 8-bit text. Only ASCII letters have a case here,
// whatever the locale.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr char ZKCharToLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char ZKCharToUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool ZKCharIsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

constexpr bool ZKCharIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool ZKCharIsLetter(char c)
{
    return ZKCharToLower(c) >= 'a' && ZKCharToLower(c) <= 'z';
}

// The value of a hexadecimal digit, or -1.
constexpr int ZKCharHexValue(char c)
{
    if (ZKCharIsDigit(c))
        return c - '0';
    c = ZKCharToLower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The difference of the first lower-cased bytes that differ. The counted form does not stop at a zero byte.
int ZKCStringCompareCaseless(std::string_view a, std::string_view b);

bool ZKCStringEqualCaseless(std::string_view a, std::string_view b);
bool ZKCStringHasPrefixCaseless(std::string_view text, std::string_view prefix);
bool ZKCStringHasSuffixCaseless(std::string_view text, std::string_view suffix);
bool ZKCStringIsDigits(std::string_view text);

// Every separator counts, so the empty text is one empty piece. The pieces point into the text.
std::vector<std::string_view> ZKCStringSplit(std::string_view text, char separator);

// Takes the text before the first of the delimiters, and that delimiter, off the front of `text`.
std::string_view ZKCStringTokenize(std::string_view& text, std::string_view delimiters);

std::string ZKCStringJoin(const std::vector<std::string_view>& pieces, char separator);

// A copy of a NUL-terminated text, made with malloc so that whoever it is handed to may free it; false, with `copy`
// untouched, when memory runs out or there is no text.
bool ZKCStringDuplicate(const char* text, char*& copy);
// Frees what ZKCStringDuplicate made; null is ignored.
void ZKCStringFree(char* text);

// printf formatting.
[[gnu::format(printf, 1, 2)]] std::string ZKFormatCStringAlloc(const char* format, ...);
[[gnu::format(printf, 1, 0)]] std::string ZKFormatCStringAllocV(const char* format, va_list arguments);
[[gnu::format(printf, 2, 3)]] void ZKCStringAppendFormat(std::string& text, const char* format, ...);
