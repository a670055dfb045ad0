// Decoding the code pages of RTF: Mac Roman by the foundation, the others by ICU.
#include "text/formats/rtf_code_pages.h"

#include "foundation/ref.h"
#include "foundation/string.h"

#include <unicode/ucnv.h>

#include <memory>

namespace {

// Maps a font's character set to a code page and decodes bytes of that page to UTF-16. Mac Roman
// and the symbol page are handled here, before ICU is asked for a converter by name. Zero from the
// mapping and false from the decoding both mean "unknown", and leave the choice of a fallback to
// the caller.
struct CharsetPage {
    int32_t charset;
    int32_t codePage;
};

constexpr int32_t kDocumentCharset = 1;
constexpr int32_t kSymbolCharset = 2;
constexpr int32_t kSymbolCodePage = 42;

constexpr CharsetPage kCharsetPages[] = {
    {0, 1252},
    {kSymbolCharset, kSymbolCodePage},
    {77, kZKRtfCodePageMacRoman},
    {128, 932},
    {129, 949},
    {130, 1361},
    {134, 936},
    {136, 950},
    {161, 1253},
    {162, 1254},
    {163, 1258},
    {177, 1255},
    {178, 1256},
    {186, 1257},
    {204, 1251},
    {222, 874},
    {238, 1250},
    {254, 437},
};

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

bool decodeMacRoman(std::string_view bytes, std::u16string& units)
{
    ZKRef<ZKStringRef> text;
    if (!ZKStringCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                                 kZKStringEncodingMacRoman, text.out()))
        return false;
    const uint32_t length = ZKStringGetLength(text);
    units.resize(length);
    ZKStringGetChars(text, {0, length}, reinterpret_cast<ZKUniChar*>(units.data()));
    return true;
}

// Symbol fonts keep their byte values, which the font itself maps to glyphs.
void decodeSymbol(std::string_view bytes, std::u16string& units)
{
    units.clear();
    // The cast keeps a byte such as 0xB7 as U+00B7; a signed char would widen to 0xFFB7.
    for (char byte : bytes)
        units.push_back(static_cast<uint8_t>(byte));
}

} // namespace

int32_t ZKRtfCodePageOfCharset(int32_t charset, int32_t documentCodePage)
{
    // Tested before the table because it names no fixed page: the answer depends on the document.
    if (charset == kDocumentCharset)
        return documentCodePage;
    for (const CharsetPage& entry : kCharsetPages)
        if (entry.charset == charset)
            return entry.codePage;
    return 0;
}

bool ZKRtfDecode(std::string_view bytes, int32_t codePage, std::u16string& units)
{
    if (codePage == kZKRtfCodePageMacRoman)
        return decodeMacRoman(bytes, units);
    if (codePage == kSymbolCodePage) {
        decodeSymbol(bytes, units);
        return true;
    }
    UErrorCode status = U_ZERO_ERROR;
    // Code page 1252 is opened as "cp1252". A name ICU does not know sets a failure status.
    const std::string name = "cp" + std::to_string(codePage);
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(name.c_str(), &status));
    if (U_FAILURE(status))
        return false;
    // Room for two units for each byte, and one for the terminator that ICU writes.
    units.resize(bytes.size() * 2 + 1);
    const int32_t length =
        ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(units.data()), static_cast<int32_t>(units.size()),
                      bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status))
        return false;
    // The returned length leaves out the terminator, so this cuts it off with the unused room.
    units.resize(static_cast<size_t>(length));
    return true;
}
