// The legacy character sets of fonts and styled text, the encodings of text files, and conversions between them and
// Unicode.
#include "support/charsets.h"

#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/text/unicode.h"
#include "support/c_strings.h"
#include "support/charset_conversion.h"
#include "support/names.h"
#include "support/text_bridge.h"

#include <algorithm>
#include <cstring>
#include <unicode/utf8.h>

namespace {

// Holds the address of the name variable, not its value. That keeps the table constexpr, and the
// name itself is read at each lookup.
struct LanguageRow {
    const ZKNameRef* name;
    ZKCharset charset;
};

// The first row of a character set gives its name.
constexpr LanguageRow kLanguages[] = {
    {&kZKNameAnsi, ZKCharset::Ansi},           {&kZKNameArabic, ZKCharset::Arabic},
    {&kZKNameBulgarian, ZKCharset::Bulgarian}, {&kZKNameChinese, ZKCharset::Chinese},
    {&kZKNameEnglish, ZKCharset::Ansi},        {&kZKNameGreek, ZKCharset::Greek},
    {&kZKNameHebrew, ZKCharset::Hebrew},       {&kZKNameJapanese, ZKCharset::Japanese},
    {&kZKNameKorean, ZKCharset::Korean},       {&kZKNameLithuanian, ZKCharset::Lithuanian},
    {&kZKNamePolish, ZKCharset::Polish},       {&kZKNameRoman, ZKCharset::Roman},
    {&kZKNameRussian, ZKCharset::Russian},     {&kZKNameSimpleChinese, ZKCharset::SimpleChinese},
    {&kZKNameThai, ZKCharset::Thai},           {&kZKNameTurkish, ZKCharset::Turkish},
    {&kZKNameUkrainian, ZKCharset::Ukrainian}, {&kZKNameUnicode, ZKCharset::Unicode},
    {&kZKNameUtf8, ZKCharset::UTF8},           {&kZKNameVietnamese, ZKCharset::Vietnamese},
    {&kZKNameW, ZKCharset::Unicode},           {&kZKNameAsterisk, ZKCharset::Ansi},
};

constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kParagraphSeparator = 0x2029;

// Rewrites the text in place. The write position `length` never passes the read position `i`,
// because each step reads one or two units and writes one, so no unit is overwritten before it is
// read.
template <typename Unit>
void normalizeLineEndings(std::basic_string<Unit>& text)
{
    // Reads past the end as zero, so the tests that look one or two units ahead need no bounds
    // checks.
    auto at = [&](size_t index) { return index < text.size() ? text[index] : Unit{}; };
    size_t length = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A pair is taken as one line end by skipping its second unit. LF CR LF is read as LF and
        // then CR LF, giving two line feeds, whereas LF CR followed by a letter gives one.
        Unit unit = text[i];
        // CR LF binds tighter than LF CR.
        if ((unit == '\r' && at(i + 1) == '\n') || (unit == '\n' && at(i + 1) == '\r' && at(i + 2) != '\n'))
            ++i;
        // The separators don't fit in one byte, so the check is compiled for wide text alone.
        if constexpr (sizeof(Unit) > 1) {
            if (unit == kLineSeparator)
                unit = '\v';
            else if (unit == kParagraphSeparator)
                unit = '\n';
        }
        // Covers both a lone CR and a CR LF pair, for which `unit` still holds the CR. In an LF CR
        // pair it is already the line feed.
        text[length++] = unit == '\r' ? '\n' : unit;
    }
    text.resize(length);
}

} // namespace

ZKNameRef ZKCharsetToLanguageName(ZKCharset charset)
{
    // The search stops at the first match, so the order of rows matters: Ansi also appears under
    // the English and asterisk names, and Unicode under W, but their first rows win.
    for (const LanguageRow& row : kLanguages) {
        if (row.charset == charset)
            return *row.name;
    }
    return kZKEmptyName;
}

ZKCharset ZKCharsetFromName(ZKNameRef name)
{
    for (const LanguageRow& row : kLanguages) {
        if (ZKNameIsEqualToCaseless(*row.name, name))
            return row.charset;
    }
    return ZKCharset::Ansi;
}

namespace {

// To and from UTF-16 in host order. A character that the set lacks becomes "?".
std::u16string ZKCharsetDecodeChars(std::string_view bytes, ZKCharset charset)
{
    // UTF-8 has to branch off here, because the converter table ends at ZKCharset::Unicode and
    // would treat it as Roman.
    return charset == ZKCharset::UTF8 ? ZKCStringUTF8ToUTF16(bytes) : ZKCharsetConvertToUnicode(bytes, charset);
}

std::string ZKUTF16ToUTF8CString(std::u16string_view units)
{
    // The first call has no buffer and serves to measure; the second fills a string of exactly
    // that size.
    std::string bytes(ZKUTF8Encode(units.data(), units.size(), nullptr, 0), '\0');
    ZKUTF8Encode(units.data(), units.size(), reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    return bytes;
}

std::string ZKCharsetEncodeChars(std::u16string_view units, ZKCharset charset)
{
    return charset == ZKCharset::UTF8 ? ZKUTF16ToUTF8CString(units) : ZKCharsetConvertFromUnicode(units, charset);
}

} // namespace

bool ZKCharsetToUnicode(ZKDataRef bytes, ZKCharset charset, ZKDataRef& units)
{
    // A conversion that fails gives empty text, so the returned flag tells whether the data object
    // was made, not whether the bytes could be converted.
    std::u16string text = ZKCharsetDecodeChars(ZKDataGetChars(bytes), charset);
    return ZKDataCreateWithBytes(text.data(), text.size() * sizeof(char16_t), units);
}

bool ZKUnicodeToCharset(ZKDataRef units, ZKCharset charset, ZKDataRef& bytes)
{
    // The bytes are copied into a string of units because the data need not be aligned for
    // char16_t. The division drops an odd last byte: 5 bytes give 2 units.
    std::u16string aligned(ZKDataGetLength(units) / sizeof(char16_t), u'\0');
    ZKDataGetChars(units).copy(reinterpret_cast<char*>(aligned.data()), aligned.size() * sizeof(char16_t));
    std::string text = ZKCharsetEncodeChars(aligned, charset);
    return ZKDataCreateWithBytes(text.data(), text.size(), bytes);
}

std::u16string ZKCStringUTF8ToUTF16(std::string_view bytes)
{
    // One unit per byte is enough room: sequences of one to three bytes give one unit, and four
    // bytes give a surrogate pair. The string is then cut to the decoded length.
    std::u16string units(bytes.size(), u'\0');
    units.resize(
        ZKUTF8Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), units.data(), units.size()));
    return units;
}

uint32_t ZKKeyCodeToLower(uint32_t keyCode)
{
    // Key symbols name a Unicode character by adding this tag to it.
    constexpr uint32_t kUnicodeTag = 0x01000000;
    uint32_t character = keyCode & ~kUnicodeTag;
    // The tag is taken off for the test and put back afterwards: 0x01000041 becomes 0x01000061,
    // and plain 0x41 becomes 0x61. From kZKAsciiLimit upwards the key code is returned unchanged.
    return character < kZKAsciiLimit ? (keyCode & kUnicodeTag) | ZKCharToLower(static_cast<char>(character)) : keyCode;
}

bool ZKStringNormalizeLineEndings(ZKStringRef string, ZKStringRef& result)
{
    // Strings that aren't native take the UTF-16 path, where the Unicode line and paragraph
    // separators can be recognised.
    if (!ZKStringIsNative(string)) {
        std::u16string units = ZKStringToStdUTF16(string);
        normalizeLineEndings(units);
        return ZKStringCreateWithChars(units.data(), units.size(), result);
    }
    // Without a CR nothing in native text would change, since both two-character line ends contain
    // one, so the string is passed on without a rebuild. The emptiness test comes first and keeps
    // memchr away from the pointer of an empty string.
    if (ZKStringIsEmpty(string) || !std::memchr(ZKStringGetNativeCharPtr(string), '\r', ZKStringGetLength(string)))
        return ZKStringCopy(string, result);
    std::string chars = ZKStringToStdNative(string);
    normalizeLineEndings(chars);
    return ZKStringCreateWithCharSpan(chars, result);
}

ZKStringEncoding ZKFileEncodingToStringEncoding(ZKFileEncoding encoding)
{
    switch (encoding) {
    case ZKFileEncoding::UTF8:
        return kZKStringEncodingUTF8;
    case ZKFileEncoding::UTF16:
        return kZKStringEncodingUTF16;
    case ZKFileEncoding::UTF16LE:
        return kZKStringEncodingUTF16LE;
    case ZKFileEncoding::UTF16BE:
        return kZKStringEncodingUTF16BE;
    case ZKFileEncoding::UTF32:
        return kZKStringEncodingUTF32;
    case ZKFileEncoding::UTF32LE:
        return kZKStringEncodingUTF32LE;
    case ZKFileEncoding::UTF32BE:
        return kZKStringEncodingUTF32BE;
    // Text, Native and Binary all end up here. Text therefore counts as native unless the caller
    // has detected the real encoding beforehand.
    default:
        return kZKStringEncodingNative;
    }
}

bool ZKLooksLikeUTF8(std::string_view bytes)
{
    bool hasWideCharacter = false;
    const auto* start = reinterpret_cast<const uint8_t*>(bytes.data());
    // U8_NEXT works with 32-bit signed offsets, so the length is capped and a longer text is
    // judged by its beginning.
    const auto length = static_cast<int32_t>(std::min<size_t>(bytes.size(), INT32_MAX));
    for (int32_t offset = 0; offset < length;) {
        UChar32 codepoint = 0;
        // Moves `offset` past at least one byte even when the sequence is malformed, and then sets
        // a negative code point. C3 A9 gives 0xE9, which counts as wide; E9 followed by 't' ends
        // the test with false.
        U8_NEXT(start, offset, length, codepoint);
        if (codepoint < 0)
            return false;
        hasWideCharacter = hasWideCharacter || codepoint > 0x7F;
    }
    return hasWideCharacter;
}
