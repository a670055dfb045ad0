// Paragraphs from the HTML-like form that the writer produces, and from a tolerant subset of ordinary HTML. One pass
// over the bytes; text gathers until its style changes, and then goes into the paragraph as one block.
#include "foundation/data.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "foundation/text/text_view.h"
#include "foundation/text/unicode.h"
#include "foundation/value.h"
#include "support/color.h"
#include "support/text_bridge.h"
#include "text/formats/html_entities.h"
#include "text/formats/text_import.h"
#include "text/paragraph_style.h"
#include "text/text_style.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Codes below Pre are paragraph-level tags, and those above it character-level ones.
enum class Tag : uint8_t {
    None = 0,
    P,
    Li,
    H1,
    H2,
    H3,
    H4,
    H5,
    H6,
    Blockquote,
    Dt,
    Dd,
    Br,
    Hr,
    Ol,
    Ul,
    Pre,
    // Codes from here on pass the test in isCharacterTag, by which endParagraph decides what to
    // take off the style stack. A new tag must therefore be numbered on the side where it belongs.
    Link = 18,
    Img,
    Font,
    Bold,
    Italic,
    Underline,
    Strike,
    Condensed,
    Expanded,
    Box,
    ThreeDBox,
    Sub,
    Sup,
    Span,
    Meta = 34,
    // Strong and Em are turned into Bold and Italic by handleCharacterTag before anything is
    // stacked, so a closing strong tag also ends a b tag.
    Strong = 45,
    Em = 43,
    // Known but without effect. Unlike an unknown name, such a tag still passes through the end of
    // readTag, so a line break right after its opening form is dropped.
    Ignored = 0xFF,
};

constexpr uint8_t kFirstCharacterTag = static_cast<uint8_t>(Tag::Link);

struct TagName {
    const char* name;
    Tag tag;
};

constexpr TagName kTags[] = {
    {"p", Tag::P},
    {"li", Tag::Li},
    {"h1", Tag::H1},
    {"h2", Tag::H2},
    {"h3", Tag::H3},
    {"h4", Tag::H4},
    {"h5", Tag::H5},
    {"h6", Tag::H6},
    {"blockquote", Tag::Blockquote},
    {"dt", Tag::Dt},
    {"dd", Tag::Dd},
    {"br", Tag::Br},
    {"hr", Tag::Hr},
    {"ol", Tag::Ol},
    {"ul", Tag::Ul},
    {"pre", Tag::Pre},
    {"a", Tag::Link},
    {"img", Tag::Img},
    {"font", Tag::Font},
    {"b", Tag::Bold},
    {"strong", Tag::Strong},
    {"i", Tag::Italic},
    {"em", Tag::Em},
    {"u", Tag::Underline},
    {"strike", Tag::Strike},
    {"condensed", Tag::Condensed},
    {"expanded", Tag::Expanded},
    {"box", Tag::Box},
    {"threedbox", Tag::ThreeDBox},
    {"sub", Tag::Sub},
    {"sup", Tag::Sup},
    {"span", Tag::Span},
    {"meta", Tag::Meta},
    {"title", Tag::Ignored},
    {"head", Tag::Ignored},
    {"html", Tag::Ignored},
    {"body", Tag::Ignored},
    {"address", Tag::Ignored},
    {"big", Tag::Ignored},
    {"caption", Tag::Ignored},
    {"cite", Tag::Ignored},
    {"code", Tag::Ignored},
    {"def", Tag::Ignored},
    {"small", Tag::Ignored},
    {"var", Tag::Ignored},
    {"table", Tag::Ignored},
    {"td", Tag::Ignored},
    {"th", Tag::Ignored},
    {"tr", Tag::Ignored},
    {"tt", Tag::Ignored},
};

// The values index both Attributes::values and kAttrNames, so the three must keep the same order.
// Content has to stay last, because kAttrCount is taken from it.
enum class Attr : uint8_t {
    Shift,
    Face,
    Size,
    Color,
    BgColor,
    Href,
    Name,
    Metadata,
    Align,
    FirstIndent,
    ListIndent,
    LeftIndent,
    RightIndent,
    SpaceAbove,
    SpaceBelow,
    TabStops,
    BorderWidth,
    BorderColor,
    Padding,
    HGrid,
    NoHGrid,
    VGrid,
    NoVGrid,
    Wrap,
    NoWrap,
    Hidden,
    Src,
    Char,
    Type,
    Value,
    Start,
    Charset,
    Content,
};

constexpr size_t kAttrCount = static_cast<size_t>(Attr::Content) + 1;
constexpr std::array<const char*, kAttrCount> kAttrNames = {
    "shift",      "face",     "size",        "color",       "bgcolor",    "href",        "name",
    "metadata",   "align",    "firstindent", "listindent",  "leftindent", "rightindent", "spaceabove",
    "spacebelow", "tabstops", "borderwidth", "bordercolor", "padding",    "hgrid",       "nohgrid",
    "vgrid",      "novgrid",  "wrap",        "nowrap",      "hidden",     "src",         "char",
    "type",       "value",    "start",       "charset",     "content"};

// The index is the ZKListStyle value that handleList casts it to. The comparison there respects
// case, as "a" and "A" name different styles.
constexpr std::array<const char*, static_cast<size_t>(ZKListStyle::UpperRoman) + 1> kListTypes = {
    "", "disc", "circle", "square", "1", "a", "A", "i", "I"};

// Indexed by the distance from H1, so the second entry, 24, is the size of an h2.
constexpr std::array<uint16_t, 6> kHeadingSizes = {34, 24, 18, 14, 12, 10};
// Sizes for a signed font size, counted from the middle entry: "+1" is index 4 and gives 17, and
// "-2" is index 1 and gives 10.
constexpr std::array<uint16_t, 7> kRelativeSizes = {8, 10, 12, 14, 17, 20, 25};
constexpr int32_t kRelativeSizeMiddle = 3;
constexpr int16_t kDefaultShift = 4;
constexpr uint32_t kColorByte = 8;
constexpr uint32_t kFirstNonAscii = 0x80;
constexpr uint32_t kReplacement = 0xFFFD;

// The attributes of one tag. One that is written without a value holds an empty string, so has()
// also answers for bare switches such as nowrap.
struct Attributes {
    std::array<std::optional<std::string>, kAttrCount> values;
    // Of href and name, the one that came last.
    std::optional<Attr> lastLink;

    const std::optional<std::string>& operator[](Attr attr) const { return values[static_cast<size_t>(attr)]; }
    bool has(Attr attr) const { return values[static_cast<size_t>(attr)].has_value(); }
};

bool equalsCaseless(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool isSpace(char byte)
{
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f';
}

// Reads the leading number and ignores what follows, so "12px" is 12. The plus sign is removed by
// hand because from_chars does not accept one. Leading blanks, and numbers beyond 32 bits, give
// nothing.
std::optional<int32_t> parseInteger(std::string_view text)
{
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    return value;
}

// A number outside the target type goes to the nearest limit instead of wrapping: for uint8_t, 300
// becomes 255 and -5 becomes 0. Absent or unreadable text stays absent, so the attribute is
// inherited.
template <typename Number>
std::optional<Number> parseClamped(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    const std::optional<int32_t> value = parseInteger(*text);
    if (!value)
        return std::nullopt;
    return static_cast<Number>(
        std::clamp<int64_t>(*value, std::numeric_limits<Number>::min(), std::numeric_limits<Number>::max()));
}

ZKRef<ZKStringRef> toString(const std::optional<std::string>& text)
{
    return text ? ZKStringFromUTF8(*text) : nullptr;
}

std::optional<ZKColor> parseColor(const std::optional<std::string>& text)
{
    ZKRef<ZKStringRef> string = toString(text);
    ZKColor color;
    if (!string || ZKStringIsEmpty(string) || !ZKColorParse(string, color))
        return std::nullopt;
    // Keeps the high byte of each channel: 0x1234 becomes 0x12.
    return ZKColorFromBytes(color.red >> kColorByte, color.green >> kColorByte, color.blue >> kColorByte);
}

void appendUtf8(std::string& out, uint32_t codePoint)
{
    uint8_t bytes[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, codePoint);
    out.append(reinterpret_cast<const char*>(bytes), size_t(length));
}

// One code point from UTF-8 at the cursor. A malformed sequence gives the replacement character for its first byte,
// and an encoded surrogate one replacement character for the whole sequence.
uint32_t decodeUtf8(const char*& cursor, const char* end)
{
    ZKCodepoint value = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(cursor);
    const uint32_t length = ZKUTF8DecodeOne(bytes, static_cast<size_t>(end - cursor), value);
    // Callers come here only with a first byte of 0x80 or more, so a valid sequence has at least
    // two bytes and a shorter length means malformed input. An ASCII byte must not be passed, as
    // it too would end up as the replacement character. Moving by one byte guarantees progress.
    if (length < 2) {
        ++cursor;
        return kReplacement;
    }
    cursor += length;
    return value >= kZKFirstHighSurrogate && value <= kZKLastLowSurrogate ? kReplacement : value;
}

// The native code page to Unicode.
const std::array<char16_t, 256>& nativeToUnicode()
{
    // Built once, at the first use, so that reading a byte is a lookup and does not create a
    // string. A byte that does not decode to exactly one unit maps to the replacement character.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> units{};
        for (uint32_t byte = 0; byte < units.size(); byte++) {
            const auto native = static_cast<uint8_t>(byte);
            ZKRef<ZKStringRef> decoded;
            units[byte] = ZKStringCreateWithBytes(&native, 1, kZKStringEncodingNative, decoded.out()) &&
                                  ZKStringGetLength(decoded) == 1
                              ? ZKStringGetCharAtIndex(decoded, 0)
                              : static_cast<char16_t>(kReplacement);
        }
        return units;
    }();
    return table;
}

// An open tag together with the complete style in force inside it, not just its own change.
// Closing a tag therefore needs no undoing: removing the entry brings back the style below.
struct StackEntry {
    Tag tag = Tag::None;
    ZKCharacterStyle style;
};

// One open list. The start number is handed to the first paragraph that takes it, and is then set
// to 0.
struct ListLevel {
    uint16_t start = 0;
    ZKListStyle style = ZKListStyle::None;
    Tag tag = Tag::Ul;
};

bool isCharacterTag(Tag tag)
{
    return static_cast<uint8_t>(tag) >= kFirstCharacterTag;
}

// What the reader is given: bytes, which a meta tag may say are UTF-8, or a Unicode string written out as UTF-8.
enum class HtmlSource : bool { Bytes, Unicode };

class HtmlReader {
public:
    HtmlReader(std::string_view input, HtmlSource source)
        : m_input(input), m_utf8(source == HtmlSource::Unicode), m_unicodeInput(source == HtmlSource::Unicode)
    {
        // The bottom entry has the empty style and is never removed, so top() can be called at any
        // time.
        m_stack.emplace_back();
    }

    // Can be used once, because the paragraphs are moved out. Text still gathered at the end is
    // flushed here, and empty input gives one empty paragraph, so the caller gets a list with at
    // least one.
    ZKParagraphList read()
    {
        const char* cursor = m_input.data();
        const char* const end = cursor + m_input.size();
        while (cursor < end)
            step(cursor, end);
        flushText();
        if (m_paragraphs.empty())
            m_paragraphs.append(std::make_unique<ZKParagraph>());
        return std::move(m_paragraphs);
    }

private:
    const ZKCharacterStyle& top() const { return m_stack.back().style; }

    void step(const char*& cursor, const char* end)
    {
        const char byte = *cursor;
        // A "<" or "&" before a space, or as the last byte, is plain text, as in "a < b". The test
        // also assures readTag that a byte follows the bracket.
        const bool markup = (byte == '<' || byte == '&') && cursor + 1 < end && cursor[1] != ' ';
        if (markup && byte == '<') {
            readTag(cursor, end);
        } else if (markup) {
            readReference(cursor, end);
        } else if (byte == '\n' || byte == '\r') {
            readLineBreak(cursor, end);
        } else {
            readText(cursor, end);
        }
    }

    // Whether text may be added here, after flushing what has another style.
    bool prepareText()
    {
        // Inside a list but outside an item there is no paragraph for the text to go to, so
        // callers drop it. This gets rid of the blanks between the items.
        if (!m_levels.empty() && !m_itemOpen)
            return false;
        // An image has to be a block by itself. Two equal images in a row have equal styles and
        // would merge without the extra tests, and so would the text after an image with the same
        // source.
        if (!(m_pending == top()) || m_pending.imageSource || top().imageSource) {
            flushText();
        }
        return true;
    }

    void appendCodePoint(uint32_t codePoint)
    {
        ZKUniChar units[2];
        m_text.append(units, ZKUnicodeCodepointToUTF16(codePoint, units) ? 2 : 1);
    }

    void readText(const char*& cursor, const char* end)
    {
        // The first byte is taken without a look, since step may have sent a bracket or an
        // ampersand here as text; otherwise the loop would not advance. The stops are ASCII bytes,
        // so they cannot split a valid UTF-8 sequence.
        const char* stop = cursor + 1;
        while (stop < end && *stop != '<' && *stop != '&' && *stop != '\n' && *stop != '\r')
            stop++;
        m_afterOpenTag = false;
        if (!prepareText()) {
            cursor = stop;
            return;
        }
        const auto& native = nativeToUnicode();
        while (cursor < stop) {
            const auto unit = static_cast<uint8_t>(*cursor);
            if (unit < kFirstNonAscii)
                m_text += static_cast<char16_t>(*cursor++);
            else if (m_utf8)
                appendCodePoint(decodeUtf8(cursor, stop));
            else
                m_text += native[static_cast<uint8_t>(*cursor++)];
        }
    }

    void readReference(const char*& cursor, const char* end)
    {
        m_afterOpenTag = false;
        const std::optional<uint32_t> codePoint = ZKHtmlDecodeEntity(cursor, end);
        // An ampersand that starts no reference is kept as a character, and what follows it is
        // read as ordinary text. The cursor moves even where the text is dropped.
        if (!codePoint)
            cursor++;
        if (prepareText())
            appendCodePoint(codePoint.value_or('&'));
    }

    void readLineBreak(const char*& cursor, const char* end)
    {
        if (m_preformatted) {
            // Preformatted text counts its lines, so one break is taken at a time, with a carriage
            // return and line feed as one. Elsewhere a whole run of breaks counts as a single one.
            if (*cursor++ == '\r' && cursor < end && *cursor == '\n')
                cursor++;
        } else {
            while (cursor < end && (*cursor == '\n' || *cursor == '\r'))
                cursor++;
        }
        // Breaks right after an opening tag, before a closing tag and at the end of the input
        // belong to the layout of the markup and add nothing.
        if (m_afterOpenTag || cursor == end || (end - cursor >= 2 && cursor[0] == '<' && cursor[1] == '/'))
            return;
        if (!m_preformatted) {
            // The break becomes a space only behind gathered text, so the breaks between two
            // paragraphs do not create one that holds a blank.
            if (!m_text.empty() && prepareText())
                appendCodePoint(' ');
            return;
        }
        // With a paragraph open, or text waiting for one, the current line is finished before the
        // next begins. Otherwise the paragraph created below is itself the empty line.
        if (!m_paragraphPending || !m_text.empty()) {
            flushText();
            // The next line starts unstyled.
            m_stack.resize(1);
            m_pending = top();
        }
        createParagraph(std::nullopt);
    }

    // Moves the gathered text into the last paragraph as one block with the style it was gathered
    // under, which is m_pending and not top(), as tags may have changed the stack since. The last
    // paragraph exists here, because m_paragraphPending is true until the first one has been
    // appended.
    void flushText()
    {
        if (!m_text.empty()) {
            if (m_paragraphPending)
                createParagraph(std::nullopt);
            ZKRef<ZKStringRef> text;
            if (ZKStringCreateWithChars(reinterpret_cast<const ZKUniChar*>(m_text.data()),
                                        static_cast<uint32_t>(m_text.size()), text.out()))
                m_paragraphs.last()->appendText(text, m_pending);
            m_text.clear();
        }
        m_pending = top();
    }

    void createParagraph(std::optional<ZKParagraphStyle> given)
    {
        ZKParagraphStyle attrs = given.value_or(ZKParagraphStyle());
        if (!m_levels.empty()) {
            ListLevel& level = m_levels.back();
            // The first paragraph of an item carries the marker, and later ones get Skip. The
            // depth is the number of open lists, so an item in a list within a list has depth 2.
            attrs.setListStyle(m_itemOpen && m_itemParagraphs > 0 ? ZKListStyle::Skip : level.style);
            attrs.setListDepth(static_cast<uint32_t>(m_levels.size()));
            // A value on the item wins over the start of the list. With a start of 3 and no
            // values, the first paragraph gets index 3, and the following ones get no index of
            // their own.
            if (m_itemOpen && m_itemValue != 0) {
                attrs.setListIndex(m_itemValue);
            } else if (level.start != 0) {
                attrs.setListIndex(level.start);
                level.start = 0;
            }
        }
        m_itemParagraphs++;
        auto paragraph = std::make_unique<ZKParagraph>();
        if (!attrs.isEmpty())
            paragraph->setAttrs(std::move(attrs));
        m_paragraphs.append(std::move(paragraph));
        m_paragraphPending = false;
    }

    void endParagraph()
    {
        // Nothing has begun since the last paragraph ended, so there is nothing to end. The stack
        // is left alone too: a b tag that stands before the first p tag stays in force inside that
        // paragraph.
        if (m_paragraphPending && m_text.empty())
            return;
        flushText();
        // Character styles end with their paragraph, even when their closing tags are missing.
        // Entries of paragraph-level tags, such as a heading, stay until they are closed.
        while (m_stack.size() > 1 && isCharacterTag(m_stack.back().tag))
            m_stack.pop_back();
        m_pending = top();
        m_paragraphPending = true;
    }

    // Pops down to and including the nearest entry of the tag; within the paragraph, the search stops at
    // paragraph-level entries.
    enum class Search : bool { Anywhere, WithinParagraph };

    void popTo(Tag tag, Search search)
    {
        const bool withinParagraph = search == Search::WithinParagraph;
        // Runs from the top down to index 1, which spares the bottom entry. Entries above the
        // match go with it: when b is closed while an i within it is open, both end. Without a
        // match nothing is removed.
        for (size_t index = m_stack.size(); index-- > 1;) {
            if (m_stack[index].tag == tag) {
                m_stack.resize(index);
                return;
            }
            if (withinParagraph && !isCharacterTag(m_stack[index].tag))
                return;
        }
    }

    // Tags

    void appendAttribute(std::string& value, const char*& cursor, const char* end)
    {
        const std::optional<uint32_t> codePoint = ZKHtmlDecodeEntity(cursor, end);
        if (!codePoint) {
            // A bare ampersand, as between the parameters of a URL, is copied alone and the rest
            // of the value is read on from there.
            value += *cursor++;
            return;
        }
        appendUtf8(value, *codePoint);
    }

    std::string readValue(const char*& cursor, const char* end)
    {
        // The value is gathered as UTF-8 whatever the input is, so toString needs no knowledge of
        // the source. UTF-8 bytes are copied, native ones go through the table.
        std::string value;
        const char quote = *cursor;
        const bool quoted = quote == '"' || quote == '\'';
        if (quoted)
            cursor++;
        const auto& native = nativeToUnicode();
        // Within quotes, blanks and ">" belong to the value. A quote that is not closed therefore
        // runs to the end of the input, and readTag then drops the tag.
        while (cursor < end && (quoted ? *cursor != quote : !isSpace(*cursor) && *cursor != '>')) {
            const auto byte = static_cast<uint8_t>(*cursor);
            if (byte == '&')
                appendAttribute(value, cursor, end);
            else if (byte < kFirstNonAscii || m_utf8)
                value += *cursor++;
            else
                appendUtf8(value, native[static_cast<uint8_t>(*cursor++)]);
        }
        if (quoted && cursor < end)
            cursor++;
        return value;
    }

    void readAttributes(const char*& cursor, const char* end, Attributes& attributes)
    {
        while (cursor < end) {
            while (cursor < end && isSpace(*cursor))
                cursor++;
            if (cursor == end || *cursor == '>')
                break;
            if (*cursor == '/' && cursor + 1 < end && cursor[1] == '>') {
                // Steps over the slash of a self-closing tag, so that the cursor stands on the ">"
                // as it does for other tags.
                cursor++;
                break;
            }
            const char* nameEnd = cursor;
            while (nameEnd < end && !isSpace(*nameEnd) && *nameEnd != '=' && *nameEnd != '>')
                nameEnd++;
            const std::string_view name(cursor, static_cast<size_t>(nameEnd - cursor));
            // The name is empty when an equals sign stands where a name should. Skipping that
            // character keeps the loop from standing still, and the empty name matches nothing.
            if (nameEnd == cursor)
                nameEnd++;
            cursor = nameEnd;
            std::string value;
            if (cursor < end && *cursor == '=') {
                cursor++;
                if (cursor < end)
                    value = readValue(cursor, end);
            }
            for (size_t index = 0; index < kAttrCount; index++) {
                if (!equalsCaseless(name, kAttrNames[index]))
                    continue;
                // A repeated attribute replaces the earlier one, and unknown names are passed
                // over.
                attributes.values[index] = std::move(value);
                const auto attr = static_cast<Attr>(index);
                if (attr == Attr::Href || attr == Attr::Name)
                    attributes.lastLink = attr;
                break;
            }
        }
    }

    static Tag findTag(std::string_view name)
    {
        for (const TagName& entry : kTags)
            if (equalsCaseless(name, entry.name))
                return entry.tag;
        return Tag::None;
    }

    void readTag(const char*& cursor, const char* end)
    {
        const char* start = cursor + 1;
        // The byte after the bracket exists, as step has checked. The name ends at a blank, at ">"
        // or at the "/" of a self-closing tag, so "br/" is found as br.
        const bool closing = *start == '/';
        if (closing)
            start++;
        const char* nameEnd = start;
        while (nameEnd < end && !isSpace(*nameEnd) && *nameEnd != '>' &&
               !(*nameEnd == '/' && nameEnd + 1 < end && nameEnd[1] == '>'))
            nameEnd++;
        const Tag tag = findTag(std::string_view(start, static_cast<size_t>(nameEnd - start)));
        Attributes attributes;
        cursor = nameEnd;
        readAttributes(cursor, end, attributes);
        // A tag that the input cuts off has no effect, and nothing is left to read after it.
        if (cursor >= end)
            return;
        cursor++;
        if (tag == Tag::None)
            return;
        handleTag(tag, closing, attributes);
        // Set after the handler, so that readLineBreak can tell a break that directly follows an
        // opening tag. Text and references clear it again.
        m_afterOpenTag = !closing;
    }

    void handleTag(Tag tag, bool closing, const Attributes& attributes)
    {
        switch (tag) {
        case Tag::P:
            handleParagraph(closing, attributes);
            return;
        case Tag::Li:
            handleItem(closing, attributes);
            return;
        case Tag::H1:
        case Tag::H2:
        case Tag::H3:
        case Tag::H4:
        case Tag::H5:
        case Tag::H6:
        case Tag::Blockquote:
        case Tag::Dt:
        case Tag::Dd:
            handleHeading(tag, closing);
            return;
        case Tag::Br:
        case Tag::Hr:
            if (!closing)
                handleBreak();
            return;
        case Tag::Ol:
        case Tag::Ul:
            handleList(tag, closing, attributes);
            return;
        case Tag::Pre:
            handlePre(closing);
            return;
        case Tag::Img:
            if (!closing)
                handleImage(attributes);
            return;
        case Tag::Meta:
            if (!closing)
                handleMeta(attributes);
            return;
        case Tag::Ignored:
        case Tag::None:
            return;
        default:
            handleCharacterTag(tag, closing, attributes);
        }
    }

    static ZKParagraphStyle paragraphStyle(const Attributes& attributes)
    {
        ZKParagraphStyle attrs;
        attrs.backgroundColor = parseColor(attributes[Attr::BgColor]);
        if (ZKRef<ZKStringRef> metadata = toString(attributes[Attr::Metadata]))
            attrs.setMetadata(metadata);
        if (ZKRef<ZKStringRef> align = toString(attributes[Attr::Align]))
            attrs.textAlign = ZKTextAlignFromName(align);
        if (auto indent = parseClamped<int16_t>(attributes[Attr::FirstIndent]))
            attrs.setFirstIndent(indent);
        // Only the list tags make a list paragraph; the attribute alone is the indent, in the place of a first one.
        if (auto indent = parseClamped<int16_t>(attributes[Attr::ListIndent])) {
            // The list indent takes the place of the first indent, so a tag that gives both ends
            // up with the list indent.
            attrs.firstIndent.reset();
            attrs.listIndent = indent;
        }
        attrs.leftIndent = parseClamped<int16_t>(attributes[Attr::LeftIndent]);
        attrs.rightIndent = parseClamped<int16_t>(attributes[Attr::RightIndent]);
        if (auto space = parseClamped<uint16_t>(attributes[Attr::SpaceAbove]))
            attrs.setSpaceAbove(*space);
        if (auto space = parseClamped<uint16_t>(attributes[Attr::SpaceBelow]))
            attrs.setSpaceBelow(*space);
        attrs.borderWidth = parseClamped<uint8_t>(attributes[Attr::BorderWidth]);
        attrs.padding = parseClamped<uint8_t>(attributes[Attr::Padding]);
        if (ZKRef<ZKStringRef> text = toString(attributes[Attr::TabStops])) {
            std::vector<uint16_t> stops;
            if (!ZKStringIsEmpty(text) && ZKParseTabStops(ZKTabListForm::Stops, text, stops))
                attrs.setTabStops(std::move(stops));
        }
        attrs.borderColor = parseColor(attributes[Attr::BorderColor]);
        // Tells three cases apart: switched on, switched off, and not mentioned, which leaves the
        // value absent and so inherited. When both names occur, the first one passed wins.
        const auto readSwitch = [&](std::optional<bool>& value, Attr on, Attr off) {
            if (attributes.has(on))
                value = true;
            else if (attributes.has(off))
                value = false;
        };
        readSwitch(attrs.hGrid, Attr::HGrid, Attr::NoHGrid);
        readSwitch(attrs.vGrid, Attr::VGrid, Attr::NoVGrid);
        // The property is the negative one, so nowrap is the name that sets it and wrap the one
        // that clears it.
        readSwitch(attrs.dontWrap, Attr::NoWrap, Attr::Wrap);
        attrs.hidden = attributes.has(Attr::Hidden);
        return attrs;
    }

    void handleParagraph(bool closing, const Attributes& attributes)
    {
        endParagraph();
        // Between the items of a list, a paragraph tag ends what was open but creates nothing, in
        // line with prepareText, which drops the text there.
        if (closing || (!m_levels.empty() && !m_itemOpen))
            return;
        createParagraph(paragraphStyle(attributes));
    }

    void handleItem(bool closing, const Attributes& attributes)
    {
        endParagraph();
        // The paragraph of an item is not created here but by the first text or p tag inside it.
        // The value and the count are therefore kept in members until createParagraph needs them.
        m_itemOpen = !closing;
        if (closing)
            return;
        m_itemValue = parseClamped<uint16_t>(attributes[Attr::Value]).value_or(0);
        m_itemParagraphs = 0;
    }

    void handleHeading(Tag tag, bool closing)
    {
        endParagraph();
        if (closing) {
            // endParagraph has removed the character styles, and the heading's own entry goes
            // here. The search does not stop at other paragraph-level entries, so a heading closed
            // out of order is still found.
            popTo(tag, Search::Anywhere);
            return;
        }
        createParagraph(std::nullopt);
        StackEntry entry{tag, top()};
        // H1 gives 0 and H6 gives 5. The tags numbered after the headings start at 6 and fail the
        // test below.
        const auto level = static_cast<size_t>(tag) - static_cast<size_t>(Tag::H1);
        // Quotations and definition lists are paragraphs of their own, in the text's own size and style.
        if (level < kHeadingSizes.size()) {
            uint16_t word = ZKTextStyleWithWeight(kZKTextStylePlain, ZKTextWeight::Bold);
            if (tag == Tag::H5)
                word |= kZKTextStyleItalic;
            entry.style.setTextStyle(word);
            entry.style.textSize = kHeadingSizes[level];
        }
        m_stack.push_back(std::move(entry));
    }

    void handleBreak()
    {
        flushText();
        ZKParagraphStyle attrs;
        if (ZKParagraph* previous = m_paragraphs.last()) {
            // A break begins a new paragraph that looks like the one before. In a list it becomes
            // a Skip paragraph, and the index is removed so that it does not number the list
            // again. The style stack is untouched, so bold text goes on being bold.
            attrs = previous->attrs();
            if (attrs.isList())
                attrs.setListStyle(ZKListStyle::Skip);
            attrs.listIndex.reset();
        }
        auto paragraph = std::make_unique<ZKParagraph>();
        if (!attrs.isEmpty())
            paragraph->setAttrs(std::move(attrs));
        m_paragraphs.append(std::move(paragraph));
        m_paragraphPending = false;
    }

    void handleList(Tag tag, bool closing, const Attributes& attributes)
    {
        if (closing) {
            // The open item's text belongs to the list, and what follows the list starts a paragraph of its own.
            endParagraph();
            m_itemOpen = false;
            const auto found = std::find_if(m_levels.rbegin(), m_levels.rend(),
                                            [&](const ListLevel& level) { return level.tag == tag; });
            // Closes the innermost list of this kind along with the lists still open inside it.
            // The base of the iterator after the match is a forward iterator to the match itself.
            // A closing tag without its list removes nothing.
            if (found != m_levels.rend())
                m_levels.erase(std::next(found).base(), m_levels.end());
            return;
        }
        endParagraph();
        // A list nested deeper than the limit opens no level, so its items go to the deepest list
        // that is open.
        if (m_levels.size() >= kZKMaxListDepth)
            return;
        // Numbers for ol and discs for ul, unless the type attribute names another style. An
        // unknown type keeps this default.
        ListLevel level{0, tag == Tag::Ol ? ZKListStyle::Decimal : ZKListStyle::Disc, tag};
        if (const std::optional<std::string>& type = attributes[Attr::Type])
            for (size_t index = 0; index < kListTypes.size(); index++)
                if (*type == kListTypes[index])
                    level.style = static_cast<ZKListStyle>(index);
        level.start = parseClamped<uint16_t>(attributes[Attr::Start]).value_or(0);
        m_levels.push_back(level);
        m_itemOpen = false;
    }

    void handlePre(bool closing)
    {
        m_preformatted = !closing;
        if (!closing) {
            m_stack.push_back({Tag::Pre, top()});
            return;
        }
        while (m_stack.size() > 1 && isCharacterTag(m_stack.back().tag))
            m_stack.pop_back();
    }

    void handleImage(const Attributes& attributes)
    {
        // The image's style is stacked just for the one character that stands for it, and popTo
        // takes it off again below. Without a src the character is added as ordinary text.
        StackEntry entry{Tag::Img, top()};
        entry.style.setImageSource(toString(attributes[Attr::Src]));
        m_stack.push_back(std::move(entry));
        // The whole first character stands for the image, also when it lies outside the basic plane.
        const std::string& shown = attributes[Attr::Char].value_or(std::string());
        const char* cursor = shown.data();
        uint32_t codePoint = ' ';
        if (!shown.empty())
            codePoint = static_cast<uint8_t>(*cursor) < kFirstNonAscii
                            ? static_cast<uint8_t>(*cursor)
                            : decodeUtf8(cursor, shown.data() + shown.size());
        if (prepareText())
            appendCodePoint(codePoint);
        // Runs even when prepareText refused the character, so that the image does not spread to
        // the text behind it.
        popTo(Tag::Img, Search::WithinParagraph);
    }

    void handleMeta(const Attributes& attributes)
    {
        // A Unicode string was written out as UTF-8 for this reader, so whatever its meta tag says
        // about the original bytes no longer holds.
        if (m_unicodeInput)
            return;
        const auto saysUtf8 = [](const std::optional<std::string>& text) {
            if (!text)
                return false;
            std::string lower = *text;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](char byte) { return static_cast<char>(std::tolower(static_cast<unsigned char>(byte))); });
            return lower.find("utf-8") != std::string::npos;
        };
        // Takes effect from this tag on; text read before it is not decoded again. A meta tag that
        // does not mention UTF-8 switches back to the native code page.
        m_utf8 = saysUtf8(attributes[Attr::Charset]) || saysUtf8(attributes[Attr::Content]);
    }

    static void applyFont(ZKCharacterStyle& style, const Attributes& attributes)
    {
        if (ZKRef<ZKStringRef> face = toString(attributes[Attr::Face]))
            style.setTextFont(face);
        if (std::optional<ZKColor> color = parseColor(attributes[Attr::Color]))
            style.foreColor = color;
        if (std::optional<ZKColor> color = parseColor(attributes[Attr::BgColor]))
            style.backColor = color;
        const std::optional<std::string>& size = attributes[Attr::Size];
        const std::optional<int32_t> value = parseClamped<int32_t>(size);
        if (!value || *value == 0)
            return;
        // The sign is looked up in the text, because the parsed number no longer shows a plus:
        // "+2" is two steps up from the middle and gives 20, while "2" is a size of 2. A parsed
        // value implies that the text is not empty.
        if (size->front() == '+' || size->front() == '-') {
            // Beyond the table, the size stays at its end.
            const int32_t index =
                std::clamp(*value + kRelativeSizeMiddle, 0, static_cast<int32_t>(kRelativeSizes.size()) - 1);
            style.textSize = kRelativeSizes[static_cast<size_t>(index)];
        } else if (*value > 0) {
            style.textSize = static_cast<uint16_t>(std::min<int32_t>(*value, UINT16_MAX));
        }
    }

    static void applyLink(ZKCharacterStyle& style, uint16_t word, const Attributes& attributes)
    {
        if (attributes.lastLink)
            style.setLinkText(toString(attributes[*attributes.lastLink]));
        // A name alone makes an anchor, which keeps its text but does not get the link style. With
        // neither attribute the optional is empty and so differs from Name, and the tag still sets
        // the link bit.
        if (attributes.lastLink != Attr::Name)
            style.setTextStyle(word | kZKTextStyleLink);
    }

    void handleCharacterTag(Tag tag, bool closing, const Attributes& attributes)
    {
        const Tag code = tag == Tag::Strong ? Tag::Bold : tag == Tag::Em ? Tag::Italic : tag;
        if (closing) {
            popTo(code, Search::WithinParagraph);
            return;
        }
        // The new entry starts as a copy of the style around it, so nested tags add up: u inside b
        // is both bold and underlined.
        StackEntry entry{code, top()};
        ZKCharacterStyle& style = entry.style;
        const uint16_t word = style.textStyle.value_or(kZKTextStylePlain);
        switch (code) {
        case Tag::Link:
            applyLink(style, word, attributes);
            break;
        case Tag::Bold:
            style.setTextStyle(ZKTextStyleWithWeight(word, ZKTextWeight::Bold));
            break;
        case Tag::Italic:
            style.setTextStyle(word | kZKTextStyleItalic);
            break;
        case Tag::Underline:
            style.setTextStyle(word | kZKTextStyleUnderline);
            break;
        case Tag::Strike:
            style.setTextStyle(word | kZKTextStyleStrikeout);
            break;
        case Tag::Condensed:
            style.setTextStyle(ZKTextStyleWithExpansion(word, ZKTextExpansion::Condensed));
            break;
        case Tag::Expanded:
            style.setTextStyle(ZKTextStyleWithExpansion(word, ZKTextExpansion::Expanded));
            break;
        case Tag::Box:
            style.setTextStyle(word | kZKTextStyleBox);
            break;
        case Tag::ThreeDBox:
            style.setTextStyle(word | kZKTextStyleThreeDBox);
            break;
        case Tag::Sub:
        case Tag::Sup:
            // A positive shift lowers the text, so sub defaults to 4 and sup to -4. A shift
            // attribute replaces the default with its sign as given, and 0 removes the shift.
            style.setTextShift(parseClamped<int16_t>(attributes[Attr::Shift])
                                   .value_or(code == Tag::Sub ? kDefaultShift : -kDefaultShift));
            break;
        case Tag::Span:
            style.setMetadata(toString(attributes[Attr::Metadata]));
            break;
        case Tag::Font:
            applyFont(style, attributes);
            break;
        default:
            break;
        }
        m_stack.push_back(std::move(entry));
    }

    // A view and no copy: the bytes must outlive the reader.
    const std::string_view m_input;
    bool m_utf8;
    const bool m_unicodeInput;
    ZKParagraphList m_paragraphs;
    // The style of the text in m_text. It may lag behind top() until prepareText or flushText
    // brings the two together.
    ZKCharacterStyle m_pending;
    std::vector<StackEntry> m_stack;
    // The next text must create its own paragraph. True at the start and after a paragraph has
    // ended.
    bool m_paragraphPending = true;
    bool m_preformatted = false;
    bool m_afterOpenTag = false;
    std::vector<ListLevel> m_levels;
    bool m_itemOpen = false;
    uint16_t m_itemValue = 0;
    // Counts the paragraphs since the item opened. Above 0, createParagraph treats the next one as
    // a continuation.
    uint32_t m_itemParagraphs = 0;
    std::u16string m_text;
};

ZKParagraphList readString(ZKStringRef string)
{
    // A native string is read as bytes, so a meta tag in it can still declare them to be UTF-8.
    // Other strings are converted first, which keeps characters that the native code page lacks.
    if (ZKStringIsNative(string)) {
        uint32_t length = 0;
        const ZKNativeChar* chars = ZKStringGetNativeCharPtrAndLength(string, length);
        return HtmlReader(std::string_view(reinterpret_cast<const char*>(chars), length), HtmlSource::Bytes).read();
    }
    // Held in a variable because the reader keeps just a view of it.
    const std::string utf8 = ZKStringToStdUTF8(string);
    return HtmlReader(utf8, HtmlSource::Unicode).read();
}

} // namespace

ZKParagraphList ZKImportHtmlText(ZKValueRef value)
{
    if (ZKStringRef string = ZKValueAs<ZKStringRef>(value))
        return readString(string);
    if (ZKNameRef name = ZKValueAs<ZKNameRef>(value))
        return readString(ZKNameGetString(name));
    if (ZKDataRef data = ZKValueAs<ZKDataRef>(value))
        return HtmlReader(ZKDataGetChars(data), HtmlSource::Bytes).read();
    // A value of another type, like empty input, gives a single empty paragraph.
    return HtmlReader({}, HtmlSource::Bytes).read();
}
