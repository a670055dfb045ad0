// Reads arbitrary bytes as RTF, as HTML and as the paragraph records of a stack file. Nothing may crash, leak or hang,
// and whatever loads must keep its blocks tiling its text.
#include "foundation/data.h"
#include "foundation/string.h"
#include "object/record_tag.h"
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

void readRtf(std::string_view bytes)
{
    ZKRef<ZKStringRef> text;
    if (!ZKStringCreateWithBytes(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                                 kZKStringEncodingNative, text.out()))
        return;
    checkTiling(ZKRtfToParagraphs(text));
}

void readRecords(std::string_view bytes, uint32_t version)
{
    ZKMemoryHandle stream(bytes);
    ZKParagraphList paragraphs;
    if (paragraphs.load(stream, version) == ZKIOStatus::Normal)
        checkTiling(paragraphs);
}

// Both as bytes and, where they decode, as a Unicode string; what loads must also write out again.
void readHtml(std::string_view bytes)
{
    ZKRef<ZKDataRef> data;
    if (!ZKDataCreateWithBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), data.out()))
        return;
    const ZKParagraphList paragraphs = ZKImportHtmlText(reinterpret_cast<ZKValueRef>(data.get()));
    checkTiling(paragraphs);
    if (!ZKExportHtmlText(paragraphs))
        abort();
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
