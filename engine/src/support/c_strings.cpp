// What std::string and std::string_view do not already do for 8-bit text.
#include "support/c_strings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int compareLowered(char a, char b)
{
    // Going through unsigned char sorts bytes above 127 after ASCII even where char is signed:
    // 0xE9 against 'z' gives 233 - 122 = 111, not a negative number.
    return static_cast<unsigned char>(ZKCharToLower(a)) - static_cast<unsigned char>(ZKCharToLower(b));
}

int ZKCStringCompareCaselessN(const char* a, const char* b, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (int difference = compareLowered(a[i], b[i]))
            return difference;
    }
    return 0;
}

} // namespace

int ZKCStringCompareCaseless(std::string_view a, std::string_view b)
{
    size_t shared = std::min(a.size(), b.size());
    if (int difference = ZKCStringCompareCaselessN(a.data(), b.data(), shared))
        return difference;
    // With the shared part equal, a text that has run out counts as a zero byte: "ab" against
    // "abc" gives 0 - 99 = -99, so the shorter one sorts first.
    return compareLowered(a.size() > shared ? a[shared] : '\0', b.size() > shared ? b[shared] : '\0');
}

bool ZKCStringEqualCaseless(std::string_view a, std::string_view b)
{
    // The sizes are compared first, because the counted comparison reads a.size() bytes from both
    // texts.
    return a.size() == b.size() && ZKCStringCompareCaselessN(a.data(), b.data(), a.size()) == 0;
}

bool ZKCStringHasPrefixCaseless(std::string_view text, std::string_view prefix)
{
    // A text shorter than the prefix needs no test of its own: substr stops at its end, and the
    // sizes then differ.
    return ZKCStringEqualCaseless(text.substr(0, prefix.size()), prefix);
}

bool ZKCStringHasSuffixCaseless(std::string_view text, std::string_view suffix)
{
    // The length test has to come first, or the subtraction would wrap around and substr would
    // throw.
    return text.size() >= suffix.size() && ZKCStringEqualCaseless(text.substr(text.size() - suffix.size()), suffix);
}

bool ZKCStringIsDigits(std::string_view text)
{
    // The empty text passes, as all_of finds nothing to reject.
    return std::all_of(text.begin(), text.end(), ZKCharIsDigit);
}

std::vector<std::string_view> ZKCStringSplit(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    // Neighbouring separators give empty pieces: "a,,b" splits into "a", "" and "b", and "a," ends
    // with an empty piece.
    for (size_t end; (end = text.find(separator)) != text.npos; text.remove_prefix(end + 1))
        pieces.push_back(text.substr(0, end));
    pieces.push_back(text);
    return pieces;
}

std::string_view ZKCStringTokenize(std::string_view& text, std::string_view delimiters)
{
    std::string_view token = text.substr(0, text.find_first_of(delimiters));
    // Without a delimiter the token is the whole text, so its size plus one is cut back to what
    // remove_prefix may take. "a," and "a" both leave the text empty.
    text.remove_prefix(std::min(token.size() + 1, text.size()));
    return token;
}

std::string ZKCStringJoin(const std::vector<std::string_view>& pieces, char separator)
{
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // Testing the index rather than whether `joined` is empty keeps the separator after an
        // empty first piece, so joining undoes ZKCStringSplit.
        if (i > 0)
            joined += separator;
        joined += pieces[i];
    }
    return joined;
}

std::string ZKFormatCStringAllocV(const char* format, va_list arguments)
{
    va_list measuring;
    va_copy(measuring, arguments);
    // Formatting uses up a va_list, so the length is measured on a copy and `arguments` stays
    // fresh for the second pass.
    int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);

    // A negative length reports a formatting error and is treated as zero.
    std::string text(std::max(length, 0), '\0');
    // The extra byte is the string's own terminator, which vsnprintf overwrites with another zero.
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

std::string ZKFormatCStringAlloc(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = ZKFormatCStringAllocV(format, arguments);
    va_end(arguments);
    return text;
}

void ZKCStringAppendFormat(std::string& text, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The new text is complete before `text` grows, so the arguments may point into `text` itself.
    text += ZKFormatCStringAllocV(format, arguments);
    va_end(arguments);
}

bool ZKCStringDuplicate(const char* text, char*& copy)
{
    char* made = text ? strdup(text) : nullptr;
    if (!made)
        return false;
    copy = made;
    return true;
}

void ZKCStringFree(char* text)
{
    std::free(text);
}
