// The keyword list of script colouring, and the scanner that splits a paragraph into classed tokens.
#include "ide/script_tokens.h"

#include "foundation/string.h"
#include "foundation/text/native.h"
#include "foundation/text/text_view.h"
#include "lang/keywords.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <unordered_map>

namespace {

using enum ZKIdeTokenClass;

constexpr std::array<std::string_view, kZKIdeTokenClassCount> kClassNames = {
    "none",         "error",      "whitespace", "continuation", "separator", "singlecomment",
    "multicomment", "identifier", "literal",    "number",       "operator",  "keyword",
};

// What a character can begin. Every character not listed is a word character; so is every code unit from 256 up.
enum class ZKIdeCharClass : uint8_t {
    Null = 2,
    LineEnd = 3,
    Space = 4,
    Hash = 5,
    OperatorChar = 6,
    Minus = 7,
    NumberChar = 8,
    LeftParenthesis = 9,
    RightParenthesis = 10,
    LeftBracket = 11,
    RightBracket = 12,
    Comma = 13,
    Semicolon = 14,
    Word = 15,
    Continuation = 16,
    Quote = 17,
    QuestionMark = 19,
};

constexpr std::array<ZKIdeCharClass, 256> makeCharClasses()
{
    std::array<ZKIdeCharClass, 256> classes{};
    classes.fill(ZKIdeCharClass::Word);
    const auto set = [&](std::string_view chars, ZKIdeCharClass charClass) {
        for (const char c : chars)
            classes[static_cast<uint8_t>(c)] = charClass;
    };
    classes[0] = ZKIdeCharClass::Null;
    set("\n\r", ZKIdeCharClass::LineEnd);
    // 202 is the non-breaking space of the native character set.
    set("\t \xCA", ZKIdeCharClass::Space);
    set("#", ZKIdeCharClass::Hash);
    // 173, 178 and 179 are the native not-equal, less-or-equal and greater-or-equal signs.
    set("!%&*+/:<=>^|~\xAD\xB2\xB3", ZKIdeCharClass::OperatorChar);
    set("-", ZKIdeCharClass::Minus);
    set(".0123456789", ZKIdeCharClass::NumberChar);
    set("(", ZKIdeCharClass::LeftParenthesis);
    set(")", ZKIdeCharClass::RightParenthesis);
    set("[{", ZKIdeCharClass::LeftBracket);
    set("]}", ZKIdeCharClass::RightBracket);
    set(",", ZKIdeCharClass::Comma);
    set(";", ZKIdeCharClass::Semicolon);
    // The backslash, and the two code points that the native not sign has had.
    set("\\\xAC\xC2", ZKIdeCharClass::Continuation);
    set("\"", ZKIdeCharClass::Quote);
    set("?", ZKIdeCharClass::QuestionMark);
    return classes;
}
constexpr std::array<ZKIdeCharClass, 256> kCharClasses = makeCharClasses();

// Longer words are never keywords.
constexpr size_t kLongestKeyword = 27;
// A character that no keyword contains: a word that holds it is an identifier.
constexpr uint16_t kNeverInKeyword = 26;

bool isAscii(std::string_view word)
{
    return std::all_of(word.begin(), word.end(), [](char c) { return static_cast<uint8_t>(c) < 128; });
}

struct KeywordList {
    std::vector<std::string_view> words;
    std::unordered_map<std::string_view, uint16_t> indices;

    KeywordList()
    {
        for (uint32_t table = 0; table < kZKTableCount; table++)
            for (const ZKKeyword& keyword : ZKKeywordTableGetEntries(static_cast<ZKKeywordTable>(table)))
                if (isAscii(keyword.name))
                    words.push_back(keyword.name);
        for (const ZKBuiltinConstant& constant : ZKBuiltinConstants())
            words.push_back(constant.name);
        std::sort(words.begin(), words.end());
        words.erase(std::unique(words.begin(), words.end()), words.end());
        for (size_t index = 0; index < words.size(); index++)
            indices.emplace(words[index], static_cast<uint16_t>(index));
    }
};

const KeywordList& keywordList()
{
    static const KeywordList list;
    return list;
}

// A native character that joins the character before it.
constexpr uint8_t kNativeJoiner = 22;

// One paragraph's text, read a character at a time: a native byte with the joiner that may follow it, or a grapheme
// of Unicode text. A text with one code unit for each character is read as native bytes, from its own native
// characters or from a native copy, whatever its storage; only a text with characters of several units is read as
// Unicode.
class Scanner {
public:
    Scanner(ZKStringRef string, std::vector<ZKIdeToken>& tokens)
        : m_string(string), m_text(ZKStringGetView(string)), m_tokens(tokens)
    {
        if (!ZKStringIsTrivial(string))
            return;
        if (m_text.isNative()) {
            m_native = {m_text.nativeChars(), m_text.length()};
        } else {
            m_nativeCopy = ZKStringToStdNative(string);
            m_native = {reinterpret_cast<const ZKNativeChar*>(m_nativeCopy.data()), m_nativeCopy.size()};
        }
        m_isNative = true;
    }

    int32_t scan(int32_t depth)
    {
        if (depth > 0 && length() != 0)
            depth = continueComment(depth);
        while (m_position < length()) {
            if (const auto comment = scanComment()) {
                emit(comment->tokenClass, comment->start);
                depth += comment->opensDepth ? 1 : 0;
                continue;
            }
            scanToken();
        }
        return depth;
    }

private:
    struct Comment {
        ZKIdeTokenClass tokenClass;
        uint32_t start;
        bool opensDepth = false;
        bool metLineEnd = false;
    };

    uint16_t unitAt(uint32_t index) const { return m_isNative ? m_native[index] : m_text.units()[index]; }
    ZKIdeCharClass classAt(uint32_t index) const
    {
        const uint16_t unit = unitAt(index);
        return unit < kCharClasses.size() ? kCharClasses[unit] : ZKIdeCharClass::Word;
    }
    uint32_t length() const { return m_isNative ? static_cast<uint32_t>(m_native.size()) : m_text.length(); }
    bool has(uint32_t index) const { return index < length(); }
    // Where the character after the one at `index` starts.
    uint32_t after(uint32_t index) const
    {
        if (!m_isNative) {
            const uint32_t next = ZKStringNextGraphemeBoundary(m_string, index);
            return next == kZKStringNoBoundary ? length() : next;
        }
        const ZKNativeChar c = m_native[index];
        const bool joins = c != 0 && c != kNeverInKeyword && has(index + 1) && m_native[index + 1] == kNativeJoiner;
        return index + (joins ? 2 : 1);
    }
    void step() { m_position = after(m_position); }
    bool isPair(uint32_t index, char first, char second) const
    {
        return unitIs(index, first) && unitIs(after(index), second);
    }
    bool unitIs(uint32_t index, char c) const { return has(index) && unitAt(index) == static_cast<uint8_t>(c); }

    void emit(ZKIdeTokenClass tokenClass, uint32_t start, uint16_t keyword = 0)
    {
        m_tokens.push_back({tokenClass, keyword, start, m_position});
    }

    template <typename Test>
    void skipWhile(Test test)
    {
        while (has(m_position) && test(classAt(m_position)))
            step();
    }
    void skipRun(ZKIdeCharClass charClass)
    {
        skipWhile([&](ZKIdeCharClass other) { return other == charClass; });
    }
    void skipToLineEnd()
    {
        skipWhile([](ZKIdeCharClass other) { return other != ZKIdeCharClass::LineEnd; });
    }

    // A comment that an earlier paragraph left open at `depth` goes on up to the "*/" that closes it. In Unicode text
    // each "/*" inside opens one more level, which needs a "*/" of its own; native text never nests.
    int32_t continueComment(int32_t depth)
    {
        while (has(m_position) && depth > 0) {
            if (isPair(m_position, '*', '/')) {
                m_position = after(after(m_position));
                --depth;
            } else if (!m_isNative && isPair(m_position, '/', '*')) {
                m_position = after(after(m_position));
                ++depth;
            } else {
                step();
            }
        }
        emit(MultiComment, 0);
        return depth;
    }

    std::optional<Comment> scanComment()
    {
        const uint32_t start = m_position;
        const bool single = unitIs(start, '#') || isPair(start, '-', '-') || isPair(start, '/', '/');
        if (single) {
            skipToLineEnd();
            return Comment{.tokenClass = SingleComment, .start = start};
        }
        if (!isPair(start, '/', '*'))
            return std::nullopt;
        bool metLineEnd = false;
        for (m_position = after(after(start)); has(m_position); step()) {
            if (classAt(m_position) == ZKIdeCharClass::LineEnd)
                metLineEnd = true;
            if (isPair(m_position, '*', '/')) {
                m_position = after(after(m_position));
                return Comment{.tokenClass = MultiComment, .start = start, .metLineEnd = metLineEnd};
            }
        }
        return Comment{.tokenClass = MultiComment, .start = start, .opensDepth = true, .metLineEnd = metLineEnd};
    }

    void scanToken()
    {
        const uint32_t start = m_position;
        switch (classAt(start)) {
        case ZKIdeCharClass::Null:
            step();
            return emit(Error, start);
        case ZKIdeCharClass::LineEnd:
        case ZKIdeCharClass::Semicolon:
            step();
            return emit(Separator, start);
        case ZKIdeCharClass::Space:
            skipRun(ZKIdeCharClass::Space);
            return emit(Whitespace, start);
        case ZKIdeCharClass::OperatorChar:
            skipRun(ZKIdeCharClass::OperatorChar);
            return emit(Operator, start);
        case ZKIdeCharClass::Minus:
            // The minus alone, even when a mark joins it.
            m_position++;
            skipRun(ZKIdeCharClass::OperatorChar);
            return emit(Operator, start);
        case ZKIdeCharClass::NumberChar:
            skipRun(ZKIdeCharClass::NumberChar);
            return emit(Number, start);
        case ZKIdeCharClass::LeftParenthesis:
        case ZKIdeCharClass::RightParenthesis:
        case ZKIdeCharClass::LeftBracket:
        case ZKIdeCharClass::RightBracket:
        case ZKIdeCharClass::Comma:
            step();
            return emit(Operator, start);
        case ZKIdeCharClass::Continuation:
            return scanContinuation();
        case ZKIdeCharClass::Quote:
            return scanString();
        default:
            return scanWord();
        }
    }

    void scanWord()
    {
        const uint32_t start = m_position;
        skipWhile([](ZKIdeCharClass other) {
            return other == ZKIdeCharClass::Word || other == ZKIdeCharClass::NumberChar ||
                   other == ZKIdeCharClass::QuestionMark;
        });
        // Each character counts by its first code unit.
        std::string word;
        bool canBeKeyword = true;
        for (uint32_t index = start; canBeKeyword && index < m_position; index = after(index)) {
            const uint16_t unit = unitAt(index);
            canBeKeyword = unit != kNeverInKeyword && word.size() < kLongestKeyword;
            word.push_back(unit < 256 ? static_cast<char>(kZKNativeLowercaseTable[unit]) : ' ');
        }
        if (word == "$" && unitIs(m_position, '#')) {
            step();
            return emit(Identifier, start);
        }
        const auto keyword = canBeKeyword ? ZKIdeKeywordLookup(word) : std::nullopt;
        if (keyword)
            return emit(Keyword, start, *keyword);
        emit(Identifier, start);
    }

    // The rest of the line after a continuation character cannot be script.
    void scanContinuation()
    {
        const uint32_t start = m_position;
        step();
        emit(Continuation, start);
        if (const uint32_t spaces = m_position; has(spaces) && classAt(spaces) == ZKIdeCharClass::Space) {
            skipRun(ZKIdeCharClass::Space);
            emit(Whitespace, spaces);
        }
        if (const auto comment = scanComment())
            emit(comment->metLineEnd ? Error : comment->tokenClass, comment->start);
        const uint32_t rest = m_position;
        skipToLineEnd();
        emit(Error, rest);
    }

    void scanString()
    {
        const uint32_t start = m_position;
        step();
        skipWhile(
            [](ZKIdeCharClass other) { return other != ZKIdeCharClass::LineEnd && other != ZKIdeCharClass::Quote; });
        if (unitIs(m_position, '"')) {
            step();
            return emit(Literal, start);
        }
        emit(Error, start);
    }

    ZKStringRef m_string;
    const ZKTextView m_text;
    bool m_isNative = false;
    std::string m_nativeCopy;
    std::span<const ZKNativeChar> m_native;
    std::vector<ZKIdeToken>& m_tokens;
    uint32_t m_position = 0;
};

} // namespace

std::string_view ZKIdeTokenClassName(ZKIdeTokenClass tokenClass)
{
    return kClassNames[static_cast<size_t>(tokenClass)];
}

std::span<const std::string_view> ZKIdeKeywords()
{
    return keywordList().words;
}

std::optional<uint16_t> ZKIdeKeywordLookup(std::string_view word)
{
    const auto& indices = keywordList().indices;
    const auto found = indices.find(word);
    return found == indices.end() ? std::nullopt : std::optional(found->second);
}

int32_t ZKIdeScanParagraph(ZKStringRef text, int32_t incomingDepth, std::vector<ZKIdeToken>& tokens)
{
    return Scanner(text, tokens).scan(incomingDepth);
}
