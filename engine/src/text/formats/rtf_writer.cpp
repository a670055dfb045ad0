// Styled text as RTF in the native character set, with Unicode escapes for what it cannot hold. One pass collects
// the fonts, colours and lists for the header; a second writes the paragraphs.
#include "foundation/name.h"
#include "foundation/string.h"
#include "foundation/text/native.h"
#include "support/text_bridge.h"
#include "text/formats/paragraph_walker.h"
#include "text/formats/text_export.h"
#include "text/list_label.h"
#include "text/paragraph_list.h"
#include "text/text_style.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// A twip is a twentieth of a point and a pixel counts as one point here, so an indent of 36 pixels
// is written as 720.
constexpr int32_t kTwipsPerPixel = 20;
// Deeper lists share the last level: depth 12 gives min(11, 8), which is level 8. The cap also
// keeps a level to one digit in the level text, and a signature within 32 bits, since 4 bits of
// count and 9 times 3 bits of style make 31.
constexpr uint32_t kMaxRtfListLevels = 9;
constexpr uint32_t kLevelBits = 3;
constexpr uint32_t kLevelCountMask = 0xF;
constexpr uint32_t kLevelCountBits = 4;
constexpr uint8_t kVerticalTabByte = 11;
constexpr uint8_t kFirstPlainByte = 32;
constexpr uint8_t kLastPlainByte = 127;

// Unicode to the native code page, for the characters it has.
const std::unordered_map<char16_t, uint8_t>& nativeTable()
{
    // Built on the first call and shared by all later ones, since asking the decoder again for
    // each character would be slow.
    static const std::unordered_map<char16_t, uint8_t> table = [] {
        std::unordered_map<char16_t, uint8_t> map;
        // The counter is wider than a byte because a uint8_t would wrap from 255 to 0 and the loop
        // would not end.
        for (uint32_t byte = 0; byte <= UINT8_MAX; byte++) {
            const uint8_t native = static_cast<uint8_t>(byte);
            ZKRef<ZKStringRef> decoded;
            // Bytes that do not decode, or decode to more than one unit, get no entry. If two
            // bytes give the same character, emplace keeps the lower one.
            if (ZKStringCreateWithBytes(&native, 1, kZKStringEncodingNative, decoded.out()) &&
                ZKStringGetLength(decoded) == 1)
                map.emplace(ZKStringGetCharAtIndex(decoded, 0), native);
        }
        return map;
    }();
    return table;
}

// Writes printable ASCII as it is and anything else as a hex escape, so the output stays 7-bit.
// Backslash and braces are RTF syntax and are escaped too: an opening brace, 0x7B, becomes \'7B.
void appendEscapedByte(std::string& out, uint8_t byte)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    // A line break within a paragraph. The space after the control word ends it, so that following
    // letters are not read as part of its name.
    if (byte == kVerticalTabByte) {
        out += "\\line ";
    } else if (byte >= kFirstPlainByte && byte <= kLastPlainByte && byte != '\\' && byte != '{' && byte != '}') {
        out += static_cast<char>(byte);
    } else {
        out += "\\'";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
}

// A letter followed by a combining mark is one native character where the code page has it precomposed.
std::optional<uint8_t> composedWithNext(ZKStringRef text, ZKUniChar unit, int32_t index, int32_t end)
{
    // A mark beyond the end belongs to the next run or lies outside the range, so the letter is
    // then written by itself.
    if (index + 1 >= end)
        return std::nullopt;
    const ZKUniChar mark = ZKStringGetCharAtIndex(text, static_cast<uint32_t>(index + 1));
    ZKNativeChar composed = 0;
    if (!ZKUnicodeComposeToNative(unit, mark, composed))
        return std::nullopt;
    return composed;
}

// Text in the native code page where it can be, and as Unicode escapes where not. `extra` are characters that the
// place in the document would otherwise take for its own syntax.
void appendText(std::string& out, ZKStringRef text, ZKTextRange range, std::string_view extra = {})
{
    const auto& table = nativeTable();
    for (int32_t index = range.start; index < range.end; index++) {
        const ZKUniChar unit = ZKStringGetCharAtIndex(text, static_cast<uint32_t>(index));
        // Composition is tried before the table. The other way round, the plain letter would
        // always match first and its mark would be written separately.
        std::optional<uint8_t> native = composedWithNext(text, unit, index, range.end);
        if (native) {
            // The mark went into the composed byte, so the loop must step over it as well.
            index++;
        } else if (const auto found = table.find(unit); found != table.end()) {
            native = found->second;
        }
        if (!native) {
            out += "\\u" + std::to_string(unit) + '?';
        } else if (extra.find(static_cast<char>(*native)) != std::string_view::npos) {
            // Escaped even though the byte is printable. With a semicolon in `extra`, a font
            // called "A;B" is written as A\'3BB and does not end its table entry early.
            out += "\\'";
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += kHex[*native >> 4];
            out += kHex[*native & 0xF];
        } else {
            appendEscapedByte(out, *native);
        }
    }
}

// A null string writes nothing, which the font table relies on for an entry without a name.
void appendWholeText(std::string& out, ZKStringRef text, std::string_view extra = {})
{
    if (text)
        appendText(out, text, {0, static_cast<int32_t>(ZKStringGetLength(text))}, extra);
}

// Values without duplicates, in a fixed order, so that an index handed out during the first walk
// still holds in the second. Lookups scan the whole list, which suits the few fonts, colours and
// lists of a text.
template <typename Value>
class Table {
public:
    // Entries count from 0, in order of first use.
    int32_t add(const Value& value)
    {
        const auto found = std::find(m_values.begin(), m_values.end(), value);
        if (found != m_values.end())
            return static_cast<int32_t>(found - m_values.begin());
        m_values.push_back(value);
        return static_cast<int32_t>(m_values.size() - 1);
    }
    // A value that was not added gives 0, the same as the first entry. Anything that must be told
    // apart therefore has to be added in the first walk.
    int32_t find(const Value& value) const
    {
        const auto found = std::find(m_values.begin(), m_values.end(), value);
        return found == m_values.end() ? 0 : static_cast<int32_t>(found - m_values.begin());
    }
    const std::vector<Value>& values() const { return m_values; }
    bool empty() const { return m_values.empty(); }

private:
    std::vector<Value> m_values;
};

// The formatting in force at one point of the output, with fonts and colours as table indexes from
// 0. The -1 defaults match no index, so comparing against a fresh state writes font, size and
// colour. For the background, -1 also means none. The link and metadata handles are borrowed and
// compared by identity, so something else must keep the strings alive.
struct CharState {
    bool italic = false;
    bool bold = false;
    bool strike = false;
    bool underline = false;
    bool lowered = false;
    bool raised = false;
    bool linkStyle = false;
    int32_t font = -1;
    int32_t size = -1;
    int32_t color = -1;
    int32_t background = -1;
    ZKStringRef link = nullptr;
    ZKStringRef metadata = nullptr;
};

// A signature packs a list into one integer: the low 4 bits count its levels, and 3 bits per level
// hold the style code, level 0 lowest. Code 3 on level 0 and code 1 on level 1 give 2 + (3 << 4) +
// (1 << 7) = 178.
uint32_t levelCount(uint32_t signature)
{
    return signature & kLevelCountMask;
}

// For signature 178, level 1 is (178 >> 7) & 7 = 1 and level 0 is (178 >> 4) & 7 = 3. Codes must
// stay below 8 to fit.
uint32_t levelStyle(uint32_t signature, uint32_t level)
{
    return (signature >> (kLevelCountBits + kLevelBits * level)) & ((1u << kLevelBits) - 1);
}

// Builds one document and is then spent. The header comes first in RTF but depends on all the
// text, so the first walk fills the tables and the second looks up indexes in them. Both walks
// must report the same paragraphs in the same order, because list numbers are matched by position.
// While writing, m_stack mirrors the open groups of the output.
class RtfWriter {
public:
    explicit RtfWriter(const ZKParagraphList& paragraphs)
        : m_paragraphs(paragraphs), m_host(paragraphs.host()), m_defaultFont(m_host.effectiveTextFont())
    {}

    std::string write(ZKTextRange range)
    {
        Pass collecting(*this, &RtfWriter::collectEvent);
        ZKWalkParagraphs(m_paragraphs, range, kCollectFlags, collecting);
        // The last list is still open when the walk ends, and list numbers can be worked out only
        // once every signature is final.
        endCollecting();
        // This looks up font and colour indexes, so it has to wait until the tables are filled. A
        // default that no run uses takes index 0.
        m_default = stateOf(ZKCharacterStyle());
        // The bottom entry stands for the document itself, outside any group. Its -1 fields make
        // the first run state its font, size and colour.
        m_stack.assign(1, CharState());
        Pass writing(*this, &RtfWriter::writeEvent);
        ZKWalkParagraphs(m_paragraphs, range, kCollectFlags | kZKFieldExportListNumbers, writing);
        // A range that reports nothing is still a document.
        if (m_out.empty())
            writeHeader();
        m_out += "\n}";
        return std::move(m_out);
    }

private:
    // The first walk gathers the fonts, colours and lists of the header, the second writes the document.
    static constexpr uint32_t kCollectFlags = kZKFieldExportParagraphs | kZKFieldExportRuns |
                                              kZKFieldExportParagraphStyles | kZKFieldExportCharacterStyles |
                                              kZKFieldExportEffective;

    using Event = bool (RtfWriter::*)(ZKFieldExportEvent, const ZKFieldExportRecord&);

    // Forwards events to a member function, so that one visitor class serves both walks.
    class Pass final : public ZKFieldExportVisitor {
    public:
        Pass(RtfWriter& writer, Event event) : m_writer(writer), m_event(event) {}
        bool visit(ZKFieldExportEvent event, const ZKFieldExportRecord& record) override
        {
            return (m_writer.*m_event)(event, record);
        }

    private:
        RtfWriter& m_writer;
        Event m_event;
    };

    bool collectEvent(ZKFieldExportEvent event, const ZKFieldExportRecord& record)
    {
        if (event == ZKFieldExportEvent::BeginParagraph)
            collectParagraph(record.paragraph->attrs());
        else if (event == ZKFieldExportEvent::NativeRun || event == ZKFieldExportEvent::UnicodeRun)
            collectRun(record.characterStyle);
        return true;
    }

    bool writeEvent(ZKFieldExportEvent event, const ZKFieldExportRecord& record)
    {
        switch (event) {
        case ZKFieldExportEvent::BeginParagraph:
            beginParagraph(*record.paragraph, record.firstParagraph);
            break;
        case ZKFieldExportEvent::NativeRun:
        case ZKFieldExportEvent::UnicodeRun:
            writeRun(record.text, stateOf(record.characterStyle), record.range);
            break;
        case ZKFieldExportEvent::EndParagraph:
            // Groups may not span paragraphs: the next one starts with \par and \pard, which must
            // stand outside any field.
            closeGroups();
            // RTF readers ignore this newline. The break itself is the \par that the next
            // paragraph writes.
            if (!record.lastParagraph)
                m_out += '\n';
            break;
        case ZKFieldExportEvent::LineBreak:
            break;
        }
        return true;
    }

    // Fills font, size, style and text colour from the host where the style leaves them unset.
    // stateOf dereferences these fields without a check and depends on that, above all for the
    // empty style behind m_default.
    ZKCharacterStyle effective(const ZKCharacterStyle& own) const
    {
        ZKCharacterStyle style = own;
        const ZKTextFont font = own.getFontAttributes(m_defaultFont);
        style.foreColor = own.foreColor.value_or(m_host.effectiveTextColor());
        style.textFont.assign(font.name);
        style.textSize = font.size;
        style.textStyle = font.style;
        return style;
    }

    void collectParagraph(const ZKParagraphStyle& attrs)
    {
        // Added whether or not the paragraph draws a border, so writeParagraphFormat finds it in
        // the table.
        m_colors.add(ZKColorToPixel(attrs.borderColor.value_or(m_host.effectiveBorderColor())));
        if (attrs.backgroundColor)
            m_colors.add(ZKColorToPixel(*attrs.backgroundColor));
        collectList(attrs);
        // A paragraph without a label goes on the list it stands in, if any.
        m_paragraphLists.push_back(attrs.isList() && m_list ? std::optional(m_finishedLists.size()) : std::nullopt);
    }

    // The text colour must be set here, which is why the walk asks for effective attributes.
    void collectRun(const ZKCharacterStyle& style)
    {
        m_fonts.add(style.textFont.get());
        m_colors.add(ZKColorToPixel(*style.foreColor));
        if (style.backColor)
            m_colors.add(ZKColorToPixel(*style.backColor));
    }

    // Files the open list under its final signature. Lists with equal signatures share one table
    // entry, but each keeps its own place in m_finishedLists.
    void endList()
    {
        if (m_list) {
            m_lists.add(*m_list);
            m_finishedLists.push_back(*m_list);
        }
        m_list.reset();
    }

    void endCollecting()
    {
        endList();
        // Each paragraph refers to the entry of the signature that its list had when it ended.
        for (const std::optional<size_t>& list : m_paragraphLists)
            m_listNumbers.push_back(list ? m_lists.find(m_finishedLists[*list]) + 1 : 0);
    }

    // Grows the signature of the open list by the level of this paragraph. A list ends at a
    // paragraph outside any list, or when a level comes back with another style, because one RTF
    // list can hold only one style per level.
    void collectList(const ZKParagraphStyle& attrs)
    {
        if (!attrs.isList()) {
            endList();
            return;
        }
        // Has no label and so no style to record. The open list simply goes on.
        if (attrs.listStyle == ZKListStyle::Skip)
            return;
        // Depths count from 1 and levels from 0; isList has already ruled out paragraphs without a
        // depth.
        const uint32_t level = std::min<uint32_t>(attrs.listDepth - 1, kMaxRtfListLevels - 1);
        const uint32_t code = static_cast<uint32_t>(attrs.listStyle) - 1;
        const uint32_t shift = kLevelCountBits + kLevelBits * level;
        if (m_list && levelCount(*m_list) > level && levelStyle(*m_list, level) != code)
            endList();
        uint32_t signature = m_list.value_or(0);
        // Raises the count but never lowers it, so going back to an outer level keeps the deeper
        // ones. A level jumped over keeps code 0 until a paragraph uses it.
        if (levelCount(signature) < level + 1)
            signature = (signature & ~kLevelCountMask) | (level + 1);
        signature = (signature & ~(((1u << kLevelBits) - 1) << shift)) | (code << shift);
        m_list = signature;
    }

    CharState stateOf(const ZKCharacterStyle& own) const
    {
        const ZKCharacterStyle style = effective(own);
        const uint16_t word = *style.textStyle;
        CharState state;
        state.italic = (word & (kZKTextStyleItalic | kZKTextStyleOblique)) != 0;
        // Other weights have no counterpart here and are written as not bold.
        state.bold = ZKTextStyleGetWeight(word) == ZKTextWeight::Bold;
        state.strike = (word & kZKTextStyleStrikeout) != 0;
        state.underline = (word & kZKTextStyleUnderline) != 0;
        // A positive shift moves text down. Only its direction is kept, not its amount.
        state.lowered = style.textShift.value_or(0) > 0;
        state.raised = style.textShift.value_or(0) < 0;
        state.linkStyle = (word & kZKTextStyleLink) != 0;
        state.font = m_fonts.find(style.textFont.get());
        // RTF gives sizes in half points, so size 12 is written as \fs24.
        state.size = *style.textSize * 2;
        state.color = m_colors.find(ZKColorToPixel(*style.foreColor));
        state.background = style.backColor ? m_colors.find(ZKColorToPixel(*style.backColor)) : -1;
        state.link = style.linkText.get();
        state.metadata = style.metadata.get();
        return state;
    }

    void writeHeader()
    {
        m_out += "{\\rtf1\\mac ";
        if (!m_fonts.empty()) {
            m_out += "{\\fonttbl";
            int32_t index = 0;
            for (ZKNameRef font : m_fonts.values()) {
                m_out += "{\\f" + std::to_string(index++) + "\\fnil \\fcharset77 ";
                appendWholeText(m_out, font ? ZKNameGetString(font) : nullptr, ";");
                m_out += ";}";
            }
            m_out += "}\n";
        }
        if (!m_colors.empty()) {
            // The leading semicolon makes an empty entry 0, the automatic colour. Our index 0 is
            // therefore RTF colour 1, and every reference to a colour adds 1.
            m_out += "{\\colortbl;";
            for (uint32_t pixel : m_colors.values()) {
                const ZKColor color = ZKColorFromPixel(pixel);
                m_out += "\\red" + std::to_string(color.red) + "\\green" + std::to_string(color.green) + "\\blue" +
                         std::to_string(color.blue) + ';';
            }
            m_out += "}\n";
        }
        if (!m_lists.empty())
            writeListTables();
    }

    void writeListLevel(uint32_t code, uint32_t level)
    {
        static constexpr const char* kBulletNames[] = {"disc", "circle", "square"};
        static constexpr uint32_t kNumberFormats[] = {0, 4, 3, 2, 1};
        // Undoes the subtraction in collectList, which stored the style value less one.
        const auto style = static_cast<ZKListStyle>(code + 1);
        if (ZKListStyleIsBullet(style)) {
            m_out +=
                std::string("{\\listlevel\\levelnfc23\\leveljc0\\levelstartat1\\levelfollow0{\\*\\levelmarker \\{") +
                kBulletNames[code] + "\\}}{\\leveltext\\'01\\u" + std::to_string(ZKListStyleGetBulletChar(style)) +
                ".;}{\\levelnumbers;}";
        } else {
            // Maps the first numbered style to index 0, as its code is Decimal less one. The table
            // must follow the order of the numbered styles.
            const uint32_t format = kNumberFormats[code - static_cast<uint32_t>(ZKListStyle::Decimal) + 1];
            // The first byte of the level text is its length, 2: a placeholder for the number,
            // holding the level, and a full stop. The level numbers then say that the placeholder
            // is character 1.
            m_out += "{\\listlevel\\levelnfc" + std::to_string(format) +
                     "\\leveljc0\\levelstartat1\\levelfollow0{\\leveltext\\'02\\'0" + std::to_string(level) +
                     ".;}{\\levelnumbers\\'01;}";
        }
        // Compared with a blank state, so each level states its font, size and colour in full.
        writeFormatting(CharState(), m_default, Background::Omitted);
        m_out += "}\n";
    }

    void writeListTables()
    {
        m_out += "{\\*\\listtable";
        int32_t number = 1;
        for (uint32_t signature : m_lists.values()) {
            m_out += "{\\list\n";
            for (uint32_t level = 0; level < levelCount(signature); level++)
                writeListLevel(levelStyle(signature, level), level);
            m_out += "\\listid" + std::to_string(number++) + "}\n";
        }
        // Paragraphs refer to overrides, not to lists. One override per list with the same number
        // lets \ls2 mean list 2.
        m_out += "}\n{\\*\\listoverridetable";
        for (number = 1; number <= static_cast<int32_t>(m_lists.values().size()); number++)
            m_out += "{\\listoverride\\listid" + std::to_string(number) + "\\listoverridecount0\\ls" +
                     std::to_string(number) + "}\n";
        m_out += "}\n";
    }

    // A list paragraph hangs its first line to the left so that the label sits in the margin. With
    // a list indent of 20, depth 2 and a left indent of 10, first is -20 and left is 10 + 40 = 50,
    // written as \fi-400 and \li1000.
    void writeIndents(const ZKParagraphStyle& attrs)
    {
        int32_t first = attrs.firstIndent.value_or(0);
        int32_t left = attrs.leftIndent.value_or(0);
        if (attrs.isList()) {
            if (attrs.listIndent) {
                first = -std::abs(*attrs.listIndent);
                left += attrs.listDepth * std::abs(*attrs.listIndent);
            } else {
                first = -std::abs(first);
            }
        }
        const std::pair<const char*, int32_t> indents[] = {
            {"\\fi", first}, {"\\li", left}, {"\\ri", attrs.rightIndent.value_or(0)}};
        // Zero is left out because \pard has just reset the indents.
        for (const auto& [word, value] : indents)
            if (value != 0)
                m_out += word + std::to_string(value * kTwipsPerPixel) + ' ';
    }

    // Ties the paragraph to its list and adds the label as plain text, for readers that do not
    // know list tables. The tab stop matches the hanging indent, so the text starts where the
    // following lines do.
    void writeListText(const ZKParagraph& paragraph, int32_t listNumber, uint32_t number)
    {
        const ZKParagraphStyle& attrs = paragraph.attrs();
        const int32_t first =
            attrs.listIndent ? -std::abs(*attrs.listIndent) : -std::abs(attrs.firstIndent.value_or(0));
        m_out += "\\tx" + std::to_string(-first * kTwipsPerPixel) + "\\ls" + std::to_string(listNumber) + "\\ilvl" +
                 std::to_string(std::min<uint32_t>(attrs.listDepth - 1, kMaxRtfListLevels - 1)) + "{\\listtext\\tab";
        // Written inside the \listtext group, whose end restores the earlier formatting. That is
        // why m_stack is left unchanged.
        writeFormatting(m_stack.back(), m_default, Background::Omitted);
        if (ZKListStyleIsBullet(attrs.listStyle))
            m_out += "\\u" + std::to_string(ZKListStyleGetBulletChar(attrs.listStyle)) + ".\\tab}";
        else if (ZKListStyleIsNumbered(attrs.listStyle))
            m_out += ' ' + ZKFormatListLabel(attrs.listStyle, number) + "\\tab}";
        else
            m_out += "\\tab}";
    }

    void writeParagraphFormat(const ZKParagraph& paragraph)
    {
        const ZKParagraphStyle& attrs = paragraph.attrs();
        // Clears what the previous paragraph set. Attributes at their default can then be left out
        // below, left alignment among them.
        m_out += "\\pard ";
        if (attrs.backgroundColor)
            m_out += "\\cbpat" + std::to_string(m_colors.find(ZKColorToPixel(*attrs.backgroundColor)) + 1) + ' ';
        if (attrs.borderWidth.value_or(0) != 0) {
            const ZKColor border = attrs.borderColor.value_or(m_host.effectiveBorderColor());
            m_out += "\\box\\brdrw" + std::to_string(*attrs.borderWidth * kTwipsPerPixel) + "\\brdrcf" +
                     std::to_string(m_colors.find(ZKColorToPixel(border)) + 1) + "\\brdsp" +
                     std::to_string(attrs.padding.value_or(0) * kTwipsPerPixel) + ' ';
        }
        writeIndents(attrs);
    }

    void beginParagraph(const ZKParagraph& paragraph, bool first)
    {
        const ZKParagraphStyle& attrs = paragraph.attrs();
        // Runs for every paragraph, with or without a label, so that the counter sees the text in
        // order.
        const uint32_t number = m_counter.computeListNumber(paragraph);
        if (first)
            writeHeader();
        else
            m_out += "\\par ";
        writeParagraphFormat(paragraph);
        // Advances once per paragraph, keeping step with the entries that collectParagraph made.
        const int32_t listNumber = m_listNumbers[m_paragraphIndex++];
        if (listNumber != 0)
            writeListText(paragraph, listNumber, number);
        const std::optional<ZKTextAlign> align = paragraph.attrs().textAlign;
        if (align == ZKTextAlign::Center)
            m_out += "\\qc ";
        else if (align == ZKTextAlign::Right)
            m_out += "\\qr ";
        if (attrs.spaceAbove.value_or(0) != 0)
            m_out += "\\sb" + std::to_string(*attrs.spaceAbove * kTwipsPerPixel) + ' ';
        if (attrs.spaceBelow.value_or(0) != 0)
            m_out += "\\sa" + std::to_string(*attrs.spaceBelow * kTwipsPerPixel) + ' ';
    }

    // Pops down to the document entry. A field has two braces open, the field and its result,
    // while a background group has one; which kind it was shows in what differs from the entry
    // below.
    void closeGroups()
    {
        while (m_stack.size() > 1) {
            const CharState top = m_stack.back();
            m_stack.pop_back();
            const CharState& below = m_stack.back();
            if (top.metadata != below.metadata)
                m_out += "}}";
            else if (top.link != below.link)
                m_out += "}}";
            else
                m_out += "}";
        }
    }

    // Leaves two groups open but pushes one entry. The caller must then set the link or metadata
    // on that entry, or closeGroups would write one brace too few.
    void openField(const char* instruction, ZKStringRef argument)
    {
        m_stack.push_back(m_stack.back());
        m_out += std::string("{\\field{\\*\\fldinst ") + instruction + " \"";
        // The argument is quoted, so a quote in it would end it early.
        appendWholeText(m_out, argument, "\"");
        m_out += "\"}{\\fldrslt ";
    }

    // Nests link, metadata and background in that order, and starts afresh when any of them
    // changes. A background has to end with its group, because writeFormatting writes no code that
    // turns it off.
    void openGroups(const CharState& state)
    {
        const CharState& top = m_stack.back();
        if (state.link == top.link && state.metadata == top.metadata && state.background == top.background)
            return;
        closeGroups();
        if (state.link != m_stack.back().link && state.link) {
            openField(state.linkStyle ? "HYPERLINK" : "VXANCHOR", state.link);
            m_stack.back().link = state.link;
        }
        if (state.metadata != m_stack.back().metadata && state.metadata) {
            openField("VXMETADATA", state.metadata);
            m_stack.back().metadata = state.metadata;
        }
        if (state.background != m_stack.back().background && state.background >= 0) {
            m_stack.push_back(m_stack.back());
            m_out += '{';
        }
    }

    // Runs of text carry their background colour; list levels and list labels leave it out.
    enum class Background : bool { Omitted, Written };

    // Writes only what differs between the two states. Callers keep `from` true to what the reader
    // has in force at that point.
    void writeFormatting(const CharState& from, const CharState& to, Background background)
    {
        const std::tuple<bool, bool, const char*, const char*> switches[] = {
            {from.italic, to.italic, "\\i ", "\\i0 "},
            {from.bold, to.bold, "\\b ", "\\b0 "},
            {from.strike, to.strike, "\\strike ", "\\strike0 "},
            {from.underline, to.underline, "\\ul ", "\\ul0 "},
        };
        for (const auto& [was, is, on, off] : switches)
            if (was != is)
                m_out += is ? on : off;
        // One code is enough when going straight from raised to lowered, as each replaces the
        // other.
        if (from.lowered != to.lowered || from.raised != to.raised)
            m_out += to.raised ? "\\super " : to.lowered ? "\\sub " : "\\nosupersub ";
        if (from.font != to.font)
            m_out += "\\f" + std::to_string(to.font) + ' ';
        if (from.size != to.size)
            m_out += "\\fs" + std::to_string(to.size) + ' ';
        if (from.color != to.color)
            m_out += "\\cf" + std::to_string(to.color + 1) + ' ';
        if (background == Background::Written && to.background >= 0 && from.background != to.background)
            m_out += "\\cb" + std::to_string(to.background + 1) + "\\chcbpat" + std::to_string(to.background + 1) + ' ';
    }

    void writeRun(ZKStringRef text, const CharState& state, ZKTextRange range)
    {
        openGroups(state);
        writeFormatting(m_stack.back(), state, Background::Written);
        // Later runs compare against this. When the group closes, the entry goes with it and the
        // formatting of the level below applies again, just as it does in the reader.
        m_stack.back() = state;
        appendText(m_out, text, range);
    }

    const ZKParagraphList& m_paragraphs;
    // Must stay ahead of m_defaultFont, which is initialised from it.
    const ZKTextHost& m_host;
    const ZKTextFont m_defaultFont;
    Table<ZKNameRef> m_fonts;
    Table<uint32_t> m_colors;
    Table<uint32_t> m_lists;
    // The list that the paragraphs collected so far go on, as a signature of its levels.
    std::optional<uint32_t> m_list;
    // The signature of each list of the text as it ended, in order; each paragraph of a list holds its place here.
    std::vector<uint32_t> m_finishedLists;
    std::vector<std::optional<size_t>> m_paragraphLists;
    // One number per paragraph, counting from 1 as in the list table, with 0 for a paragraph on no
    // list.
    std::vector<int32_t> m_listNumbers;
    size_t m_paragraphIndex = 0;
    ZKListCounter m_counter;
    CharState m_default;
    std::vector<CharState> m_stack;
    std::string m_out;
};

} // namespace

ZKRef<ZKStringRef> ZKExportRtfText(const ZKParagraphList& paragraphs, ZKTextRange range)
{
    // The end is clamped first and then bounds the start, so a reversed range becomes empty: with
    // length 10, 12 to 5 becomes 5 to 5, and -3 to 50 becomes 0 to 10.
    const int32_t end = std::clamp(range.end, 0, paragraphs.length());
    range = {std::clamp(range.start, 0, end), end};
    if (paragraphs.empty())
        return ZKStringFromUTF8("{\\rtf1\\mac \n}");
    return ZKStringFromNative(RtfWriter(paragraphs).write(range));
}
