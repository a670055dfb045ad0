// Conversions of pickled styled text, through the paragraphs that it holds.
#include "desktop/styled_text_pickles.h"

#include "foundation/data.h"
#include "foundation/string.h"
#include "text/formats/text_export.h"
#include "text/formats/text_import.h"
#include "text/styled_text.h"

namespace {

// Every conversion into a pickle ends here, so input that yields no paragraphs gives null and not
// a pickle of nothing. The list is taken by value so that it can be moved on.
ZKRef<ZKDataRef> pickleOrNull(ZKParagraphList paragraphs)
{
    if (paragraphs.empty())
        return nullptr;
    return ZKStyledTextPickle(std::move(paragraphs));
}

// RTF is ASCII with escapes, so its bytes are its characters.
ZKRef<ZKStringRef> bytesAsText(ZKDataRef data)
{
    // Null data and a failed conversion both end as null, which lets the caller make a single
    // test.
    ZKRef<ZKStringRef> text;
    if (!data || !ZKStringCreateWithDataAsLatin1(data, text.out()))
        return nullptr;
    return text;
}

} // namespace

ZKRef<ZKDataRef> ZKStyledTextPickleFromText(ZKStringRef text)
{
    return pickleOrNull(ZKTextToParagraphs(text));
}

ZKRef<ZKDataRef> ZKStyledTextPickleFromArray(ZKArrayRef array)
{
    return pickleOrNull(ZKStyledArrayToParagraphs(reinterpret_cast<ZKValueRef>(array)));
}

ZKRef<ZKDataRef> ZKStyledTextPickleFromHTML(ZKDataRef html)
{
    // Null is caught here, before the importer sees it.
    return html ? pickleOrNull(ZKImportHtmlText(reinterpret_cast<ZKValueRef>(html))) : nullptr;
}

ZKRef<ZKDataRef> ZKStyledTextPickleFromRTF(ZKDataRef rtf)
{
    ZKRef<ZKStringRef> text = bytesAsText(rtf);
    return text ? pickleOrNull(ZKRtfToParagraphs(text)) : nullptr;
}

ZKRef<ZKStringRef> ZKStyledTextPickleToText(ZKDataRef pickle)
{
    const ZKParagraphList paragraphs = ZKStyledTextUnpickle(pickle);
    // Null stands for a pickle without paragraphs, as in the other conversions out of a pickle.
    return paragraphs.empty() ? nullptr : ZKExportTextWithListLabels(paragraphs);
}

ZKRef<ZKArrayRef> ZKStyledTextPickleToArray(ZKDataRef pickle)
{
    const ZKParagraphList paragraphs = ZKStyledTextUnpickle(pickle);
    return paragraphs.empty() ? nullptr : ZKExportStyledArray(paragraphs);
}

ZKRef<ZKDataRef> ZKStyledTextPickleToHTML(ZKDataRef pickle)
{
    const ZKParagraphList paragraphs = ZKStyledTextUnpickle(pickle);
    return paragraphs.empty() ? nullptr : ZKExportHtmlText(paragraphs);
}

// The exporter yields a string, so a second step encodes it into bytes. Null comes back when there
// are no paragraphs, when the export gives nothing or when the encoding fails.
ZKRef<ZKDataRef> ZKStyledTextPickleToRTF(ZKDataRef pickle)
{
    const ZKParagraphList paragraphs = ZKStyledTextUnpickle(pickle);
    if (paragraphs.empty())
        return nullptr;
    ZKRef<ZKStringRef> rtf = ZKExportRtfText(paragraphs);
    ZKRef<ZKDataRef> data;
    if (!rtf || !ZKStringEncode(rtf, kZKStringEncodingNative, data.out()))
        return nullptr;
    return data;
}
