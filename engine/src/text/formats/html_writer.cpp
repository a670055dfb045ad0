// Styled text as the HTML-like form that the reader takes back. Tags open and close only where the styles of the
// runs change, and the tags of one run nest in a fixed order.
#include "foundation/data.h"
#include "foundation/name.h"
#include "support/text_bridge.h"
#include "text/formats/html_entities.h"
#include "text/formats/paragraph_walker.h"
#include "text/formats/text_export.h"
#include "text/list_label.h"
#include "text/paragraph_list.h"
#include "text/text_style.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Builds an HTML-like string from a walk over a range of paragraphs and hands it back as a data
// object. The walk calls a visitor, which answers a paragraph start with list and paragraph tags,
// a run with style tags and escaped text, and a paragraph end with closing tags. A run's style is
// first turned into an array of wanted slots; comparing that with the slots now open decides which
// tags close and which open. The open lists carry over from paragraph to paragraph, while style
// tags end with their paragraph. In effective mode, many attributes the text leaves unset are
// written too, with a default or a value from the host.
enum class Slot : uint8_t {
    Link,
    Span,
    Italic,
    Bold,
    Strike,
    Underline,
    Sup,
    Sub,
    Condensed,
    Expanded,
    ThreeDBox,
    Box,
    Font,
};

// Counts the slots from the last enumerator, so Font has to stay last. The enumerator values also
// index the tag table, the wanted slots and the open slots.
constexpr size_t kSlotCount = static_cast<size_t>(Slot::Font) + 1;
// Follows the order of Slot. An entry left out would leave a null pointer at the end, which
// closeTop would then append to a string.
constexpr std::array<const char*, kSlotCount> kSlotTags = {
    "a", "span", "i", "b", "strike", "u", "sup", "sub", "condensed", "expanded", "threedbox", "box", "font"};
// Indexed by the numeric value of ZKListStyle, so the two orders must agree.
constexpr std::array<const char*, static_cast<size_t>(ZKListStyle::UpperRoman) + 1> kListTypes = {
    "", "disc", "circle", "square", "1", "a", "A", "i", "I"};
constexpr uint32_t kColorByte = 8;

// What one tag slot holds; an empty slot is closed.
struct SlotValue {
    bool open = false;
    ZKStringRef text = nullptr;
    bool flag = false;
    int16_t shift = 0;
    ZKNameRef font = nullptr;
    uint16_t size = 0;
    std::optional<ZKColor> color;
    std::optional<ZKColor> backColor;

    bool operator==(const SlotValue&) const = default;
};

using Slots = std::array<SlotValue, kSlotCount>;

// Keeps the bits above the low eight of a component, so 0x80FF is written as 80. The buffer has
// room for seven characters and the terminator, which fits components up to 0xFFFF.
std::string colorText(ZKColor color)
{
    char text[sizeof("#RRGGBB")];
    std::snprintf(text, sizeof(text), "#%2.2X%2.2X%2.2X", color.red >> kColorByte, color.green >> kColorByte,
                  color.blue >> kColorByte);
    return text;
}

// A null text adds nothing, so a caller that has already written the opening quote still gets a
// well-formed empty attribute.
void appendWhole(std::string& out, ZKStringRef text, ZKHtmlEscapeMode mode)
{
    if (text)
        ZKHtmlEscape(out, text, {0, static_cast<int32_t>(ZKStringGetLength(text))}, mode);
}

// The bounds check covers styles beyond UpperRoman, which have no table entry and yield an empty
// type.
const char* listType(ZKListStyle style)
{
    const auto index = static_cast<size_t>(style);
    return index < kListTypes.size() ? kListTypes[index] : "";
}

bool isBulletLevel(ZKListStyle style)
{
    return style < ZKListStyle::Decimal;
}

class HtmlWriter final : public ZKFieldExportVisitor {
public:
    HtmlWriter(const ZKParagraphList& paragraphs, bool effective) : m_host(paragraphs.host()), m_effective(effective) {}

    bool visit(ZKFieldExportEvent event, const ZKFieldExportRecord& record) override
    {
        switch (event) {
        case ZKFieldExportEvent::BeginParagraph:
            beginParagraph(record);
            break;
        case ZKFieldExportEvent::EndParagraph:
            endParagraph(record.lastParagraph);
            break;
        case ZKFieldExportEvent::NativeRun:
        case ZKFieldExportEvent::UnicodeRun:
            writeRun(record.text, record.characterStyle, record.range);
            break;
        case ZKFieldExportEvent::LineBreak:
            break;
        }
        return true;
    }

    std::string result() { return std::move(m_out); }

private:
    // Needs at least one open level. The style kept in m_levels picks the closing tag, so it
    // matches the one that opened the list.
    void closeLevel()
    {
        m_out += isBulletLevel(m_levels.back()) ? "</ul>" : "</ol>";
        m_levels.pop_back();
    }

    // Brings the open lists to the depth and style of the next paragraph, then starts its item. An
    // item is closed before a deeper list opens, so a nested list stands between the items of its
    // parent and at most one item is open at a time. Going from depth 1 to 2 writes the item's
    // end, the new list and a new item; going back writes the item's end, the inner list's end and
    // a new item.
    void writeList(const ZKParagraphStyle& attrs)
    {
        const ZKListStyle style = attrs.isList() ? attrs.listStyle : ZKListStyle::None;
        const size_t depth = attrs.isList() ? attrs.listDepth : 0;
        // Such a paragraph stays inside the item that is already open. This must be worked out
        // before levels are closed below: a Skip paragraph that returns from depth 2 to 1 has had
        // its item closed and needs a new one.
        const bool continues = style == ZKListStyle::Skip && depth == m_levels.size();
        if (!m_levels.empty()) {
            if (!continues)
                m_out += "</li>\n";
            while (m_levels.size() > depth)
                closeLevel();
        }
        if (depth == 0)
            return;
        // A list has one type, so a different style at the same depth ends the list, and the loop
        // below opens its replacement.
        if (style != ZKListStyle::Skip && depth == m_levels.size() && m_levels.back() != style)
            closeLevel();
        // A paragraph without a label deeper than the open lists opens bullet lists without a type.
        const ZKListStyle opened = style == ZKListStyle::Skip ? ZKListStyle::None : style;
        while (m_levels.size() < depth) {
            m_out += std::string(isBulletLevel(opened) ? "<ul type=\"" : "<ol type=\"") + listType(opened) + "\">\n";
            m_levels.push_back(opened);
        }
        if (continues)
            return;
        // An index of 0 counts as no index and leaves out the value attribute.
        const uint16_t index = attrs.listIndex.value_or(0);
        m_out += index != 0 ? "<li value=\"" + std::to_string(index) + "\">" : std::string("<li>\n");
    }

    // An unset value is left out in normal mode and written as 0 in effective mode, so outside
    // effective mode a written 0 means that the paragraph sets it.
    void writeNumber(const char* name, std::optional<int32_t> value)
    {
        if (value || m_effective)
            m_out += std::string(" ") + name + "=\"" + std::to_string(value.value_or(0)) + '"';
    }

    // Has three outcomes in normal mode: set and true writes the on word, set and false the off
    // word, unset nothing. Effective mode treats unset as false.
    void writeSwitch(const std::optional<bool>& value, const char* on, const char* off)
    {
        if (value || m_effective)
            m_out += value.value_or(false) ? on : off;
    }

    void writeParagraphAttrs(const ZKParagraphStyle& attrs)
    {
        if (attrs.metadata) {
            m_out += " metadata=\"";
            appendWhole(m_out, attrs.metadata, ZKHtmlEscapeMode::Attribute);
            m_out += '"';
        }
        if (attrs.textAlign || m_effective)
            m_out += std::string(" align=\"") + ZKTextAlignGetName(attrs.textAlign.value_or(ZKTextAlign::Left)) + '"';
        // A list indent takes the place of the first-line indent, so a paragraph gets one of the
        // two attributes at most.
        if (attrs.listIndent)
            writeNumber("listindent", *attrs.listIndent);
        else
            writeNumber("firstindent", attrs.firstIndent);
        writeNumber("leftindent", attrs.leftIndent);
        writeNumber("rightindent", attrs.rightIndent);
        writeNumber("spaceabove", attrs.spaceAbove);
        writeNumber("spacebelow", attrs.spaceBelow);
        // Stops are joined by commas, as in 36,72. Effective mode writes an empty attribute when
        // none are set.
        if (attrs.tabStops || m_effective) {
            m_out += " tabstops=\"";
            bool first = true;
            for (uint16_t stop : attrs.tabStops.value_or(std::vector<uint16_t>())) {
                m_out += (first ? "" : ",") + std::to_string(stop);
                first = false;
            }
            m_out += '"';
        }
        if (attrs.backgroundColor)
            m_out += " bgcolor=\"" + colorText(*attrs.backgroundColor) + '"';
        writeNumber("borderwidth", attrs.borderWidth);
        if (attrs.borderColor || m_effective)
            m_out += " bordercolor=\"" + colorText(attrs.borderColor.value_or(m_host.effectiveBorderColor())) + '"';
        writeNumber("padding", attrs.padding);
        writeSwitch(attrs.hGrid, " hgrid", " nohgrid");
        writeSwitch(attrs.vGrid, " vgrid", " novgrid");
        writeSwitch(attrs.dontWrap, " nowrap", " wrap");
        if (attrs.hidden)
            m_out += " hidden";
    }

    // In effective mode the walk has put the field's own settings under what the paragraph sets.
    void beginParagraph(const ZKFieldExportRecord& record)
    {
        // Must come before the paragraph tag, because list and item tags enclose the paragraph.
        writeList(record.paragraphStyle);
        if (!record.hasParagraphStyle && !m_effective) {
            m_out += "<p>";
            return;
        }
        m_out += "<p";
        writeParagraphAttrs(record.paragraphStyle);
        m_out += '>';
    }

    void endParagraph(bool last)
    {
        // Style tags have to end inside the paragraph that holds them; the next paragraph's first
        // run opens its own again.
        closeAll();
        m_out += last && m_levels.empty() ? "</p>" : "</p>\n";
        if (!last || m_levels.empty())
            return;
        // One item end is enough for any depth, since writeList has already closed the items of
        // the outer levels.
        m_out += "</li>\n";
        while (!m_levels.empty())
            closeLevel();
    }

    // Italic and oblique share one tag, and a weight other than Bold gets none.
    void setStyleSlots(Slots& slots, uint16_t word) const
    {
        const auto flagged = [&](Slot slot, bool on) { slots[static_cast<size_t>(slot)].open = on; };
        flagged(Slot::Italic, (word & (kZKTextStyleItalic | kZKTextStyleOblique)) != 0);
        flagged(Slot::Bold, ZKTextStyleGetWeight(word) == ZKTextWeight::Bold);
        flagged(Slot::Strike, (word & kZKTextStyleStrikeout) != 0);
        flagged(Slot::Underline, (word & kZKTextStyleUnderline) != 0);
        flagged(Slot::Condensed, ZKTextStyleGetExpansion(word) == ZKTextExpansion::Condensed);
        flagged(Slot::Expanded, ZKTextStyleGetExpansion(word) == ZKTextExpansion::Expanded);
        flagged(Slot::ThreeDBox, (word & kZKTextStyleThreeDBox) != 0);
        flagged(Slot::Box, (word & kZKTextStyleBox) != 0);
    }

    // In normal mode the tag opens if the run sets a colour, a font or a size. In effective mode
    // it is open for every run and filled from the host's font and text colour where needed, but a
    // background colour still appears just when the run has one.
    SlotValue fontSlot(const ZKCharacterStyle& style) const
    {
        SlotValue font;
        font.backColor = style.backColor;
        if (m_effective) {
            const ZKTextFont effective = style.getFontAttributes(m_host.effectiveTextFont());
            font.open = true;
            font.font = effective.name;
            font.size = effective.size;
            font.color = style.foreColor.value_or(m_host.effectiveTextColor());
            return font;
        }
        font.open = style.foreColor || style.backColor || style.textFont || style.textSize;
        font.font = style.textFont.get();
        font.size = style.textSize.value_or(0);
        font.color = style.foreColor;
        return font;
    }

    // Describes the tags a run needs without looking at what is open. Without a style word, the
    // slots fed by its bits stay closed.
    Slots wantedSlots(const ZKCharacterStyle& style) const
    {
        Slots slots;
        std::optional<uint16_t> word = style.textStyle;
        if (m_effective)
            word = style.getFontAttributes(m_host.effectiveTextFont()).style;
        if (word)
            setStyleSlots(slots, *word);
        if (style.textShift || m_effective) {
            const int16_t shift = style.textShift.value_or(0);
            // The sign picks the tag: a shift of -3 gives sup and 3 gives sub. Zero falls to sub,
            // so in effective mode an unshifted run gets a sub tag with shift 0.
            slots[static_cast<size_t>(shift < 0 ? Slot::Sup : Slot::Sub)] = {.open = true, .shift = shift};
        }
        const bool linkStyle = word && (*word & kZKTextStyleLink) != 0;
        // The flag later chooses between href, for text with the link style, and name, for text
        // without it. The link style with no text gives a bare tag.
        if (style.linkText || linkStyle)
            slots[static_cast<size_t>(Slot::Link)] = {.open = true, .text = style.linkText.get(), .flag = linkStyle};
        if (style.metadata)
            slots[static_cast<size_t>(Slot::Span)] = {.open = true, .text = style.metadata.get()};
        slots[static_cast<size_t>(Slot::Font)] = fontSlot(style);
        return slots;
    }

    // Takes the tag opened last and resets its slot, which keeps m_open and m_stack in step.
    void closeTop()
    {
        const size_t slot = m_stack.back();
        m_stack.pop_back();
        m_out += std::string("</") + kSlotTags[slot] + '>';
        m_open[slot] = SlotValue();
    }

    void closeAll()
    {
        while (!m_stack.empty())
            closeTop();
    }

    // Closes from the innermost tag outwards until the slot is closed, taking along whatever was
    // opened after it; writeRun reopens those still wanted. The loop ends before the stack runs
    // out because an open slot is on the stack. A link or span takes down every open tag, even
    // those opened before it.
    void closeThrough(size_t slot)
    {
        if (slot == static_cast<size_t>(Slot::Link) || slot == static_cast<size_t>(Slot::Span)) {
            closeAll();
            return;
        }
        while (m_open[slot].open)
            closeTop();
    }

    // Expects the slot to be closed, as writeRun ensures; otherwise the slot would be on the stack
    // twice.
    void openTag(size_t slot, const SlotValue& value)
    {
        m_open[slot] = value;
        m_stack.push_back(slot);
        switch (static_cast<Slot>(slot)) {
        case Slot::Link:
            if (!value.text) {
                m_out += "<a>";
                return;
            }
            m_out += value.flag ? "<a href=\"" : "<a name=\"";
            appendWhole(m_out, value.text, ZKHtmlEscapeMode::Attribute);
            m_out += "\">";
            return;
        case Slot::Span:
            m_out += "<span metadata=\"";
            appendWhole(m_out, value.text, ZKHtmlEscapeMode::Attribute);
            m_out += "\">";
            return;
        case Slot::Sup:
        case Slot::Sub:
            m_out += std::string("<") + kSlotTags[slot] + " shift=\"" + std::to_string(value.shift) + "\">";
            return;
        case Slot::Font:
            openFont(value);
            return;
        default:
            m_out += std::string("<") + kSlotTags[slot] + '>';
        }
    }

    void openFont(const SlotValue& value)
    {
        m_out += "<font";
        if (value.font) {
            // The face is an attribute value like any other, so its quotes and references must not end or change it.
            m_out += " face=\"";
            appendWhole(m_out, ZKNameGetString(value.font), ZKHtmlEscapeMode::Attribute);
            m_out += '"';
        }
        // A size of 0 stands for unset here, as fontSlot stores it for a run without a size.
        if (value.size != 0)
            m_out += " size=\"" + std::to_string(value.size) + '"';
        if (value.color)
            m_out += " color=\"" + colorText(*value.color) + '"';
        if (value.backColor)
            m_out += " bgcolor=\"" + colorText(*value.backColor) + '"';
        m_out += '>';
    }

    // All closing is done before any opening, so tags closed merely because they were nested
    // inside a changed one are reopened. If bold ends while the font stays the same, the font tag
    // closes first, then bold, and the second loop opens the font again. If just the font changes,
    // bold stays open around both runs.
    void writeRun(ZKStringRef text, const ZKCharacterStyle& style, ZKTextRange range)
    {
        const Slots wanted = wantedSlots(style);
        for (size_t slot = 0; slot < kSlotCount; slot++)
            if (m_open[slot].open && wanted[slot] != m_open[slot])
                closeThrough(slot);
        for (size_t slot = 0; slot < kSlotCount; slot++)
            if (wanted[slot].open && wanted[slot] != m_open[slot])
                openTag(slot, wanted[slot]);
        // The characters an image stands for go into the char attribute instead of the text, so
        // they are still in the output.
        if (style.imageSource) {
            m_out += "<img src=\"";
            appendWhole(m_out, style.imageSource, ZKHtmlEscapeMode::Attribute);
            m_out += "\" char=\"";
            ZKHtmlEscape(m_out, text, range, ZKHtmlEscapeMode::Attribute);
            m_out += "\">";
        } else {
            ZKHtmlEscape(m_out, text, range, ZKHtmlEscapeMode::Text);
        }
    }

    const ZKTextHost& m_host;
    const bool m_effective;
    // Styles of the open lists, outermost first; the size is the current list depth.
    std::vector<ZKListStyle> m_levels;
    Slots m_open;
    // Slots in the order they were opened, which can differ from slot order: italic starting in a
    // later run opens inside a bold that is already open. Closing has to follow this order, not
    // the enum's.
    std::vector<size_t> m_stack;
    std::string m_out;
};

} // namespace

ZKRef<ZKDataRef> ZKExportHtmlText(const ZKParagraphList& paragraphs, ZKTextRange range, ZKAttributeValues values)
{
    const bool effective = values == ZKAttributeValues::Effective;
    constexpr uint32_t kFlags =
        kZKFieldExportParagraphs | kZKFieldExportRuns | kZKFieldExportParagraphStyles | kZKFieldExportCharacterStyles;
    HtmlWriter writer(paragraphs, effective);
    // The walk and the writer must agree on the mode: the flag makes the walk supply effective
    // styles, and the writer fills in what is still unset.
    ZKWalkParagraphs(paragraphs, range, effective ? kFlags | kZKFieldExportEffective : kFlags, writer);
    const std::string html = writer.result();
    ZKRef<ZKDataRef> data;
    // Gives null when the data object can't be created.
    if (!ZKDataCreateWithBytes(html.data(), static_cast<uint32_t>(html.size()), data.out()))
        return nullptr;
    return data;
}
