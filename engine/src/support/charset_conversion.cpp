// Legacy character sets, by ICU's converters.
#include "support/charset_conversion.h"

#include "support/charsets.h"

#include <unicode/ucnv.h>

namespace {

// The classic Macintosh text encodings.
enum class Script : uint32_t {
    // These numbers don't index kScripts, whose rows are found by comparison, so the gaps between
    // them do no harm.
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

const char* converterFor(Script script)
{
    for (const ScriptRow& row : kScripts) {
        if (row.script == script)
            return row.converter;
    }
    return nullptr;
}

// kCharsetScripts is read by position, so its order must follow the values of ZKCharset. It has 18
// entries, for 0 to 17; a higher value, such as ZKCharset::UTF8 at 18, falls back to Roman, which
// is why callers handle UTF-8 before coming here.
const char* converterFor(ZKCharset charset)
{
    auto index = static_cast<size_t>(charset);
    return converterFor(index < std::size(kCharsetScripts) ? kCharsetScripts[index] : Script::Roman);
}

// ICU keeps the tables of the converters that it has opened, so opening one again is cheap.
using Converter = std::unique_ptr<UConverter, decltype(&ucnv_close)>;

Converter openConverter(const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    // ICU takes a null name to mean its default converter, so null must not reach ucnv_open. A
    // failed opening also gives null, which callers test instead of a status; unique_ptr doesn't
    // call ucnv_close on null.
    return {name ? ucnv_open(name, &status) : nullptr, ucnv_close};
}

std::u16string decode(const char* converterName, std::string_view bytes)
{
    Converter converter = openConverter(converterName);
    if (!converter || bytes.empty())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    // Room for two units per byte: 10 bytes get 20 units. Should a converter need more, ICU
    // reports an overflow and the result is empty.
    std::u16string units(2 * bytes.size(), u'\0');
    int32_t length = ucnv_toUChars(converter.get(), units.data(), units.size(), bytes.data(), bytes.size(), &status);
    // A result that exactly fills the buffer brings a warning about the missing terminator, and
    // U_SUCCESS accepts warnings. After an error nothing partial is returned.
    units.resize(U_SUCCESS(status) ? length : 0);
    return units;
}

} // namespace

std::u16string ZKCharsetConvertToUnicode(std::string_view bytes, ZKCharset charset)
{
    return decode(converterFor(charset), bytes);
}

std::string ZKCharsetConvertFromUnicode(std::u16string_view units, ZKCharset charset)
{
    Converter converter = openConverter(converterFor(charset));
    if (!converter || units.empty())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    // Fallbacks let ICU use its one-way approximate mappings before it resorts to the substitute.
    ucnv_setFallback(converter.get(), true);
    // Must precede the conversion, since it replaces the converter's own substitute character. If
    // it fails, `status` carries the error into ucnv_fromUChars, which then does nothing, and the
    // result is empty.
    ucnv_setSubstString(converter.get(), u"?", 1, &status);
    // The macro allows for ten characters more than the text has, at the largest size of the set:
    // 5 units at 2 bytes each reserve 30 bytes. The string is cut to the real length afterwards.
    std::string bytes(UCNV_GET_MAX_BYTES_FOR_STRING(units.size(), ucnv_getMaxCharSize(converter.get())), '\0');
    int32_t length = ucnv_fromUChars(converter.get(), bytes.data(), bytes.size(), units.data(), units.size(), &status);
    bytes.resize(U_SUCCESS(status) ? length : 0);
    return bytes;
}
