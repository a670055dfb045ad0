// Styled text as nested arrays: a sequence of paragraphs, each with its style and a sequence of runs.
#include "foundation/array.h"
#include "foundation/name.h"
#include "foundation/number.h"
#include "foundation/string.h"
#include "support/text_bridge.h"
#include "text/formats/paragraph_walker.h"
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

// All keys go through here, so they are matched without regard to case throughout the result.
void store(ZKArrayRef array, ZKNameRef key, ZKValueRef value)
{
    ZKArrayStoreValue(array, ZKKeyCase::Insensitive, key, value);
}

// If the number cannot be created, the key is left out.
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

// Channels have 16 bits and the text form has 8, so the low byte is dropped: 65535 becomes 255 and
// 32768 becomes 128.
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

// Builds the result from the inside out as the walk reports events. A run is held back in m_run
// until the next run or the end of the paragraph, and a paragraph in m_paragraph until its end, so
// each is stored complete. In effective mode, attributes the text leaves unset are filled in from
// the defaults of the host; otherwise only its own are written.
class Writer final : public ZKFieldExportVisitor {
public:
    Writer(const ZKParagraphList& paragraphs, bool effective)
        : m_host(paragraphs.host()), m_defaults(m_host.textDefaults()), m_effective(effective)
    {}

    bool visit(ZKFieldExportEvent event, const ZKFieldExportRecord& record) override
    {
        switch (event) {
        case ZKFieldExportEvent::BeginParagraph:
            beginParagraph(record);
            return true;
        case ZKFieldExportEvent::NativeRun:
        case ZKFieldExportEvent::UnicodeRun:
            // The previous run has to be stored first, since beginRun replaces both m_run and
            // m_runText.
            storePendingRun();
            beginRun(record);
            return true;
        case ZKFieldExportEvent::LineBreak:
            // The break belongs to the text of the run before it. With no run waiting there is
            // nothing to add to, and that counts as success; a failed append returns false.
            return !m_runText || ZKStringAppendChar(m_runText, kZKVerticalTab);
        case ZKFieldExportEvent::EndParagraph:
            // No further run follows to push out the last one. It must be in m_runs before the
            // array goes into the paragraph. A paragraph without runs still gets an empty "runs"
            // array.
            storePendingRun();
            store(m_paragraph, ZKNAME("runs"), m_runs);
            // Incremented before use, so paragraphs are numbered from 1, as are the runs.
            ZKArrayStoreValueAtIndex(m_result, static_cast<int32_t>(++m_count), m_paragraph);
            return true;
        }
        return true;
    }

    // Moves the array out, so it can be taken only once, after the walk.
    ZKRef<ZKArrayRef> result() { return std::move(m_result); }

private:
    void beginParagraph(const ZKFieldExportRecord& record)
    {
        m_paragraph = newArray();
        const ZKParagraphStyle& style = record.paragraphStyle;
        if (record.hasParagraphStyle || m_effective)
            store(m_paragraph, ZKNAME("style"), paragraphStyle(style));
        // Metadata and the hidden flag stand beside "style", not inside it, and are written in
        // either mode only when set.
        if (style.metadata)
            store(m_paragraph, ZKNAME("metadata"), style.metadata);
        if (style.hidden)
            store(m_paragraph, ZKNAME("hidden"), kZKTrue);
        m_runs = newArray();
        // Run indexes start again in each paragraph.
        m_runCount = 0;
    }

    void beginRun(const ZKFieldExportRecord& record)
    {
        m_run = newArray();
        // The text is mutable because line breaks may still be appended to it.
        ZKStringCreateMutable(0, m_runText.out());
        if (m_runText)
            ZKStringAppendSubstring(m_runText, record.text, record.range.units());
        if (record.characterStyle.metadata)
            store(m_run, ZKNAME("metadata"), record.characterStyle.metadata);
        if (record.hasCharacterStyle || m_effective)
            store(m_run, ZKNAME("style"), characterStyle(record.characterStyle));
    }

    void storePendingRun()
    {
        // Nothing is waiting at the first run of a paragraph, or at the end of one that has no
        // runs.
        if (!m_run)
            return;
        ZKRef<ZKStringRef> text;
        // Stores a plain copy in place of the mutable string. If that string could not be created,
        // the run gets empty text.
        ZKStringCopy(m_runText ? m_runText.get() : kZKEmptyString, text.out());
        store(m_run, ZKNAME("text"), text);
        ZKArrayStoreValueAtIndex(m_runs, ++m_runCount, m_run);
        // Marks the run as stored. Otherwise the end of the paragraph and the next run would both
        // store it again.
        m_run.reset();
        m_runText.reset();
    }

    // Writes only the attributes that are set and needs no defaults here, unlike paragraphStyle.
    ZKRef<ZKArrayRef> characterStyle(const ZKCharacterStyle& style) const
    {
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
        // The sign is dropped, as only the size of the indent matters to a list.
        if (attrs.listIndent)
            storeInteger(array, ZKNAME("listIndent"), std::abs(*attrs.listIndent));
    }

    // In effective mode a missing value is replaced by the host default, or by 0 where the code
    // names none. Attributes without a default, such as the background colour and the list index,
    // are written only when set.
    ZKRef<ZKArrayRef> paragraphStyle(const ZKParagraphStyle& attrs) const
    {
        ZKRef<ZKArrayRef> array = newArray();
        const bool all = m_effective;
        if (forced(attrs.textAlign, all))
            storeText(array, ZKNAME("textAlign"), ZKTextAlignGetName(attrs.textAlign.value_or(m_defaults.align)));
        storeListAttrs(array, attrs);
        // A list indent takes the place of the first-line indent, so this key is left out beside
        // one, even in effective mode.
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
        // Like the other paragraph keys, written in effective mode even when there are none.
        if (attrs.tabStops || all)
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
        // The fallback is asked of the host directly and is not among the text defaults.
        if (forced(attrs.borderColor, all))
            storeColor(array, ZKNAME("borderColor"), attrs.borderColor.value_or(m_host.effectiveBorderColor()));
        if (forced(attrs.dontWrap, all))
            storeBoolean(array, ZKNAME("dontWrap"), attrs.dontWrap.value_or(m_defaults.dontWrap));
        if (forced(attrs.padding, all))
            storeInteger(array, ZKNAME("padding"), attrs.padding.value_or(0));
    }

    // Must stay ahead of m_defaults, which is initialised from it.
    const ZKTextHost& m_host;
    const ZKTextDefaults m_defaults;
    const bool m_effective;
    ZKRef<ZKArrayRef> m_result = newArray();
    uint32_t m_count = 0;
    ZKRef<ZKArrayRef> m_paragraph;
    ZKRef<ZKArrayRef> m_runs;
    int32_t m_runCount = 0;
    // The run is stored once the next event shows that no line break is to be added to its text.
    ZKRef<ZKArrayRef> m_run;
    ZKRef<ZKStringRef> m_runText;
};

} // namespace

ZKRef<ZKArrayRef> ZKExportStyledArray(const ZKParagraphList& paragraphs, ZKTextRange range, ZKAttributeValues values,
                                      ZKWrapMarks marks)
{
    const bool effective = values == ZKAttributeValues::Effective;
    uint32_t flags =
        kZKFieldExportParagraphs | kZKFieldExportRuns | kZKFieldExportParagraphStyles | kZKFieldExportCharacterStyles;
    if (effective)
        flags |= kZKFieldExportEffective;
    // Line events are requested only for this setting. They are what adds vertical tabs to the
    // text of a run.
    if (marks == ZKWrapMarks::VerticalTabs)
        flags |= kZKFieldExportLines;
    Writer writer(paragraphs, effective);
    // A walk that fails gives null, and the part built so far is dropped with the writer.
    if (!ZKWalkParagraphs(paragraphs, range, flags, writer))
        return nullptr;
    return writer.result();
}
