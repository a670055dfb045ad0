// The parser and writer of markdown.h. The document is first made regular (tabs expanded, every line ending one line
// feed, reference definitions taken out); blocks are then found from the start of each line, and the text of a block
// is parsed again for the blocks inside it, or for spans. Every text that a block or a span is gathered into counts
// towards the nesting limit while it lives, and a parse that starts past the limit does nothing.
#pragma once

#include "externals/tolvMarkdown/markdown.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct MarkdownReference {
    std::string link;
    std::string title;
    bool hasTitle = false;
};

class MarkdownRenderer {
public:
    explicit MarkdownRenderer(uint32_t extensions);

    std::string render(std::string_view document);

private:
    bool has(MarkdownExtension extension) const { return (m_extensions & extension) != 0; }

    // A text that a block or a span is gathered into. Block and span texts are counted apart, as they are made, and
    // their sum is what the nesting limit bounds.
    enum class WorkKind : bool { Block, Span };
    class WorkText {
    public:
        WorkText(MarkdownRenderer& renderer, WorkKind kind);
        ~WorkText();
        WorkText(const WorkText&) = delete;
        WorkText& operator=(const WorkText&) = delete;
        std::string text;

    private:
        MarkdownRenderer& m_renderer;
        WorkKind m_kind;
    };
    bool tooDeep() const { return m_blockTexts + m_spanTexts > kMarkdownMaxNesting; }

    // The document.
    std::string prepare(std::string_view document);
    size_t referenceDefinition(std::string_view document, size_t begin);

    // Blocks: each answers how many bytes it took.
    void parseBlocks(std::string& out, std::string_view text);
    bool isAtxHeader(std::string_view text) const;
    size_t atxHeader(std::string& out, std::string_view text);
    size_t htmlBlock(std::string& out, std::string_view text, bool render);
    size_t htmlBlockEnd(std::string_view tag, std::string_view text, bool atLineStart);
    size_t paragraph(std::string& out, std::string_view text);
    size_t indentedCode(std::string& out, std::string_view text);
    size_t fencedCode(std::string& out, std::string_view text);
    size_t blockquote(std::string& out, std::string_view text);
    size_t list(std::string& out, std::string_view text, bool ordered);
    size_t listItem(std::string& out, std::string_view text, uint32_t& flags);
    size_t table(std::string& out, std::string_view text);
    size_t tableHeader(std::string& out, std::string_view text, std::vector<uint32_t>& columns);
    void tableRow(std::string& out, std::string_view text, const std::vector<uint32_t>& columns, uint32_t header);

    // Spans: each answers how many bytes it took from `at`, 0 when nothing starts there.
    void parseSpans(std::string& out, std::string_view text);
    size_t span(char action, std::string& out, std::string_view text, size_t at);
    size_t emphasis(std::string& out, std::string_view text, size_t at);
    size_t emphasis1(std::string& out, std::string_view text, size_t begin, char symbol);
    size_t emphasis2(std::string& out, std::string_view text, size_t begin, char symbol);
    size_t emphasis3(std::string& out, std::string_view text, size_t begin, char symbol);
    size_t codeSpan(std::string& out, std::string_view text, size_t at);
    size_t lineBreak(std::string& out, std::string_view text, size_t at);
    size_t link(std::string& out, std::string_view text, size_t at);
    // Where the text of a link closes: its "]", with brackets inside counted. Notes whether a line feed is inside.
    size_t linkTextEnd(std::string_view data, bool& hasLineFeed);
    size_t matchingBracket(std::string_view data);
    // The target in parentheses after a link's text, from the "(" at `at`: the link, and a title in quotes, as
    // offsets into `data`. False when the parenthesis does not close.
    struct InlineTarget {
        size_t linkBegin = 0, linkEnd = 0;
        size_t titleBegin = 0, titleEnd = 0;
        size_t end = 0;
    };
    bool inlineTarget(std::string_view data, size_t at, InlineTarget& target);
    size_t angleBracket(std::string& out, std::string_view text, size_t at);
    size_t escape(std::string& out, std::string_view text, size_t at);
    size_t entity(std::string& out, std::string_view text, size_t at);
    size_t autolinkURL(std::string& out, std::string_view text, size_t at);
    size_t autolinkEmail(std::string& out, std::string_view text, size_t at);
    size_t autolinkWWW(std::string& out, std::string_view text, size_t at);
    size_t superscript(std::string& out, std::string_view text, size_t at);
    const MarkdownReference* findReference(std::string_view label) const;

    // The next place in `text` after `from` where an emphasis of `symbol` may close, past code spans and links, as an
    // offset from `from`; 0 when there is none.
    size_t emphasisCandidate(std::string_view text, size_t from, char symbol);
    size_t findEmphasisCandidate(std::string_view data, char symbol);
    // How the search for a closing symbol goes on from a candidate that does not close: from the candidate itself
    // (one and three symbols) or from the byte after it (two).
    enum class Closing : uint8_t { Single, Double, Triple };
    // The first candidate from `first` on (an index of `text`) where an emphasis of that kind closes; 0 when none
    // does.
    size_t closingCandidate(std::string_view text, size_t first, char symbol, Closing kind);
    bool closesAt(std::string_view text, size_t at, char symbol, Closing kind) const;

    // Each symbol that opens nothing searches the rest of its text again, and each link that does not close looks
    // for its parenthesis to the end: what the searches of the outermost walk found is remembered by place, and the
    // next place of a byte is looked up, so that a text full of them is read a few times, not once for each.
    struct PlaceKey {
        const char* at;
        const char* end;
        char symbol;
        uint8_t search;
        bool operator==(const PlaceKey&) const = default;
    };
    struct PlaceHash {
        size_t operator()(const PlaceKey& key) const
        {
            return std::hash<const char*>()(key.at) * 31 + std::hash<const char*>()(key.end) * 7 +
                   static_cast<unsigned char>(key.symbol) * 3 + key.search;
        }
    };
    // The first place from `from` before `end` that holds `byte`, or `end`.
    const char* nextOf(char byte, const char* from, const char* end);
    const char* nextOfAny(std::string_view bytes, const char* from, const char* end);
    // What a remembered place answers: the closing candidate of each kind of `Closing`, or, past them, the next
    // candidate.
    static constexpr uint8_t kCandidateSearch = static_cast<uint8_t>(Closing::Triple) + 1;
    static constexpr uint8_t kBracketSearch = kCandidateSearch + 1;

    uint32_t m_extensions;
    std::unordered_map<std::string, MarkdownReference> m_references;
    int m_blockTexts = 0;
    int m_spanTexts = 0;
    bool m_inLinkBody = false;
    int m_spanWalks = 0;
    std::string_view m_walkText;
    std::unordered_map<PlaceKey, size_t, PlaceHash> m_places;
    std::array<std::vector<uint32_t>, 256> m_nextPlaces;
};

// Writing XHTML: the escapes for text and for links, and the elements of blocks and spans.
namespace markdown_html {

void escapeText(std::string& out, std::string_view text);
void escapeHref(std::string& out, std::string_view link);
// Each block starts on a line of its own, after an empty line when something came before it.
void separateBlock(std::string& out);

} // namespace markdown_html

// An automatic link: the address as its text, with "mailto:" before it in the link of an email address.
void MarkdownWriteAutolink(std::string& out, std::string_view link, bool email);

// Bytes as the parser classes them: the C locale's classes, and the two characters that count as white space.
bool MarkdownIsSpace(char c);
bool MarkdownIsAlnum(char c);
bool MarkdownIsAlpha(char c);
bool MarkdownIsPunct(char c);
bool MarkdownIsCSpace(char c);
// The byte at `at`, or 0 past the end.
char MarkdownByteAt(std::string_view text, size_t at);

// Lines.
size_t MarkdownEmptyLine(std::string_view text);
bool MarkdownIsRule(std::string_view text);
size_t MarkdownQuotePrefix(std::string_view text);
size_t MarkdownCodePrefix(std::string_view text);
size_t MarkdownUnorderedPrefix(std::string_view text);
size_t MarkdownOrderedPrefix(std::string_view text);
int MarkdownSetextLevel(std::string_view text);
// A fence line, with or without information after the fence: answers the bytes through its line feed, 0 when it is
// none. The information goes to `info` when it is given.
size_t MarkdownCodeFence(std::string_view text, std::string_view* info);
// Whether the name is one of the block tags of raw HTML blocks, in any case.
bool MarkdownIsBlockTag(std::string_view name);
