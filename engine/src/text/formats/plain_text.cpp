// Styled text to and from plain text: one paragraph for each line, and list paragraphs led by their labels.
#include "foundation/string.h"
#include "text/formats/text_export.h"
#include "text/formats/text_import.h"
#include "text/layout/paragraph_layout.h"
#include "text/list_label.h"

#include <algorithm>

namespace {

void appendListLabel(ZKStringRef text, const ZKParagraph& paragraph, ZKListCounter& counter)
{
    const ZKParagraphStyle& attrs = paragraph.attrs();
    for (uint8_t depth = 1; depth < attrs.listDepth; depth++)
        ZKStringAppendChar(text, '\t');
    const uint32_t number = counter.computeListNumber(paragraph);
    if (ZKListStyleIsNumbered(attrs.listStyle)) {
        const std::string label = ZKFormatListLabel(attrs.listStyle, number);
        ZKStringAppendNativeChars(text, reinterpret_cast<const ZKNativeChar*>(label.data()),
                                  static_cast<uint32_t>(label.size()));
    } else if (ZKListStyleIsBullet(attrs.listStyle)) {
        ZKStringAppendChar(text, ZKListStyleGetBulletChar(attrs.listStyle));
    }
    ZKStringAppendChar(text, '\t');
}

} // namespace

ZKRef<ZKStringRef> ZKExportTextWithListLabels(const ZKParagraphList& paragraphs, ZKTextRange range)
{
    const int32_t end = std::clamp(range.end, 0, paragraphs.length());
    range = {std::clamp(range.start, 0, end), end};
    ZKRef<ZKStringRef> text;
    if (!ZKStringCreateMutable(static_cast<uint32_t>(range.length()), text.out()))
        return nullptr;
    ZKListCounter counter;
    ZKTextPosition position = paragraphs.findParagraphAt(range.start);
    int32_t start = range.start - position.index;
    while (position.paragraph) {
        const ZKParagraph& paragraph = *position.paragraph;
        // A paragraph that the range enters in its middle is copied without its label.
        if (position.index == 0 && paragraph.attrs().isList())
            appendListLabel(text, paragraph, counter);
        const int32_t stop = std::min(paragraph.length(), range.end - start);
        if (!ZKStringAppendSubstring(text, paragraph.text(), ZKTextRange{position.index, stop}.units()))
            return nullptr;
        if (range.end <= start + paragraph.length())
            break;
        ZKStringAppendChar(text, '\n');
        start += paragraph.length() + 1;
        position = {paragraph.next(), 0};
    }
    return text;
}

ZKParagraphList ZKTextToParagraphs(ZKStringRef text)
{
    ZKParagraphList paragraphs;
    const uint32_t length = text ? ZKStringGetLength(text) : 0;
    uint32_t lineStart = 0;
    for (uint32_t index = 0; index <= length; index++) {
        if (index < length && ZKStringGetCharAtIndex(text, index) != '\n')
            continue;
        ZKRef<ZKStringRef> line;
        if (!ZKStringCopySubstring(text ? text : kZKEmptyString, {lineStart, index - lineStart}, line.out()))
            line.assign(kZKEmptyString);
        paragraphs.append(std::make_unique<ZKParagraph>(line));
        lineStart = index + 1;
    }
    return paragraphs;
}

ZKRef<ZKStringRef> ZKExportFormattedText(const ZKParagraphList& paragraphs, ZKTextRange range)
{
    const int32_t end = std::clamp(range.end, 0, paragraphs.length());
    range = {std::clamp(range.start, 0, end), end};
    ZKRef<ZKStringRef> text;
    if (!ZKStringCreateMutable(static_cast<uint32_t>(range.length()), text.out()))
        return nullptr;
    ZKTextPosition position = paragraphs.findParagraphAt(range.start);
    int32_t start = range.start - position.index;
    while (position.paragraph) {
        const ZKParagraph& paragraph = *position.paragraph;
        if (position.index == 0 && paragraph.attrs().isList()) {
            for (uint8_t depth = 0; depth < paragraph.attrs().listDepth; depth++)
                ZKStringAppendChar(text, '\t');
        }
        const int32_t stop = std::min(paragraph.length(), range.end - start);
        // Only an open list has lines; where one of them wraps, a line feed takes the place of the soft break.
        int32_t from = position.index;
        if (paragraphs.isOpen()) {
            for (const ZKLine& line : paragraph.layout().lines()) {
                if (line.range.end <= from || line.range.end >= stop)
                    continue;
                ZKStringAppendSubstring(text, paragraph.text(), ZKTextRange{from, line.range.end}.units());
                ZKStringAppendChar(text, '\n');
                from = line.range.end;
            }
        }
        if (!ZKStringAppendSubstring(text, paragraph.text(), ZKTextRange{from, stop}.units()))
            return nullptr;
        if (range.end <= start + paragraph.length())
            break;
        ZKStringAppendChar(text, '\n');
        start += paragraph.length() + 1;
        position = {paragraph.next(), 0};
    }
    return text;
}
