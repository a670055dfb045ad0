// The parser and writer of markdown.h. Blocks are found line by line; a block's text is then parsed again for the
// blocks inside it, or for spans. Each recursion counts towards the nesting limit.
#pragma once

#include "externals/tolvMarkdown/markdown.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

struct MarkdownReference {
    std::string link;
    std::string title;
};

class MarkdownRenderer {
public:
    MarkdownRenderer(uint32_t extensions, std::unordered_map<std::string, MarkdownReference> references);

    void renderBlocks(std::string& out, std::string_view text);

private:
    bool has(MarkdownExtension extension) const { return (m_extensions & extension) != 0; }

    // Blocks; each answers the count of bytes it took, 0 when the text does not start with one.
    size_t atxHeader(std::string& out, std::string_view text);
    size_t htmlBlock(std::string& out, std::string_view text);
    size_t htmlBlockLength(std::string_view text);
    size_t horizontalRule(std::string& out, std::string_view text);
    size_t fencedCode(std::string& out, std::string_view text);
    size_t table(std::string& out, std::string_view text);
    size_t blockquote(std::string& out, std::string_view text);
    size_t indentedCode(std::string& out, std::string_view text);
    enum class ListKind : bool { Bulleted, Numbered };
    size_t list(std::string& out, std::string_view text, ListKind kind);
    size_t listItem(std::string& out, std::string_view text, bool& loose, bool& last);
    size_t paragraph(std::string& out, std::string_view text);
    void renderParagraph(std::string& out, std::string_view text);
    bool paragraphEndsAt(std::string_view rest);
    bool atxHeaderStarts(std::string_view line);

    // Spans.
    void renderSpans(std::string& out, std::string_view text);
    bool mayStartSpan(std::string_view text, size_t at) const;
    size_t span(std::string& out, std::string_view text, size_t at);
    size_t emphasis(std::string& out, std::string_view text, size_t at);
    size_t emphasisOf(std::string& out, std::string_view text, size_t start, size_t count, char symbol);
    size_t closerOf(std::string_view text, size_t from, char symbol);
    size_t closingBracket(std::string_view text, size_t at);
    // The next run of `count` symbols at or after `from`.
    size_t findRun(std::string_view text, size_t from, char symbol, size_t count);
    size_t codeSpan(std::string& out, std::string_view text, size_t at);
    size_t lineBreak(std::string& out, std::string_view text, size_t at);
    size_t link(std::string& out, std::string_view text, size_t at);
    size_t angleBracket(std::string& out, std::string_view text, size_t at);
    size_t escape(std::string& out, std::string_view text, size_t at);
    size_t entity(std::string& out, std::string_view text, size_t at);
    size_t bareLink(std::string& out, std::string_view text, size_t at);
    size_t superscript(std::string& out, std::string_view text, size_t at);

    // Counts one level of nesting for as long as it lives.
    class Nested {
    public:
        explicit Nested(MarkdownRenderer& renderer) : m_renderer(renderer) { ++m_renderer.m_depth; }
        ~Nested() { --m_renderer.m_depth; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;
        bool tooDeep() const { return m_renderer.m_depth > kMarkdownMaxNesting; }

    private:
        MarkdownRenderer& m_renderer;
    };

    // Searches that ran to the end of a text in vain: a closer of an emphasis (by symbol and count), a run of one
    // symbol (by its length), a link's target, an address and a fence. Whether a place closes depends on that place
    // alone, so a later search to the same end fails too, and unmatched symbols cost one scan, not one each.
    enum class Search : uint8_t { Emphasis, Run, InlineLink, Email, Fence };
    using SearchKey = std::tuple<const char*, Search, char, size_t>;
    bool failedBefore(Search search, std::string_view text, size_t from, char symbol, size_t count) const;
    void noteFailure(Search search, std::string_view text, size_t from, char symbol, size_t count);

    // The "]" that closes each "[" of a span text, found in one pass.
    const std::vector<size_t>& bracketsOf(std::string_view text);

    // A label longer than every reference's key names none of them.
    size_t m_longestReference = 0;
    uint32_t m_extensions;
    std::unordered_map<std::string, MarkdownReference> m_references;
    int m_depth = 0;
    bool m_inLink = false;
    std::map<SearchKey, const char*> m_failedSearches;
    std::map<std::pair<const char*, size_t>, std::vector<size_t>> m_brackets;
    // The same for the closing tag of a block of raw HTML, by the end of the text and the tag's name.
    std::map<std::pair<const char*, std::string>, const char*> m_failedTags;
};

// The text's lines with tabs expanded to stops of four and every line ending made "\n", and the reference
// definitions taken out.
std::string MarkdownPrepare(std::string_view text, std::unordered_map<std::string, MarkdownReference>& references);

// Escapes for element text and attribute values, and for links.
void MarkdownEscapeHTML(std::string& out, std::string_view text);
void MarkdownEscapeHref(std::string& out, std::string_view link);

// Helpers over lines.
bool MarkdownIsSpace(char c);
bool MarkdownIsAlnum(char c);
size_t MarkdownLineEnd(std::string_view text, size_t from);
bool MarkdownIsEmptyLine(std::string_view text);
size_t MarkdownIndent(std::string_view text, size_t limit);
bool MarkdownIsRule(std::string_view text);
size_t MarkdownUnorderedPrefix(std::string_view text);
size_t MarkdownOrderedPrefix(std::string_view text);
size_t MarkdownQuotePrefix(std::string_view text);
size_t MarkdownCodePrefix(std::string_view text);
size_t MarkdownFencePrefix(std::string_view text, char* symbol, std::string_view* info);
int MarkdownSetextLevel(std::string_view text);
// The key of a reference's label: in lower case, with each run of blanks one space. The key stops once it is longer
// than the limit.
std::string MarkdownReferenceKey(std::string_view label, size_t limit = SIZE_MAX);
