// Styled text to and from plain text: one paragraph for each line, and list paragraphs led by their labels.
#include "foundation/string.h"
#include "text/formats/paragraph_walker.h"
#include "text/formats/text_export.h"
#include "text/formats/text_import.h"
#include "text/list_label.h"
#include "text/paragraph_list.h"

namespace {

// Builds plain text from the events of the paragraph walk, and cuts plain text into paragraphs.
// Each export picks its walk flags, and the writer appends runs, labels, tabs and line feeds to
// one mutable string as the events arrive. The begin event sets the list depth that later line
// breaks of the same paragraph indent by. A failed append of text or a line feed stops the walk,
// and the caller then gets null instead of part of the text.
class TextWriter final : public ZKFieldExportVisitor {
public:
    explicit TextWriter(ZKStringRef text) : m_text(text) {}

    bool visit(ZKFieldExportEvent event, const ZKFieldExportRecord& record) override
    {
        switch (event) {
        case ZKFieldExportEvent::BeginParagraph:
            m_depth = record.paragraphStyle.isList() ? record.paragraphStyle.listDepth : 0;
            // A paragraph that the range enters in its middle is copied without its label.
            if (m_depth > 0 && record.range.start == 0)
                appendLabel(record);
            return true;
        case ZKFieldExportEvent::EndParagraph:
            // Line feeds stand between paragraphs, not after the last one, so exporting one
            // paragraph adds none.
            return record.lastParagraph || ZKStringAppendChar(m_text, '\n');
        case ZKFieldExportEvent::LineBreak:
            return appendLineBreak(m_depth);
        case ZKFieldExportEvent::NativeRun:
        case ZKFieldExportEvent::UnicodeRun:
            return ZKStringAppendSubstring(m_text, record.text, record.range.units());
        }
        return true;
    }

private:
    void appendLabel(const ZKFieldExportRecord& record)
    {
        const ZKParagraphStyle& style = record.paragraphStyle;
        // Depth 1 gets no leading tab. At depth 2 the line is a tab, the label and a tab, so the
        // text follows two tabs; a soft break at that depth writes two tabs as well, which indents
        // the next line alike. A list style that is neither numbered nor a bullet gets the tabs
        // alone.
        for (uint8_t depth = 1; depth < style.listDepth; depth++)
            ZKStringAppendChar(m_text, '\t');
        if (ZKListStyleIsNumbered(style.listStyle)) {
            const std::string label = ZKFormatListLabel(style.listStyle, static_cast<uint32_t>(record.listNumber));
            ZKStringAppendNativeChars(m_text, reinterpret_cast<const ZKNativeChar*>(label.data()),
                                      static_cast<uint32_t>(label.size()));
        } else if (ZKListStyleIsBullet(style.listStyle)) {
            ZKStringAppendChar(m_text, ZKListStyleGetBulletChar(style.listStyle));
        }
        ZKStringAppendChar(m_text, '\t');
    }

    bool appendLineBreak(uint8_t tabs)
    {
        if (!ZKStringAppendChar(m_text, '\n'))
            return false;
        for (uint8_t tab = 0; tab < tabs; tab++)
            ZKStringAppendChar(m_text, '\t');
        return true;
    }

    ZKStringRef m_text;
    uint8_t m_depth = 0;
};

ZKRef<ZKStringRef> exportText(const ZKParagraphList& paragraphs, ZKTextRange range, uint32_t flags)
{
    ZKRef<ZKStringRef> text;
    if (!ZKStringCreateMutable(0, text.out()))
        return nullptr;
    TextWriter writer(text);
    if (!ZKWalkParagraphs(paragraphs, range, flags, writer))
        return nullptr;
    return text;
}

// The label needs the paragraph style for its kind and depth, and the list number for its count.
// Character styles are left out, so the text comes in one run for each paragraph or line.
constexpr uint32_t kLabelledTextFlags =
    kZKFieldExportParagraphs | kZKFieldExportRuns | kZKFieldExportListNumbers | kZKFieldExportParagraphStyles;

} // namespace

ZKRef<ZKStringRef> ZKExportTextWithListLabels(const ZKParagraphList& paragraphs, ZKTextRange range)
{
    return exportText(paragraphs, range, kLabelledTextFlags);
}

ZKRef<ZKStringRef> ZKExportFormattedText(const ZKParagraphList& paragraphs, ZKTextRange range)
{
    return exportText(paragraphs, range, kLabelledTextFlags | kZKFieldExportLines);
}

ZKParagraphList ZKTextToParagraphs(ZKStringRef text)
{
    ZKParagraphList paragraphs;
    const uint32_t length = text ? ZKStringGetLength(text) : 0;
    uint32_t lineStart = 0;
    // The loop runs one step past the last character so that the end closes a line too. "ab", a
    // line feed and "c" give the pieces 0 to 2 and 3 to 4; a text that ends in a line feed gives a
    // last empty paragraph, and a null or empty text gives one.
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
