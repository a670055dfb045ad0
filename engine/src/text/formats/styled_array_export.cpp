// Styled text as nested arrays: a sequence of paragraphs, each with its style and a sequence of runs.
#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "support/text_bridge.h"
#include "support/unavailable.h"
#include "text/formats/text_export.h"
#include "text/list_label.h"
#include "text/paragraph_list.h"

#include <algorithm>
#include <string>

namespace {

ZKRef<ZKArrayRef> newArray()
{
    ZKRef<ZKArrayRef> array;
    ZKArrayCreateMutable(array.out());
    return array;
}

void store(ZKArrayRef array, ZKNameRef key, ZKValueRef value)
{
    ZKArrayStoreValue(array, false, key, value);
}

void storeInteger(ZKArrayRef array, ZKNameRef key, int32_t value)
{
    ZKRef<ZKNumberRef> number;
    if (ZKNumberCreateWithInteger(value, number.out()))
        store(array, key, number);
}

void storeText(ZKArrayRef array, ZKNameRef key, const std::string& text)
{
    store(array, key, ZKStringFromUTF8(text));
}

void storeColor(ZKArrayRef array, ZKNameRef key, ZKColor color)
{
    storeText(array, key,
              std::to_string(color.red >> 8) + ',' + std::to_string(color.green >> 8) + ',' +
                  std::to_string(color.blue >> 8));
}

void storeBoolean(ZKArrayRef array, ZKNameRef key, bool value)
{
    store(array, key, ZKBooleanFromBool(value));
}

// Whether to write an attribute: always in effective mode, otherwise when the paragraph or block sets it.
template <typename Value>
bool forced(const std::optional<Value>& own, bool effective)
{
    return effective || own.has_value();
}

class Writer {
public:
    Writer(const ZKParagraphList& paragraphs, bool effective)
        : m_host(paragraphs.host()), m_defaults(m_host.textDefaults()), m_effective(effective)
    {}

    ZKRef<ZKArrayRef> write(const ZKParagraphList& paragraphs, ZKTextRange range)
    {
        ZKTextPosition position = paragraphs.findParagraphAt(range.start);
        int32_t start = range.start - position.index;
        // An empty range over a paragraph without attributes gives nothing at all.
        if (range.isEmpty() && position.paragraph && !position.paragraph->hasAttrs())
            return std::move(m_result);
        while (position.paragraph) {
            const int32_t stop = std::min(position.paragraph->length(), range.end - start);
            writeParagraph(*position.paragraph, {position.index, stop});
            if (range.end <= start + position.paragraph->length())
                break;
            start += position.paragraph->length() + 1;
            position = {position.paragraph->next(), 0};
        }
        return std::move(m_result);
    }

private:
    void writeParagraph(const ZKParagraph& paragraph, ZKTextRange range)
    {
        ZKRef<ZKArrayRef> array = newArray();
        if (paragraph.hasAttrs() || m_effective)
            store(array, ZKNAME("style"), paragraphStyle(paragraph.attrs()));
        if (paragraph.attrs().metadata)
            store(array, ZKNAME("metadata"), paragraph.attrs().metadata);
        if (paragraph.isHidden())
            store(array, ZKNAME("hidden"), kZKTrue);
        store(array, ZKNAME("runs"), runs(paragraph, range));
        ZKArrayStoreValueAtIndex(m_result, static_cast<int32_t>(++m_count), array);
    }

    ZKRef<ZKArrayRef> runs(const ZKParagraph& paragraph, ZKTextRange range)
    {
        ZKRef<ZKArrayRef> runs = newArray();
        int32_t count = 0;
        const std::span<const ZKBlock> blocks = paragraph.blocksOfRange(range);
        for (size_t first = 0; first < blocks.size();) {
            size_t end = first + 1;
            while (end < blocks.size() && sameRun(blocks[first], blocks[end]))
                end++;
            const ZKTextRange cut = {std::max(blocks[first].getStart(), range.start),
                                     std::min(blocks[end - 1].getEnd(), range.end)};
            if (!cut.isEmpty())
                ZKArrayStoreValueAtIndex(runs, ++count, run(paragraph, blocks[first], cut));
            first = end;
        }
        return runs;
    }

    bool sameRun(const ZKBlock& first, const ZKBlock& other) const
    {
        if (other.isEmpty() || first.isEmpty())
            return true;
        if (m_effective)
            return !first.style().imageSource && !other.style().imageSource &&
                   effectiveStyle(first.style()) == effectiveStyle(other.style());
        return first.sameStyleAs(other, true);
    }

    ZKCharacterStyle effectiveStyle(ZKCharacterStyle style) const
    {
        const ZKTextFont font = style.getFontAttributes(m_host.effectiveTextFont());
        if (!style.foreColor)
            style.foreColor = m_host.effectiveTextColor();
        if (!style.textFont)
            style.textFont.assign(font.name);
        style.textSize = font.size;
        style.textStyle = font.style;
        return style;
    }

    ZKRef<ZKArrayRef> run(const ZKParagraph& paragraph, const ZKBlock& block, ZKTextRange range)
    {
        ZKRef<ZKArrayRef> array = newArray();
        ZKRef<ZKStringRef> text;
        ZKStringCopySubstring(paragraph.text(), range.units(), text.out());
        store(array, ZKNAME("text"), text);
        if (block.style().metadata)
            store(array, ZKNAME("metadata"), block.style().metadata);
        if (block.hasAttrs() || m_effective)
            store(array, ZKNAME("style"), characterStyle(block.style()));
        return array;
    }

    ZKRef<ZKArrayRef> characterStyle(const ZKCharacterStyle& own) const
    {
        const ZKCharacterStyle style = m_effective ? effectiveStyle(own) : own;
        ZKRef<ZKArrayRef> array = newArray();
        if (style.foreColor)
            storeColor(array, ZKNAME("textColor"), *style.foreColor);
        if (style.backColor)
            storeColor(array, ZKNAME("backgroundColor"), *style.backColor);
        if (style.linkText)
            store(array, ZKNAME("linkText"), style.linkText);
        if (style.imageSource)
            store(array, ZKNAME("imageSource"), style.imageSource);
        if (style.textFont)
            store(array, ZKNAME("textFont"), ZKNameGetString(style.textFont));
        if (style.textStyle)
            store(array, ZKNAME("textStyle"), ZKTextStyleFormat(*style.textStyle));
        if (style.textSize)
            storeInteger(array, ZKNAME("textSize"), *style.textSize);
        if (style.textShift)
            storeInteger(array, ZKNAME("textShift"), *style.textShift);
        return array;
    }

    void storeListAttrs(ZKArrayRef array, const ZKParagraphStyle& attrs) const
    {
        if (!attrs.isList())
            return;
        storeText(array, ZKNAME("listStyle"), ZKListStyleGetName(attrs.listStyle));
        storeInteger(array, ZKNAME("listDepth"), attrs.listDepth);
        if (attrs.listIndent)
            storeInteger(array, ZKNAME("listIndent"), std::abs(*attrs.listIndent));
    }

    ZKRef<ZKArrayRef> paragraphStyle(const ZKParagraphStyle& attrs) const
    {
        ZKRef<ZKArrayRef> array = newArray();
        const bool all = m_effective;
        if (forced(attrs.textAlign, all))
            storeText(array, ZKNAME("textAlign"), ZKTextAlignGetName(attrs.textAlign.value_or(m_defaults.align)));
        storeListAttrs(array, attrs);
        if (!attrs.listIndent && forced(attrs.firstIndent, all))
            storeInteger(array, ZKNAME("firstIndent"), attrs.firstIndent.value_or(m_defaults.firstIndent));
        if (forced(attrs.leftIndent, all))
            storeInteger(array, ZKNAME("leftIndent"), attrs.leftIndent.value_or(0));
        if (attrs.listIndex)
            storeInteger(array, ZKNAME("listIndex"), *attrs.listIndex);
        if (forced(attrs.rightIndent, all))
            storeInteger(array, ZKNAME("rightIndent"), attrs.rightIndent.value_or(0));
        if (forced(attrs.spaceAbove, all))
            storeInteger(array, ZKNAME("spaceAbove"), attrs.spaceAbove.value_or(0));
        if (forced(attrs.spaceBelow, all))
            storeInteger(array, ZKNAME("spaceBelow"), attrs.spaceBelow.value_or(0));
        if (attrs.tabStops || (all && !m_defaults.tabStops.empty()))
            store(array, ZKNAME("tabStops"),
                  ZKFormatTabStops(ZKTabListForm::Stops,
                                   attrs.tabStops ? std::span<const uint16_t>(*attrs.tabStops) : m_defaults.tabStops));
        if (attrs.backgroundColor)
            storeColor(array, ZKNAME("backgroundColor"), *attrs.backgroundColor);
        storeBoxAttrs(array, attrs);
        return array;
    }

    void storeBoxAttrs(ZKArrayRef array, const ZKParagraphStyle& attrs) const
    {
        const bool all = m_effective;
        if (forced(attrs.borderWidth, all))
            storeInteger(array, ZKNAME("borderWidth"), attrs.borderWidth.value_or(0));
        if (forced(attrs.hGrid, all))
            storeBoolean(array, ZKNAME("hGrid"), attrs.hGrid.value_or(m_defaults.hGrid));
        if (forced(attrs.vGrid, all))
            storeBoolean(array, ZKNAME("vGrid"), attrs.vGrid.value_or(m_defaults.vGrid));
        if (forced(attrs.borderColor, all))
            storeColor(array, ZKNAME("borderColor"), attrs.borderColor.value_or(m_host.effectiveBorderColor()));
        if (forced(attrs.dontWrap, all))
            storeBoolean(array, ZKNAME("dontWrap"), attrs.dontWrap.value_or(m_defaults.dontWrap));
        if (forced(attrs.padding, all))
            storeInteger(array, ZKNAME("padding"), attrs.padding.value_or(0));
    }

    const ZKTextHost& m_host;
    const ZKTextDefaults m_defaults;
    const bool m_effective;
    ZKRef<ZKArrayRef> m_result = newArray();
    uint32_t m_count = 0;
};

} // namespace

ZKRef<ZKArrayRef> ZKExportStyledArray(const ZKParagraphList& paragraphs, ZKTextRange range, bool effective,
                                      bool formatted)
{
    // Where an open text wraps is known only from its lines.
    if (formatted && paragraphs.isOpen()) {
        ZKUnavailable("text layout");
        return nullptr;
    }
    const int32_t end = std::clamp(range.end, 0, paragraphs.length());
    range = {std::clamp(range.start, 0, end), end};
    return Writer(paragraphs, effective).write(paragraphs, range);
}
