#include "support/charsets.h"

#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/text/unicode.h"
#include "support/c_strings.h"
#include "support/names.h"
#include "support/text_bridge.h"
#include "system/system_services.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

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

struct WindowsCharsetRow {
    ZKCharset charset;
    uint8_t number;
};

constexpr WindowsCharsetRow kWindowsCharsets[] = {
    {ZKCharset::Japanese, 128}, {ZKCharset::Chinese, 136}, {ZKCharset::Arabic, 178},  {ZKCharset::Arabic, 179},
    {ZKCharset::Arabic, 180},   {ZKCharset::Hebrew, 177},  {ZKCharset::Hebrew, 181},  {ZKCharset::Greek, 161},
    {ZKCharset::Korean, 129},   {ZKCharset::Thai, 222},    {ZKCharset::Russian, 204}, {ZKCharset::SimpleChinese, 134},
};

struct BlockRow {
    uint32_t first;
    uint32_t last;
    ZKCharset charset;
};

constexpr BlockRow kBlocks[] = {
    {0x0000, 0x00FF, ZKCharset::Ansi},    {0x0100, 0x024F, ZKCharset::Greek},  {0x0370, 0x03FF, ZKCharset::Greek},
    {0x0400, 0x04FF, ZKCharset::Russian}, {0x0590, 0x05FF, ZKCharset::Hebrew}, {0x0600, 0x06FF, ZKCharset::Arabic},
    {0x0E00, 0x0E7F, ZKCharset::Thai},    {0x1F00, 0x1FFF, ZKCharset::Greek},  {0xAC00, 0xD7A3, ZKCharset::Korean},
};

constexpr char16_t kFirstCombiningMark = 0x300;
constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kParagraphSeparator = 0x2029;

ZKCodepoint codepointAt(std::u16string_view units, size_t index)
{
    bool isPair =
        index + 1 < units.size() && ZKUnicodeIsHighSurrogate(units[index]) && ZKUnicodeIsLowSurrogate(units[index + 1]);
    return isPair ? ZKUnicodeCombineSurrogates(units[index], units[index + 1]) : units[index];
}

// The first code point with the combining marks that follow it.
std::u16string_view firstCluster(std::u16string_view units)
{
    size_t end = ZKUnicodeUnitCount(codepointAt(units, 0));
    while (end < units.size()) {
        ZKCodepoint next = codepointAt(units, end);
        if (next < kFirstCombiningMark || !ZKUnicodeIsCombiningMark(next))
            break;
        end += ZKUnicodeUnitCount(next);
    }
    return units.substr(0, end);
}

std::optional<ZKNativeChar> nativeFormOf(std::u16string_view cluster)
{
    ZKNativeChar native;
    if (cluster.size() == 1 && ZKUnicodeCharToNative(cluster[0], native))
        return native;
    if (cluster.size() == 2 && ZKUnicodeComposeToNative(cluster[0], cluster[1], native))
        return native;
    return std::nullopt;
}

template <typename Unit>
void normalizeLineEndings(std::basic_string<Unit>& text)
{
    auto at = [&](size_t index) { return index < text.size() ? text[index] : Unit{}; };
    size_t length = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        Unit unit = text[i];
        // CR LF binds tighter than LF CR.
        if ((unit == '\r' && at(i + 1) == '\n') || (unit == '\n' && at(i + 1) == '\r' && at(i + 2) != '\n'))
            ++i;
        if constexpr (sizeof(Unit) > 1) {
            if (unit == kLineSeparator)
                unit = '\v';
            else if (unit == kParagraphSeparator)
                unit = '\n';
        }
        text[length++] = unit == '\r' ? '\n' : unit;
    }
    text.resize(length);
}

} // namespace

ZKNameRef ZKCharsetToLanguageName(ZKCharset charset)
{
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

ZKCharset ZKCharsetFromLanguageName(ZKStringRef name)
{
    ZKRef<ZKNameRef> interned;
    return ZKNameCreate(name, interned.out()) ? ZKCharsetFromName(interned) : ZKCharset::Ansi;
}

ZKCharset ZKCharsetFromWindowsCharset(uint32_t number)
{
    for (const WindowsCharsetRow& row : kWindowsCharsets) {
        if (row.number == number)
            return row.charset;
    }
    return ZKCharset::Ansi;
}

uint8_t ZKCharsetToWindowsCharset(ZKCharset charset)
{
    for (const WindowsCharsetRow& row : kWindowsCharsets) {
        if (row.charset == charset)
            return row.number;
    }
    return 0;
}

ZKCharset ZKCharsetOfCodepoint(uint32_t codepoint)
{
    for (const BlockRow& block : kBlocks) {
        if (codepoint >= block.first && codepoint <= block.last)
            return block.charset;
    }
    return ZKCharset::Japanese;
}

std::u16string ZKCharsetDecodeChars(std::string_view bytes, ZKCharset charset)
{
    return charset == ZKCharset::UTF8 ? ZKCStringUTF8ToUTF16(bytes)
                                      : gZKServices->convertCharsetToUnicode(bytes, charset);
}

std::string ZKCharsetEncodeChars(std::u16string_view units, ZKCharset charset)
{
    return charset == ZKCharset::UTF8 ? ZKUTF16ToUTF8CString(units)
                                      : gZKServices->convertUnicodeToCharset(units, charset);
}

bool ZKCharsetToUnicode(ZKDataRef bytes, ZKCharset charset, ZKDataRef& units)
{
    std::u16string text = ZKCharsetDecodeChars(ZKDataGetChars(bytes), charset);
    return ZKDataCreateWithBytes(text.data(), text.size() * sizeof(char16_t), units);
}

bool ZKUnicodeToCharset(ZKDataRef units, ZKCharset charset, ZKDataRef& bytes)
{
    std::u16string aligned(ZKDataGetLength(units) / sizeof(char16_t), u'\0');
    ZKDataGetChars(units).copy(reinterpret_cast<char*>(aligned.data()), aligned.size() * sizeof(char16_t));
    std::string text = ZKCharsetEncodeChars(aligned, charset);
    return ZKDataCreateWithBytes(text.data(), text.size(), bytes);
}

std::u16string ZKCStringUTF8ToUTF16(std::string_view bytes)
{
    std::u16string units(bytes.size(), u'\0');
    units.resize(
        ZKUTF8Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), units.data(), units.size()));
    return units;
}

std::string ZKUTF16ToUTF8CString(std::u16string_view units)
{
    std::string bytes(ZKUTF8Encode(units.data(), units.size(), nullptr, 0), '\0');
    ZKUTF8Encode(units.data(), units.size(), reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    return bytes;
}

std::string ZKCStringUTF8ToNative(std::string_view bytes)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (bytes.starts_with(kByteOrderMark))
        bytes.remove_prefix(kByteOrderMark.size());
    ZKRef<ZKStringRef> text = ZKStringFromUTF8(bytes);
    return ZKStringToStdNative(text.getOr(kZKEmptyString));
}

std::string ZKCStringNativeToUTF8(std::string_view chars)
{
    ZKRef<ZKStringRef> text = ZKStringFromNative(chars);
    return ZKStringToStdUTF8(text.getOr(kZKEmptyString));
}

size_t ZKUnicodeToText(std::u16string_view units, std::string& native)
{
    native.clear();
    size_t consumed = 0;
    while (consumed < units.size()) {
        std::u16string_view cluster = firstCluster(units.substr(consumed));
        std::optional<ZKNativeChar> form = nativeFormOf(cluster);
        if (consumed > 0 && form.has_value() == native.empty())
            break;
        if (form)
            native += static_cast<char>(*form);
        consumed += cluster.size();
    }
    return consumed;
}

std::u16string ZKTextToUnicode(uint32_t codePage, std::string_view bytes)
{
    if (codePage == kZKCodePageNone)
        return {};
    if (codePage != kZKCodePageLatin1)
        return gZKServices->convertCodePageToUnicode(codePage, bytes);
    std::u16string units(bytes.size(), u'\0');
    std::transform(bytes.begin(), bytes.end(), units.begin(), [](char byte) { return static_cast<uint8_t>(byte); });
    return units;
}

uint32_t ZKKeyCodeToLower(uint32_t keyCode)
{
    // Key symbols name a Unicode character by adding this tag to it.
    constexpr uint32_t kUnicodeTag = 0x01000000;
    uint32_t character = keyCode & ~kUnicodeTag;
    return character < kZKAsciiLimit ? (keyCode & kUnicodeTag) | ZKCharToLower(static_cast<char>(character)) : keyCode;
}

bool ZKStringLineEndingsToCR(ZKStringRef string, ZKStringRef& result)
{
    ZKRef<ZKStringRef> copy;
    return ZKStringMutableCopy(string, copy.out()) &&
           ZKStringFindAndReplaceChar(copy, '\n', '\r', kZKStringOptionCompareExact) &&
           copy.consume(ZKStringCopyAndRelease, result);
}

bool ZKStringNormalizeLineEndings(ZKStringRef string, ZKStringRef& result)
{
    if (!ZKStringIsNative(string)) {
        std::u16string units = ZKStringToStdUTF16(string);
        normalizeLineEndings(units);
        return ZKStringCreateWithChars(units.data(), units.size(), result);
    }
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
    default:
        return kZKStringEncodingNative;
    }
}
