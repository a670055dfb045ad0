// Paragraphs and styled runs from RTF: a tokenizer and a stack of groups, each with its destination and formatting.
// Text is gathered until the formatting changes, and then appended as one run. Unknown words are passed over, and
// every count and index from the input is checked against what it refers to.
#include "foundation/string.h"
#include "support/color.h"
#include "text/formats/rtf_code_pages.h"
#include "text/formats/text_import.h"
#include "text/text_style.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Reads RTF in one pass: tokens are cut from the input, and the destination of the innermost group
// decides which handler gets each one. Table destinations collect fonts, colours, lists and
// overrides, which text refers to by number and which must therefore come first. Text gathers as
// bytes and UTF-16 units until a style change, a paragraph break or the end of a group with other
// paragraph settings flushes it as a run. A paragraph is created at its first flush, with the
// settings of the group then on top. A malformed control token ends the reading, and the text
// before it is kept.
enum class Destination : uint8_t {
    Skipped,
    Text,
    FontTable,
    ColorTable,
    OldNumbering,
    BulletText,
    ListTable,
    LevelText,
    OverrideTable,
    ListText,
    FieldInstruction
};

constexpr size_t kMaxWordLength = 31;
constexpr size_t kMaxParameterLength = 19;
constexpr int32_t kTwipsPerPixel = 20;
// Levels in a group count from 0 to 8, while the older numbering words count from 1 to 9.
constexpr int32_t kMaxListLevel = 8;
constexpr int32_t kMaxOldLevel = 9;
// A negative shift raises the text. The amount is fixed: the parameter of "up" or "dn" only
// switches the shift on or off.
constexpr int16_t kRaisedShift = -4;
constexpr int16_t kLoweredShift = 4;
constexpr ZKUniChar kBullet = 0x2022;
constexpr ZKUniChar kCircle = 0x25E6;
constexpr ZKUniChar kSquare = 0x25AA;

// The formatting in force inside one pair of braces. Opening a brace copies the whole struct and
// closing it drops the copy, so whatever must outlive its group belongs in the reader or must be
// handed to the outer group on closing. Colours are indexes into the colour table, with -1 for
// none.
struct Group {
    Destination destination = Destination::Text;
    int32_t codePage = 0;
    int32_t unicodeSkip = 1;
    std::string font;
    bool italic = false, bold = false, underline = false, raised = false, lowered = false, strike = false;
    bool linkStyle = false;
    int32_t size = 0;
    int32_t foreColor = -1;
    int32_t backColor = -1;
    // Paragraph properties.
    int32_t listLevel = 0;
    int32_t override = 0;
    ZKListStyle listStyle = ZKListStyle::None;
    std::optional<ZKTextAlign> align;
    int32_t borderWidth = 0, padding = 0, firstIndent = 0, leftIndent = 0, rightIndent = 0, spaceAbove = 0,
            spaceBelow = 0;
    int32_t paragraphColor = -1;
    int32_t borderColor = -1;
    std::u16string runMetadata;
    std::u16string paragraphMetadata;
    std::u16string link;

    // The settings that belong to a paragraph, as one comparable value of references into the
    // group. Character settings are left out, because gathered text already has its style kept in
    // the reader. A new paragraph property must be added here, or text that ends with its group
    // would be written with the outer group's value.
    auto paragraphKey() const
    {
        return std::tie(listLevel, override, listStyle, align, borderWidth, padding, firstIndent, leftIndent,
                        rightIndent, spaceAbove, spaceBelow, paragraphColor, borderColor, paragraphMetadata);
    }
};

struct Font {
    int32_t number = 0;
    std::string name;
    int32_t charset = 0;
};

struct List {
    int32_t id = 0;
    std::array<ZKListStyle, kMaxOldLevel> levels{};
    int32_t levelCount = 0;
};

struct Override {
    int32_t number = 0;
    int32_t listId = 0;
};

struct Token {
    enum class Kind : uint8_t { End, Open, Close, Char, Word } kind = Kind::End;
    uint8_t byte = 0;
    std::string word;
    // Empty when the word had no number, which differs from 0: "b" switches bold on and "b0"
    // switches it off.
    std::optional<int32_t> parameter;
};

// Null for empty text as well as for a string that could not be made.
ZKRef<ZKStringRef> toString(const std::u16string& units)
{
    ZKRef<ZKStringRef> text;
    if (units.empty() || !ZKStringCreateWithChars(reinterpret_cast<const ZKUniChar*>(units.data()),
                                                  static_cast<uint32_t>(units.size()), text.out()))
        return nullptr;
    return text;
}

// A font name loses the style words at its end, and the separator before them ("Times Bold", "Helvetica-Bold"),
// which the run's style carries instead. A word that only ends in one of them ("SemiBold") is part of the name.
std::string baseFontName(std::string name)
{
    constexpr std::string_view kSeparators = " -";
    // The longest tail comes first. Were "Italic" tried before "Bold Italic", "Times Bold Italic"
    // would become "Times Bold" and go no further.
    for (std::string_view tail : {"Bold Italic", "Bold", "Italic"}) {
        // At least one character must stand before the separator, so a name that is nothing but a
        // style word is kept whole. For "Helvetica-Bold" the separator is at index 9 and the first
        // nine characters remain.
        if (name.size() <= tail.size() + 1 || !name.ends_with(tail))
            continue;
        const size_t separator = name.size() - tail.size() - 1;
        if (kSeparators.find(name[separator]) != std::string_view::npos)
            return name.substr(0, separator);
    }
    return name;
}

class Reader {
public:
    explicit Reader(std::string_view input) : m_input(input) {}

    ZKParagraphList read()
    {
        // A base group below the document's own braces, so that there is a top group at every
        // moment. closeGroup refuses to remove it.
        m_groups.emplace_back();
        while (readOne()) {
        }
        // Writes the text still waiting when the input ends, including the part before an error.
        // The lines below give input without text one empty paragraph.
        flush(true);
        if (m_paragraphs.empty())
            m_paragraphs.append(std::make_unique<ZKParagraph>());
        return std::move(m_paragraphs);
    }

private:
    // False at the end or after an error.
    bool readOne()
    {
        std::optional<Token> token = nextToken();
        if (!token || token->kind == Token::Kind::End)
            return false;
        // After a Unicode escape, the given number of tokens is dropped as its replacement text. A
        // plain character, a hex escape and a control word each count as one; a brace ends the
        // skipping early, so that groups stay balanced.
        if (m_skip > 0 && token->kind != Token::Kind::Open && token->kind != Token::Kind::Close) {
            m_skip--;
            // A skipped "bin" takes its data with it. Otherwise the raw bytes would be read as
            // RTF, braces included.
            if (token->kind == Token::Kind::Word && token->word == "bin")
                skipBinary(token->parameter.value_or(0));
            return true;
        }
        m_skip = 0;
        switch (token->kind) {
        case Token::Kind::Open:
            // The new group inherits everything, the destination too, so groups nested in a
            // skipped or table group go to the same handler until a word changes that.
            m_groups.push_back(m_groups.back());
            return true;
        case Token::Kind::Close:
            return closeGroup();
        default:
            if (token->kind == Token::Kind::Word && token->word == "bin") {
                // From here on the tokenizer hands out this many raw bytes as characters, without
                // looking for braces or backslashes in them. They go to the group's destination,
                // so a skipped picture drops them.
                m_binary = static_cast<size_t>(std::max(token->parameter.value_or(0), 0));
                return true;
            }
            handle(*token);
            return true;
        }
    }

    void skipBinary(int32_t count)
    {
        // Negative counts move nothing, and a count beyond the input stops at its end.
        m_position = std::min(m_input.size(), m_position + static_cast<size_t>(std::max(count, 0)));
    }

    // Gives the End kind when the input is used up and no value for malformed input; readOne stops
    // on either.
    std::optional<Token> nextToken()
    {
        Token token;
        if (m_binary > 0 && m_position < m_input.size()) {
            m_binary--;
            token.kind = Token::Kind::Char;
            token.byte = static_cast<uint8_t>(m_input[m_position++]);
            return token;
        }
        m_binary = 0;
        // Bare line ends in RTF are only layout of the source and carry no text.
        while (m_position < m_input.size() && (m_input[m_position] == '\r' || m_input[m_position] == '\n'))
            m_position++;
        if (m_position >= m_input.size())
            return token;
        const char c = m_input[m_position++];
        if (c == '{' || c == '}') {
            token.kind = c == '{' ? Token::Kind::Open : Token::Kind::Close;
            return token;
        }
        if (c != '\\') {
            token.kind = Token::Kind::Char;
            token.byte = static_cast<uint8_t>(c);
            return token;
        }
        return controlToken();
    }

    std::optional<Token> controlToken()
    {
        Token token;
        // A backslash with nothing behind it, or with a zero byte, counts as malformed.
        if (m_position >= m_input.size() || m_input[m_position] == '\0')
            return std::nullopt;
        const char c = m_input[m_position++];
        if (c == '\\' || c == '{' || c == '}') {
            token.kind = Token::Kind::Char;
            token.byte = static_cast<uint8_t>(c);
            return token;
        }
        if (c == '\'')
            return hexToken();
        token.kind = Token::Kind::Word;
        // A control symbol is a single character, takes no parameter and does not swallow a space
        // after it. The cast matters for bytes above 127, since isalpha must not get a negative
        // value.
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            // A backslash before a line feed breaks the paragraph, as "par" does.
            token.word = c == '\n' || c == '\r' ? "par" : std::string(1, c);
            return token;
        }
        token.word = c;
        while (m_position < m_input.size() && std::isalpha(static_cast<unsigned char>(m_input[m_position])))
            token.word += m_input[m_position++];
        if (token.word.size() > kMaxWordLength)
            return std::nullopt;
        return withParameter(std::move(token));
    }

    std::optional<Token> withParameter(Token token)
    {
        std::string digits;
        if (m_position < m_input.size() &&
            (m_input[m_position] == '-' || std::isdigit(static_cast<unsigned char>(m_input[m_position])))) {
            digits += m_input[m_position++];
            while (m_position < m_input.size() && std::isdigit(static_cast<unsigned char>(m_input[m_position])))
                digits += m_input[m_position++];
            if (digits.size() > kMaxParameterLength)
                return std::nullopt;
            // Nineteen digits can still exceed a long long; strtoll then returns its limit, and
            // the clamp brings that into the 32-bit range. A lone minus sign reads as 0.
            const long long value = std::strtoll(digits.c_str(), nullptr, 10);
            token.parameter = static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
        }
        // One space after a control word ends the word and is no text. A second space is text.
        if (m_position < m_input.size() && m_input[m_position] == ' ')
            m_position++;
        return token;
    }

    // Two hex digits of either case give one byte: "e9" is 14 * 16 + 9 = 233. The byte still has
    // to be decoded in the current code page.
    std::optional<Token> hexToken()
    {
        if (m_position + 2 > m_input.size())
            return std::nullopt;
        const auto digit = [](char c) -> int {
            return std::isxdigit(static_cast<unsigned char>(c))
                       ? (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10)
                       : -1;
        };
        const int high = digit(m_input[m_position]);
        const int low = digit(m_input[m_position + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        m_position += 2;
        Token token;
        token.kind = Token::Kind::Char;
        token.byte = static_cast<uint8_t>(high * 16 + low);
        return token;
    }

    bool closeGroup()
    {
        // A closing brace without an open group ends the reading.
        if (m_groups.size() <= 1)
            return false;
        // Text that the group's paragraph settings apply to is flushed while they are still in force.
        if (m_groups.back().paragraphKey() != m_groups[m_groups.size() - 2].paragraphKey())
            flush(true);
        // Copied before the group is removed, since its destination is still needed to decide what
        // passes to the outer group.
        const Group closed = m_groups.back();
        m_groups.pop_back();
        Group& outer = m_groups.back();
        // The numbering applies to the group around the "pn" group, and only when the outermost of
        // nested numbering groups closes. A level of 3 becomes list level 2, which paragraphStyle
        // turns back into depth 3.
        if (closed.destination == Destination::OldNumbering && outer.destination != Destination::OldNumbering) {
            outer.listStyle = m_oldStyle;
            outer.listLevel = std::max(m_oldLevel - 1, 0);
        }
        if (closed.destination == Destination::ListText && outer.destination != Destination::ListText &&
            m_listTextBlank)
            outer.listStyle = ZKListStyle::Skip;
        // The link or metadata goes to the group that holds the whole field. The result group that
        // follows is a copy of that group, so its text gets the link, and the link ends when the
        // field closes.
        if (closed.destination == Destination::FieldInstruction && outer.destination != Destination::FieldInstruction)
            applyFieldInstruction(outer);
        // The outer group's style may differ from the one just left, so the next character has to
        // compare it.
        m_formatChanged = true;
        return true;
    }

    Group& top() { return m_groups.back(); }

    void handle(const Token& token)
    {
        switch (top().destination) {
        case Destination::Skipped:
            return handleSkipped(token);
        case Destination::FontTable:
            return handleFontTable(token);
        case Destination::ColorTable:
            return handleColorTable(token);
        case Destination::OldNumbering:
            return handleOldNumbering(token);
        case Destination::BulletText:
        case Destination::LevelText:
            return handleBulletText(token);
        case Destination::ListTable:
            return handleListTable(token);
        case Destination::OverrideTable:
            return handleOverrideTable(token);
        case Destination::ListText:
            // Only the question whether the label shows anything is kept; its text is not
            // imported, since list labels are made anew from the list style. The number 32 in a
            // "u" escape is a space and leaves the label blank.
            if ((token.kind == Token::Kind::Char && token.byte != ' ' && token.byte != '\t') ||
                (token.kind == Token::Kind::Word && token.word == "u" && token.parameter != ' '))
                m_listTextBlank = false;
            return;
        case Destination::FieldInstruction:
            if (token.kind == Token::Kind::Char)
                m_instructionBytes += static_cast<char>(token.byte);
            else if (token.kind == Token::Kind::Word && token.word == "u" && token.parameter)
                addInstructionUnit(static_cast<ZKUniChar>(static_cast<uint32_t>(*token.parameter) & 0xFFFF));
            return;
        case Destination::Text:
            return handleText(token);
        }
    }

    void handleSkipped(const Token& token)
    {
        if (token.kind != Token::Kind::Word)
            return;
        // A starred group is skipped by default, and these words bring back the ones this reader
        // understands. The older numbering counts only while no list table has been read, as the
        // table then decides the styles.
        if (token.word == "pn" && m_lists.empty())
            startOldNumbering();
        else if (token.word == "listtable")
            top().destination = Destination::ListTable;
        else if (token.word == "listoverridetable")
            top().destination = Destination::OverrideTable;
        else if (token.word == "fldinst")
            startInstruction();
    }

    void startOldNumbering()
    {
        // The style and level found are kept in the reader, not in the group, because a nested
        // group such as the bullet text sets them and is gone before the numbering group closes.
        top().destination = Destination::OldNumbering;
        m_oldStyle = ZKListStyle::None;
        m_oldLevel = 0;
    }

    void startInstruction()
    {
        top().destination = Destination::FieldInstruction;
        // The buffers are shared by all fields, so what an earlier field left is cleared at the
        // start of the next.
        m_instruction.clear();
        m_instructionBytes.clear();
    }

    // The bytes so far are in the document's code page; a Unicode escape comes after them.
    void decodeInstructionBytes()
    {
        std::u16string units;
        if (!m_instructionBytes.empty() && ZKRtfDecode(m_instructionBytes, m_documentCodePage, units))
            m_instruction += units;
        m_instructionBytes.clear();
    }

    void addInstructionUnit(ZKUniChar unit)
    {
        // The waiting bytes come before the escape in the instruction and must be decoded first to
        // keep that order.
        decodeInstructionBytes();
        m_instruction += static_cast<char16_t>(unit);
        m_skip = top().unicodeSkip;
    }

    void handleFontTable(const Token& token)
    {
        if (token.kind == Token::Kind::Char) {
            if (token.byte == ';') {
                // The semicolon ends an entry; a fresh one is started so that the number and
                // character set of this font do not carry over.
                m_fonts.push_back(m_font);
                m_font = {};
            } else {
                m_font.name += static_cast<char>(token.byte);
            }
            return;
        }
        if (token.kind != Token::Kind::Word)
            return;
        if (token.word == "f")
            m_font.number = token.parameter.value_or(0);
        else if (token.word == "fcharset")
            m_font.charset = token.parameter.value_or(0);
        else if (token.word == "*")
            m_fontStar = true;
        else if (m_fontStar && token.word != "fname")
            top().destination = Destination::Skipped;
        if (token.word == "fname")
            m_fontStar = false;
    }

    void handleColorTable(const Token& token)
    {
        if (token.kind == Token::Kind::Char && token.byte == ';') {
            // An entry without any component is stored as empty, not as black. A table that opens
            // with a bare semicolon thus has no colour at index 0, while "red0 green0 blue0" gives
            // a real black at its index.
            m_colors.push_back(m_colorPending ? std::optional<ZKColor>(ZKColorFromBytes(m_red, m_green, m_blue))
                                              : std::nullopt);
            m_colorPending = false;
            m_red = m_green = m_blue = 0;
            return;
        }
        if (token.kind != Token::Kind::Word)
            return;
        // Only the low byte is kept, so each component stays within 0 to 255.
        const uint32_t value = static_cast<uint32_t>(token.parameter.value_or(0)) & 0xFF;
        if (token.word == "red" || token.word == "green" || token.word == "blue") {
            (token.word == "red" ? m_red : token.word == "green" ? m_green : m_blue) = value;
            m_colorPending = true;
        } else if (token.word == "*") {
            top().destination = Destination::Skipped;
        }
    }

    void handleOldNumbering(const Token& token)
    {
        if (token.kind != Token::Kind::Word)
            return;
        const std::string& word = token.word;
        if (word == "pnlvl")
            m_oldLevel = std::clamp(token.parameter.value_or(1), 1, kMaxOldLevel);
        else if (word == "pnlvlblt" || word == "pnlvlbody") {
            // A starting style for the two kinds of level; a later word such as "pnucrm" replaces
            // the decimal one.
            m_oldStyle = word == "pnlvlblt" ? ZKListStyle::Disc : ZKListStyle::Decimal;
            m_oldLevel = 1;
        } else if (word == "pndec")
            m_oldStyle = ZKListStyle::Decimal;
        else if (word == "pnlcltr")
            m_oldStyle = ZKListStyle::LowerLatin;
        else if (word == "pnucltr")
            m_oldStyle = ZKListStyle::UpperLatin;
        else if (word == "pnlcrm")
            m_oldStyle = ZKListStyle::LowerRoman;
        else if (word == "pnucrm")
            m_oldStyle = ZKListStyle::UpperRoman;
        else if (word == "pntxtb")
            top().destination = Destination::BulletText;
        else if (word == "pntxta")
            top().destination = Destination::Skipped;
    }

    void chooseBullet(ZKUniChar unit)
    {
        // Only the square and the circle are told apart. Whatever else the bullet is, the item
        // gets a disc.
        const ZKListStyle style = unit == kSquare   ? ZKListStyle::Square
                                  : unit == kCircle ? ZKListStyle::Circle
                                                    : ZKListStyle::Disc;
        if (top().destination == Destination::BulletText) {
            m_oldStyle = style;
            return;
        }
        if (m_lists.empty() || m_lists.back().levelCount < 1)
            return;
        ZKListStyle& level = m_lists.back().levels[static_cast<size_t>(m_lists.back().levelCount - 1)];
        if (level == ZKListStyle::None)
            level = style;
    }

    void handleBulletText(const Token& token)
    {
        if (token.kind == Token::Kind::Char) {
            // The level text also holds control bytes below the space and a closing semicolon,
            // neither of which is a bullet.
            if (top().destination == Destination::LevelText && (token.byte == ';' || token.byte < ' '))
                return;
            std::u16string units;
            // One byte is decoded by itself, in the code page of the group's font, since a bullet
            // is often written as a hex escape.
            if (ZKRtfDecode(std::string_view(reinterpret_cast<const char*>(&token.byte), 1), codePage(), units) &&
                !units.empty())
                chooseBullet(units.front());
        } else if (token.kind == Token::Kind::Word && token.word == "u" && token.parameter) {
            chooseBullet(static_cast<ZKUniChar>(static_cast<uint32_t>(*token.parameter) & 0xFFFF));
            // The character after the escape stands in for it in readers that cannot show it; it chooses nothing.
            m_skip = top().unicodeSkip;
        }
    }

    void handleListTable(const Token& token)
    {
        if (token.kind != Token::Kind::Word)
            return;
        const std::string& word = token.word;
        // Each "list" word opens an entry, and the words after it describe the last one. Words
        // that come before any list are dropped, so there is an entry to refer to below.
        if (word == "list")
            m_lists.emplace_back();
        else if (m_lists.empty())
            return;
        List& list = m_lists.back();
        if (word == "listid")
            list.id = token.parameter.value_or(0);
        else if (word == "listlevel")
            list.levelCount++;
        else if (word == "levelnfc" && list.levelCount >= 1 && list.levelCount <= kMaxListLevel) {
            ZKListStyle& level = list.levels[static_cast<size_t>(list.levelCount - 1)];
            // The first choice for a level stays. A format without a match here gives None, which
            // leaves the level open for its text to choose a bullet; a numbered level is not
            // changed by the characters around its number.
            if (level == ZKListStyle::None)
                level = numberFormat(token.parameter.value_or(0));
        } else if (word == "leveltext")
            top().destination = Destination::LevelText;
    }

    // The number formats of \levelnfc that lists here can show.
    enum NumberFormat : int32_t {
        Decimal = 0,
        UpperRoman = 1,
        LowerRoman = 2,
        UpperLetter = 3,
        LowerLetter = 4,
        DecimalLeadingZero = 22,
    };

    static ZKListStyle numberFormat(int32_t format)
    {
        switch (format) {
        case Decimal:
        case DecimalLeadingZero:
            return ZKListStyle::Decimal;
        case UpperRoman:
            return ZKListStyle::UpperRoman;
        case LowerRoman:
            return ZKListStyle::LowerRoman;
        case UpperLetter:
            return ZKListStyle::UpperLatin;
        case LowerLetter:
            return ZKListStyle::LowerLatin;
        default:
            return ZKListStyle::None;
        }
    }

    void handleOverrideTable(const Token& token)
    {
        if (token.kind != Token::Kind::Word)
            return;
        // An override joins the number that paragraphs give with "ls" to the id of a list. Entries
        // are only collected here; listStyleOf follows the chain when a paragraph is created.
        if (token.word == "listoverride")
            m_overrides.emplace_back();
        else if (m_overrides.empty())
            return;
        else if (token.word == "listid")
            m_overrides.back().listId = token.parameter.value_or(0);
        else if (token.word == "ls")
            m_overrides.back().number = token.parameter.value_or(0);
    }

    // A group that has not selected a font has code page 0 and reads its bytes in the document's.
    int32_t codePage() const { return m_groups.back().codePage != 0 ? m_groups.back().codePage : m_documentCodePage; }

    // Bytes wait in the code page they came in, and become UTF-16 when another code page or a character comes.
    void decodeBytes()
    {
        if (m_bytes.empty())
            return;
        std::u16string units;
        // Tries the font's page, then the document's, then Windows Latin, going on only when a
        // page is unknown.
        if (!ZKRtfDecode(m_bytes, m_bytesCodePage, units) && !ZKRtfDecode(m_bytes, m_documentCodePage, units))
            ZKRtfDecode(m_bytes, kZKRtfCodePageWindowsLatin, units);
        m_units += units;
        m_bytes.clear();
    }

    void addByte(uint8_t byte)
    {
        writePendingCell();
        if (m_formatChanged)
            flush(false);
        // Compared apart from the style, because two fonts of the same name have the same style
        // and may still differ in character set. Bytes of one page are kept together so that a
        // character of several bytes is decoded whole: 0x82 and 0xA0 in page 932 are one kana.
        if (codePage() != m_bytesCodePage)
            decodeBytes();
        m_bytesCodePage = codePage();
        m_bytes += static_cast<char>(byte);
    }

    void addUnit(ZKUniChar unit)
    {
        writePendingCell();
        if (m_formatChanged)
            flush(false);
        // Bytes that arrived earlier must become units first, or the new character would move in
        // front of them.
        decodeBytes();
        m_units += static_cast<char16_t>(unit);
    }

    void writePendingCell()
    {
        // A cell's tab is held back until something follows in the row. "a", cell, "b", cell, row
        // gives "a", a tab and "b": the second tab is dropped by the row.
        if (!m_cellPending)
            return;
        m_cellPending = false;
        decodeBytes();
        m_units += u'\t';
    }

    std::optional<ZKColor> tableColor(int32_t index) const
    {
        // Index 0 and any beyond the table mean the default.
        if (index < 0 || static_cast<size_t>(index) >= m_colors.size())
            return std::nullopt;
        // The entry itself may be empty, so an index inside the table can still mean the default
        // colour.
        return m_colors[static_cast<size_t>(index)];
    }

    void selectFont(int32_t number)
    {
        Group& group = top();
        const auto found =
            std::find_if(m_fonts.begin(), m_fonts.end(), [&](const Font& font) { return font.number == number; });
        // A number missing from the font table gives no font name, and its bytes are read as
        // Windows Latin.
        if (found == m_fonts.end()) {
            group.font.clear();
            group.codePage = kZKRtfCodePageWindowsLatin;
            return;
        }
        group.font = found->name;
        // A character set this reader does not know is read in the document's code page.
        const int32_t page = ZKRtfCodePageOfCharset(found->charset, m_documentCodePage);
        group.codePage = page != 0 ? page : m_documentCodePage;
    }

    // Text is raised or lowered, never both: a writer goes from one to the other with the word of the new one alone.
    static void setShift(bool& shift, bool& opposite, bool on)
    {
        shift = on;
        if (on)
            opposite = false;
    }

    bool handleCharacterFormat(const Token& token)
    {
        Group& group = top();
        const std::string& word = token.word;
        // A word without a number switches on, and so does any number but 0.
        const bool on = token.parameter.value_or(1) != 0;
        if (word == "b")
            group.bold = on;
        else if (word == "i")
            group.italic = on;
        else if (word == "ul")
            group.underline = on;
        else if (word == "ulnone")
            group.underline = false;
        else if (word == "strike")
            group.strike = on;
        else if (word == "up" || word == "super")
            setShift(group.raised, group.lowered, on);
        else if (word == "dn" || word == "sub")
            setShift(group.lowered, group.raised, on);
        else if (word == "nosupersub")
            group.raised = group.lowered = false;
        else if (word == "plain") {
            group.italic = group.bold = group.underline = group.raised = group.lowered = group.strike = false;
            group.size = 0;
            group.font.clear();
        } else if (word == "f")
            selectFont(token.parameter.value_or(0));
        else if (word == "fs")
            group.size = std::max(token.parameter.value_or(0), 0);
        else if (word == "cf")
            group.foreColor = tableColor(token.parameter.value_or(0)) ? token.parameter.value_or(0) : -1;
        else if (word == "cb" || word == "chcbpat" || word == "highlight")
            group.backColor = tableColor(token.parameter.value_or(0)) ? token.parameter.value_or(0) : -1;
        else
            return false;
        // Only a mark is set here. The flush waits for the next character, so several words in a
        // row lead to one comparison, and "b" followed at once by "b0" makes no run of its own.
        m_formatChanged = true;
        return true;
    }

    bool handleParagraphFormat(const Token& token)
    {
        Group& group = top();
        const std::string& word = token.word;
        const int32_t value = token.parameter.value_or(0);
        // These measures stay in twips here and are converted when the paragraph is created.
        const std::pair<const char*, int32_t*> measures[] = {
            {"fi", &group.firstIndent}, {"li", &group.leftIndent}, {"ri", &group.rightIndent},
            {"sb", &group.spaceAbove},  {"sa", &group.spaceBelow}, {"brdrw", &group.borderWidth},
            {"brdsp", &group.padding},
        };
        for (const auto& [name, field] : measures)
            if (word == name) {
                *field = value;
                return true;
            }
        // Left is no alignment of the paragraph's own: it takes the field's, as after "pard".
        if (word == "ql")
            group.align.reset();
        else if (word == "qc" || word == "qr")
            group.align = word == "qc" ? ZKTextAlign::Center : ZKTextAlign::Right;
        else if (word == "cbpat")
            group.paragraphColor = tableColor(value) ? value : -1;
        else if (word == "brdrcf")
            group.borderColor = tableColor(value) ? value : -1;
        else if (word == "ls")
            group.override = value;
        else if (word == "ilvl")
            group.listLevel = std::clamp(value, 0, kMaxListLevel);
        else if (word == "pard")
            resetParagraph(group);
        else
            return false;
        // No mark is set, unlike for character words: paragraph settings are read from the group
        // when the paragraph is created. A word that comes after that no longer changes the
        // paragraph.
        return true;
    }

    static void resetParagraph(Group& group)
    {
        // The paragraph metadata is left alone: it comes from a field instruction, not from a
        // paragraph word, and ends with the group that got it.
        group.listLevel = 0;
        group.override = 0;
        group.listStyle = ZKListStyle::None;
        group.align.reset();
        group.borderWidth = group.padding = group.firstIndent = group.leftIndent = group.rightIndent = 0;
        group.spaceAbove = group.spaceBelow = 0;
        group.paragraphColor = -1;
        group.borderColor = -1;
    }

    bool handleSpecialChar(const std::string& word)
    {
        static constexpr std::pair<const char*, ZKUniChar> kChars[] = {
            {"tab", '\t'},      {"bullet", kBullet},   {"lquote", 0x2018},
            {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
        };
        for (const auto& [name, unit] : kChars)
            if (word == name) {
                addUnit(unit);
                return true;
            }
        return false;
    }

    bool handleDestinationWord(const Token& token)
    {
        static constexpr const char* kSkipped[] = {"*", "header", "stylesheet", "info", "object", "pict", "pntext"};
        const std::string& word = token.word;
        // The whole group is passed over, with the groups nested in it, unless handleSkipped meets
        // a word it knows. The star is in this list, so an optional destination starts out
        // skipped.
        for (const char* skipped : kSkipped)
            if (word == skipped) {
                top().destination = Destination::Skipped;
                return true;
            }
        if (word == "fonttbl")
            top().destination = Destination::FontTable;
        else if (word == "colortbl")
            top().destination = Destination::ColorTable;
        else if (word == "listtable")
            top().destination = Destination::ListTable;
        else if (word == "listoverridetable")
            top().destination = Destination::OverrideTable;
        else if (word == "listtext") {
            // The label counts as blank until a visible character proves otherwise, so the flag
            // has to be set again for each label.
            top().destination = Destination::ListText;
            m_listTextBlank = true;
        } else if (word == "fldinst")
            startInstruction();
        else if (word == "pn" && m_lists.empty())
            startOldNumbering();
        else
            return false;
        return true;
    }

    bool handleDocumentWord(const Token& token)
    {
        const std::string& word = token.word;
        if (word == "uc")
            top().unicodeSkip = std::max(token.parameter.value_or(1), 0);
        else if (word == "ansi")
            m_documentCodePage = kZKRtfCodePageWindowsLatin;
        else if (word == "mac")
            m_documentCodePage = kZKRtfCodePageMacRoman;
        else if (word == "pc")
            m_documentCodePage = 437;
        else if (word == "pca")
            m_documentCodePage = 850;
        else if (word == "ansicpg" && token.parameter)
            m_documentCodePage = *token.parameter;
        else
            return false;
        return true;
    }

    void handleUnicode(const Token& token)
    {
        // Without a number there is no character, and nothing after the word is skipped.
        if (!token.parameter)
            return;
        // The number is a signed 16-bit value in RTF, so units from 0x8000 up come as negatives:
        // -3913 masks to 61623, which is 0xF0B7. A character outside the basic plane comes as two
        // escapes, one for each surrogate.
        const auto unit = static_cast<ZKUniChar>(static_cast<uint32_t>(*token.parameter) & 0xFFFF);
        if (unit == kZKLineSeparator || unit == kZKParagraphSeparator)
            breakParagraph();
        else
            addUnit(unit);
        // Set after a separator as well, so that its replacement character does not start the next
        // paragraph.
        m_skip = top().unicodeSkip;
    }

    void handleText(const Token& token)
    {
        if (token.kind == Token::Kind::Char) {
            addByte(token.byte);
            return;
        }
        const std::string& word = token.word;
        if (word == "par" || word == "line") {
            breakParagraph();
        } else if (word == "row") {
            // Dropped before the break, so a row does not end in a tab.
            m_cellPending = false;
            breakParagraph();
        } else if (word == "cell") {
            // Writes the tab of the cell before, which makes an empty cell between two others keep
            // its place.
            writePendingCell();
            m_cellPending = true;
        } else if (word == "u") {
            handleUnicode(token);
        } else if (!handleSpecialChar(word) && !handleCharacterFormat(token) && !handleParagraphFormat(token) &&
                   !handleDestinationWord(token)) {
            // The handlers are asked in turn, and the first to know the word takes it. This is the
            // last, so a word it does not know either has no effect.
            handleDocumentWord(token);
        }
    }

    // The argument is what stands between the first and the last double quote, so that a quote inside it survives.
    void applyFieldInstruction(Group& group)
    {
        // Bytes after the last Unicode escape are still waiting here.
        decodeInstructionBytes();
        std::u16string_view text = m_instruction;
        while (!text.empty() &&
               (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r'))
            text.remove_prefix(1);
        const size_t space = text.find(u' ');
        if (space == std::u16string_view::npos)
            return;
        std::string word;
        // Field names are matched in capitals whatever their case. A unit outside ASCII becomes a
        // question mark, which no name contains.
        for (char16_t unit : text.substr(0, space))
            word += unit < 0x80 ? static_cast<char>(std::toupper(static_cast<unsigned char>(unit))) : '?';
        const size_t open = text.find(u'"', space);
        const size_t close = open == std::u16string_view::npos ? open : text.rfind(u'"');
        // With a single quote both searches find the same place, and the instruction is left
        // unused.
        if (close == std::u16string_view::npos || close <= open)
            return;
        const std::u16string argument(text.substr(open + 1, close - open - 1));
        if (word == "HYPERLINK" || word == "VXANCHOR") {
            group.link = argument;
            // An anchor stores its argument as the link text but does not get the link style.
            group.linkStyle = word == "HYPERLINK";
        } else if (word == "VXMETADATA") {
            group.runMetadata = argument;
        } else if (word == "VXLINEMETADATA") {
            group.paragraphMetadata = argument;
        }
    }

    ZKCharacterStyle currentStyle() const
    {
        const Group& group = m_groups.back();
        ZKCharacterStyle style;
        style.foreColor = tableColor(group.foreColor);
        style.backColor = tableColor(group.backColor);
        if (!group.font.empty()) {
            ZKRef<ZKStringRef> name;
            std::u16string units;
            // Names are collected as raw bytes from the font table and are decoded here, in the
            // document's code page and without their style words.
            if (ZKRtfDecode(baseFontName(group.font), m_documentCodePage, units))
                style.setTextFont(toString(units));
        }
        // RTF gives sizes in half points: "fs24" is size 12, and "fs23" rounds down to 11. A size
        // of 0 means that none was set.
        if (group.size > 0)
            style.textSize = static_cast<uint16_t>(std::min(group.size / 2, int32_t(UINT16_MAX)));
        uint16_t word = kZKTextStylePlain;
        if (group.bold)
            word = ZKTextStyleWithWeight(word, ZKTextWeight::Bold);
        word |= group.italic ? kZKTextStyleItalic : 0;
        word |= group.underline ? kZKTextStyleUnderline : 0;
        word |= group.strike ? kZKTextStyleStrikeout : 0;
        word |= group.linkStyle ? kZKTextStyleLink : 0;
        style.setTextStyle(word);
        style.setTextShift(group.raised ? kRaisedShift : group.lowered ? kLoweredShift : 0);
        style.setLinkText(toString(group.link));
        style.setMetadata(toString(group.runMetadata));
        return style;
    }

    void flush(bool forced)
    {
        m_formatChanged = false;
        ZKCharacterStyle style = currentStyle();
        // Formatting that changed and changed back leaves the style equal, and the text goes on in
        // the same run. A forced flush skips this test because the text must be out before the
        // paragraph ends or its settings are lost.
        if (!forced && style == m_pendingStyle)
            return;
        decodeBytes();
        if (!m_units.empty()) {
            ZKParagraph& paragraph = beginParagraph();
            ZKRef<ZKStringRef> text = toString(m_units);
            // The text gets the style that was in force when it was gathered, not the new one that
            // caused the flush.
            paragraph.appendText(text, m_pendingStyle);
            m_units.clear();
        }
        // Done even when there was no text, as the next characters are gathered under this style.
        m_pendingStyle = std::move(style);
    }

    ZKParagraphStyle paragraphStyle() const
    {
        const Group& group = m_groups.back();
        ZKParagraphStyle attrs;
        attrs.textAlign = group.align;
        // Whole pixels, rounded towards zero: 720 twips are 36 and 19 twips are 0. A zero leaves
        // the attribute unset instead of storing it.
        const auto pixels = [](int32_t twips) -> std::optional<int16_t> {
            const int32_t value = std::clamp(twips / kTwipsPerPixel, int32_t(INT16_MIN), int32_t(INT16_MAX));
            return value != 0 ? std::optional<int16_t>(static_cast<int16_t>(value)) : std::nullopt;
        };
        attrs.leftIndent = pixels(group.leftIndent);
        attrs.rightIndent = pixels(group.rightIndent);
        attrs.spaceAbove = pixels(group.spaceAbove);
        attrs.spaceBelow = pixels(group.spaceBelow);
        // The field holds one byte, so widths are cut to 0 to 255.
        if (std::optional<int16_t> width = pixels(group.borderWidth))
            attrs.borderWidth = static_cast<uint8_t>(std::clamp<int32_t>(*width, 0, UINT8_MAX));
        if (std::optional<int16_t> padding = pixels(group.padding))
            attrs.padding = static_cast<uint8_t>(std::clamp<int32_t>(*padding, 0, UINT8_MAX));
        attrs.backgroundColor = tableColor(group.paragraphColor);
        attrs.borderColor = tableColor(group.borderColor);
        attrs.setMetadata(toString(group.paragraphMetadata));
        const ZKListStyle list = listStyleOf(group);
        if (list != ZKListStyle::None) {
            attrs.setListStyle(list);
            // Levels count from 0 and depths from 1. The depth is set only for a list, so a level
            // without a list style has no effect.
            attrs.setListDepth(static_cast<uint32_t>(group.listLevel + 1));
        }
        attrs.setFirstIndent(pixels(group.firstIndent));
        return attrs;
    }

    ZKListStyle listStyleOf(const Group& group) const
    {
        // Without a list table the style comes from the older numbering words, which wrote it into
        // the group.
        if (m_lists.empty())
            return group.listStyle;
        // A blank label wins over the table: the paragraph belongs to the list but shows no
        // number.
        if (group.listStyle == ZKListStyle::Skip)
            return ZKListStyle::Skip;
        const auto override = std::find_if(m_overrides.begin(), m_overrides.end(),
                                           [&](const Override& entry) { return entry.number == group.override; });
        // The way goes from the paragraph's "ls" number to an override, from there to a list id,
        // and on to the level of that list. Number 0 means no list, and a link missing from the
        // chain gives a plain paragraph.
        if (group.override == 0 || override == m_overrides.end())
            return ZKListStyle::None;
        const auto list = std::find_if(m_lists.begin(), m_lists.end(),
                                       [&](const List& entry) { return entry.id == override->listId; });
        if (list == m_lists.end())
            return ZKListStyle::None;
        return list->levels[static_cast<size_t>(std::clamp(group.listLevel, 0, kMaxListLevel))];
    }

    ZKParagraph& beginParagraph()
    {
        // The paragraph is made when its first text is flushed or when it is broken, whichever
        // comes first, and takes its settings at that moment. Later runs of the same paragraph
        // only get it back.
        if (m_paragraphPending) {
            ZKParagraph& paragraph = m_paragraphs.append(std::make_unique<ZKParagraph>());
            paragraph.setAttrs(paragraphStyle());
            m_paragraphPending = false;
        }
        return *m_paragraphs.last();
    }

    void breakParagraph()
    {
        flush(true);
        // After the flush this matters only for a paragraph without text, which must exist as an
        // empty one.
        beginParagraph();
        // The next paragraph is only announced. A document whose last word is "par" thus gets no
        // extra empty paragraph at its end.
        m_paragraphPending = true;
    }

    // Borrowed, so the input must outlive the reader.
    std::string_view m_input;
    size_t m_position = 0;
    size_t m_binary = 0;
    int32_t m_skip = 0;
    int32_t m_documentCodePage = kZKRtfCodePageWindowsLatin;
    std::vector<Font> m_fonts;
    Font m_font;
    bool m_fontStar = false;
    std::vector<std::optional<ZKColor>> m_colors;
    bool m_colorPending = false;
    uint32_t m_red = 0, m_green = 0, m_blue = 0;
    std::vector<List> m_lists;
    std::vector<Override> m_overrides;
    ZKListStyle m_oldStyle = ZKListStyle::None;
    int32_t m_oldLevel = 0;
    bool m_listTextBlank = false;
    std::u16string m_instruction;
    std::string m_instructionBytes;
    std::vector<Group> m_groups;
    std::string m_bytes;
    int32_t m_bytesCodePage = kZKRtfCodePageWindowsLatin;
    std::u16string m_units;
    ZKCharacterStyle m_pendingStyle;
    // True at the start so that the first character takes over the group's style; until then the
    // pending style is blank.
    bool m_formatChanged = true;
    // True at the start as well, which guarantees that beginParagraph has made a paragraph before
    // it returns the last one.
    bool m_paragraphPending = true;
    bool m_cellPending = false;
    ZKParagraphList m_paragraphs;
};

} // namespace

ZKParagraphList ZKRtfToParagraphs(ZKStringRef rtf)
{
    ZKNativeChar* bytes = nullptr;
    uint32_t count = 0;
    std::string input;
    if (rtf && ZKStringConvertToNative(rtf, bytes, count)) {
        // The bytes are copied into the string and then freed here. A null string or a failed
        // conversion leaves the input empty, and the result is one empty paragraph.
        input.assign(reinterpret_cast<const char*>(bytes), count);
        free(bytes);
    }
    return Reader(input).read();
}
