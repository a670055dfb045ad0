// Reads arbitrary bytes as RTF, as HTML and as the paragraph records of a stack file. Nothing may crash, leak or hang,
// whatever loads must keep its blocks tiling its text, and every export must take it, whole or in part.
#include "foundation/data.h"
#include "foundation/string.h"
#include "support/record_tag.h"
#include "system/memory_handle.h"
#include "text/formats/text_export.h"
#include "text/formats/text_import.h"

#include <cstdlib>

namespace {

void checkTiling(const ZKParagraphList& paragraphs)
{
    for (const ZKParagraph& paragraph : paragraphs) {
        int32_t end = 0;
        for (const ZKBlock& block : paragraph.blocks()) {
            if (block.getStart() != end || block.getEnd() < block.getStart())
                abort();
            end = block.getEnd();
        }
        if (end != paragraph.length())
            abort();
    }
}

void exportEveryForm(const ZKParagraphList& paragraphs, ZKTextRange range)
{
    if (!ZKExportTextWithListLabels(paragraphs, range) || !ZKExportFormattedText(paragraphs, range) ||
        !ZKExportHtmlText(paragraphs, range,
                          range.start % 2 == 0 ? ZKAttributeValues::Effective : ZKAttributeValues::Own) ||
        !ZKExportRtfText(paragraphs, range) ||
        !ZKExportStyledArray(paragraphs, range,
                             range.start % 2 == 1 ? ZKAttributeValues::Effective : ZKAttributeValues::Own))
        abort();
}

// The whole text, and a range that begins and ends inside it.
void exportAll(const ZKParagraphList& paragraphs)
{
    checkTiling(paragraphs);
    exportEveryForm(paragraphs, kZKWholeText);
    const int32_t length = paragraphs.length();
    exportEveryForm(paragraphs, {length / 3, length - length / 3});
}

void readRtf(std::string_view bytes)
{
    ZKRef<ZKStringRef> text;
    if (!ZKStringCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                                 kZKStringEncodingNative, text.out()))
        return;
    exportAll(ZKRtfToParagraphs(text));
}

void readRecords(std::string_view bytes, uint32_t version)
{
    ZKMemoryHandle stream(bytes);
    ZKParagraphList paragraphs;
    if (paragraphs.load(stream, version) == ZKIOStatus::Normal)
        exportAll(paragraphs);
}

// Both as bytes and, where they decode, as a Unicode string; what loads must also write out again.
void readHtml(std::string_view bytes)
{
    ZKRef<ZKDataRef> data;
    if (!ZKDataCreateWithBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), data.out()))
        return;
    const ZKParagraphList paragraphs = ZKImportHtmlText(reinterpret_cast<ZKValueRef>(data.get()));
    exportAll(paragraphs);
    ZKRef<ZKStringRef> text;
    if (ZKStringCreateWithUTF8(bytes, text.out()))
        checkTiling(ZKImportHtmlText(reinterpret_cast<ZKValueRef>(text.get())));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    [[maybe_unused]] static const bool initialized = ZKInitialize();
    if (size == 0)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        readRtf(bytes);
        break;
    case 1:
        readRecords(bytes, kZKFileVersionCurrent);
        break;
    case 2:
        readHtml(bytes);
        break;
    default:
        readRecords(bytes, kZKFileVersionBinaryHeader);
        break;
    }
    return 0;
}
