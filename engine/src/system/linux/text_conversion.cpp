// Legacy character sets and code pages, by ICU's converters.

#include "system/system_services.h"

#include "support/charsets.h"

#include <iconv.h>
#include <unicode/ucnv.h>

namespace {

// The classic Macintosh text encodings.
enum class Script : uint32_t {
    // The numbers matter: converterForCodePage() casts an offset within the code pages straight to
    // this type, so they cannot be renumbered freely.
    Roman = 0,
    Japanese = 1,
    TraditionalChinese = 2,
    Korean = 3,
    Arabic = 4,
    Hebrew = 5,
    Greek = 6,
    Cyrillic = 7,
    Thai = 21,
    SimplifiedChinese = 25,
    CentralEuropean = 29,
    Vietnamese = 30,
    Turkish = 35,
    Unicode = 126,
};

struct ScriptRow {
    Script script;
    const char* converter;
};

// Where ICU lacks a Macintosh encoding, the standard one with the same letters stands in.
constexpr ScriptRow kScripts[] = {
    {Script::Roman, "macintosh"},
    {Script::Japanese, "Shift_JIS"},
    {Script::TraditionalChinese, "Big5"},
    {Script::Korean, "EUC-KR"},
    {Script::Arabic, "ISO-8859-6"},
    {Script::Hebrew, "ISO-8859-8"},
    {Script::Greek, "x-mac-greek"},
    {Script::Cyrillic, "x-mac-cyrillic"},
    {Script::Thai, "TIS-620"},
    {Script::SimplifiedChinese, "GB2312"},
    {Script::CentralEuropean, "x-mac-ce"},
    {Script::Vietnamese, "windows-1258"},
    {Script::Turkish, "x-mac-turkish"},
    {Script::Unicode, "UTF16_PlatformEndian"},
};

// By ZKCharset.
constexpr Script kCharsetScripts[] = {
    Script::Roman,      Script::Roman,           Script::Japanese, Script::TraditionalChinese, Script::Korean,
    Script::Arabic,     Script::Hebrew,          Script::Cyrillic, Script::Cyrillic,           Script::Cyrillic,
    Script::Cyrillic,   Script::CentralEuropean, Script::Greek,    Script::SimplifiedChinese,  Script::Thai,
    Script::Vietnamese, Script::CentralEuropean, Script::Unicode,
};

struct CodePageRow {
    // The Windows number itself, without kZKCodePageWindowsBase.
    uint32_t number;
    const char* converter;
};

constexpr CodePageRow kCodePages[] = {
    {437, "cp437"},         {850, "cp850"},         {874, "windows-874"},   {932, "windows-31j"},
    {936, "windows-936"},   {949, "windows-949"},   {950, "windows-950"},   {1250, "windows-1250"},
    {1251, "windows-1251"}, {1252, "windows-1252"}, {1253, "windows-1253"}, {1254, "windows-1254"},
    {1255, "windows-1255"}, {1256, "windows-1256"}, {1257, "windows-1257"}, {1258, "windows-1258"},
};

constexpr uint32_t kJohabCodePage = 1361;

// Windows numbers the Macintosh encodings from here.
constexpr uint32_t kFirstMacCodePage = 10000;

// The script may be a cast of an arbitrary number that matches no row. The null returned then
// makes openConverter() yield no converter, and the conversion an empty text.
const char* converterFor(Script script)
{
    for (const ScriptRow& row : kScripts) {
        if (row.script == script)
            return row.converter;
    }
    return nullptr;
}

const char* converterFor(ZKCharset charset)
{
    auto index = static_cast<size_t>(charset);
    // A charset beyond the table is treated as Roman. Index 2, for example, gives Japanese and so
    // "Shift_JIS", while index 18 is past the end and gives "macintosh".
    return converterFor(index < std::size(kCharsetScripts) ? kCharsetScripts[index] : Script::Roman);
}

// Numbers below kZKCodePageWindowsBase are Macintosh scripts counted from kZKCodePageMacBase; the
// rest are Windows numbers. Of those, 1252 is found in the table, whereas 10007 is not and becomes
// script 7, Cyrillic.
const char* converterForCodePage(uint32_t codePage)
{
    if (codePage < kZKCodePageWindowsBase)
        return converterFor(static_cast<Script>(codePage - kZKCodePageMacBase));
    uint32_t number = codePage - kZKCodePageWindowsBase;
    for (const CodePageRow& row : kCodePages) {
        if (row.number == number)
            return row.converter;
    }
    // For an unlisted number below 10000 the unsigned subtraction wraps round: 1000 becomes
    // 4294958296, which is no script, so the result is null.
    return converterFor(static_cast<Script>(number - kFirstMacCodePage));
}

// ICU keeps the tables of the converters that it has opened, so opening one again is cheap.
using Converter = std::unique_ptr<UConverter, decltype(&ucnv_close)>;

Converter openConverter(const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    // ICU takes a null name to mean its default converter, so an unknown encoding must not reach
    // ucnv_open. When opening fails the pointer is null, and the deleter is not called.
    return {name ? ucnv_open(name, &status) : nullptr, ucnv_close};
}

std::u16string decode(const char* converterName, std::string_view bytes)
{
    Converter converter = openConverter(converterName);
    if (!converter || bytes.empty())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    // Two units are reserved for each byte. Should a converter need more, ICU reports an overflow,
    // which counts as a failure and leaves the text empty rather than cut short. Text that exactly
    // fills the buffer, with no room for a terminator, is only a warning and is kept.
    std::u16string units(2 * bytes.size(), u'\0');
    int32_t length = ucnv_toUChars(converter.get(), units.data(), units.size(), bytes.data(), bytes.size(), &status);
    units.resize(U_SUCCESS(status) ? length : 0);
    return units;
}

// ICU does not have this Korean code page, but the C library does. The text ends where it stops making sense.
std::u16string decodeJohab(std::string_view bytes)
{
    // Naming the byte order keeps iconv from writing a byte order mark at the start, and lets the
    // output go directly into char16_t units on a little-endian machine.
    iconv_t converter = iconv_open("UTF-16LE", "JOHAB");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return {};
    // One unit for each byte is enough, since a Johab character takes one or two bytes and becomes
    // a single unit.
    std::u16string units(bytes.size(), u'\0');
    char* input = const_cast<char*>(bytes.data());
    char* output = reinterpret_cast<char*>(units.data());
    size_t inputLeft = bytes.size();
    size_t outputLeft = units.size() * sizeof(char16_t);
    iconv(converter, &input, &inputLeft, &output, &outputLeft);
    iconv_close(converter);
    // iconv counts the room left in bytes, not units. Ten bytes holding five Korean characters
    // start with 20 bytes of room and leave 10, so 10 - 10 / 2 = 5 units remain.
    units.resize(units.size() - outputLeft / sizeof(char16_t));
    return units;
}

} // namespace

std::u16string ZKSystemServices::convertCharsetToUnicode(std::string_view bytes, ZKCharset charset)
{
    return decode(converterFor(charset), bytes);
}

std::u16string ZKSystemServices::convertCodePageToUnicode(uint32_t codePage, std::string_view bytes)
{
    // This has to come before the general lookup: 1361 is not in kCodePages, so
    // converterForCodePage() would return null and the text would come out empty.
    if (codePage == kZKCodePageWindowsBase + kJohabCodePage)
        return decodeJohab(bytes);
    return decode(converterForCodePage(codePage), bytes);
}

std::string ZKSystemServices::convertUnicodeToCharset(std::u16string_view units, ZKCharset charset)
{
    Converter converter = openConverter(converterFor(charset));
    if (!converter || units.empty())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    // Fallbacks let ICU use a mapping that does not convert back to the same character. What still
    // has no counterpart in the charset becomes a question mark.
    ucnv_setFallback(converter.get(), true);
    ucnv_setSubstString(converter.get(), u"?", 1, &status);
    // The macro allows for the longest output, with some units to spare: 5 units at up to 2 bytes
    // each reserve (5 + 10) * 2 = 30 bytes. The string is then cut to the length really written.
    std::string bytes(UCNV_GET_MAX_BYTES_FOR_STRING(units.size(), ucnv_getMaxCharSize(converter.get())), '\0');
    // ICU does nothing when handed a status that already holds a failure, so an error in setting
    // the substitute also ends in an empty result.
    int32_t length = ucnv_fromUChars(converter.get(), bytes.data(), bytes.size(), units.data(), units.size(), &status);
    bytes.resize(U_SUCCESS(status) ? length : 0);
    return bytes;
}
