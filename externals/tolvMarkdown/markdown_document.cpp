// A whole Markdown document: its lines made regular, its reference definitions taken out, and its blocks rendered.
#include "externals/tolvMarkdown/markdown_renderer.h"

#include <cctype>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr size_t kTabStop = 4;

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Tabs go to the next multiple of four, counted in bytes.
void expandTabs(std::string& out, std::string_view line)
{
    size_t column = 0;
    for (char c : line) {
        if (c != '\t') {
            out += c;
            ++column;
            continue;
        }
        do {
            out += ' ';
            ++column;
        } while (column % kTabStop != 0);
    }
}

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The parts of a reference definition, as offsets into the document.
struct Definition {
    size_t idBegin = 0, idEnd = 0;
    size_t linkBegin = 0, linkEnd = 0;
    size_t titleBegin = 0, titleEnd = 0;
    size_t lineEnd = 0;
};

// Up to the title: "[id]:", the link on the same line or the next, and what may follow it. False when the line is no
// definition.
bool readLabelAndLink(std::string_view text, size_t begin, Definition& found, size_t& at)
{
    const size_t end = text.size();
    if (begin + 3 >= end)
        return false;
    at = begin;
    for (int spaces = 0; text[at] == ' '; ++at) {
        if (++spaces > 3)
            return false;
    }
    if (text[at] != '[')
        return false;
    found.idBegin = ++at;
    while (at < end && !isLineEnd(text[at]) && text[at] != ']')
        ++at;
    if (at >= end || text[at] != ']')
        return false;
    found.idEnd = at++;
    if (at >= end || text[at] != ':')
        return false;
    ++at;
    while (at < end && text[at] == ' ')
        ++at;
    if (at < end && isLineEnd(text[at])) {
        ++at;
        if (at < end && text[at] == '\r' && text[at - 1] == '\n')
            ++at;
    }
    while (at < end && text[at] == ' ')
        ++at;
    if (at >= end)
        return false;
    if (text[at] == '<')
        ++at;
    found.linkBegin = at;
    while (at < end && text[at] != ' ' && !isLineEnd(text[at]))
        ++at;
    found.linkEnd = text[at - 1] == '>' ? at - 1 : at;
    while (at < end && text[at] == ' ')
        ++at;
    return at >= end || isLineEnd(text[at]) || text[at] == '\'' || text[at] == '"' || text[at] == '(';
}

// The title: alone after the link or on the next line, between quotes or parentheses.
void readTitle(std::string_view text, Definition& found, size_t at)
{
    const size_t end = text.size();
    if (at >= end || isLineEnd(text[at]))
        found.lineEnd = at;
    if (at + 1 < end && text[at] == '\n' && text[at + 1] == '\r')
        found.lineEnd = at + 1;
    if (found.lineEnd) {
        at = found.lineEnd + 1;
        while (at < end && text[at] == ' ')
            ++at;
    }
    if (at + 1 >= end || (text[at] != '\'' && text[at] != '"' && text[at] != '('))
        return;
    found.titleBegin = ++at;
    while (at < end && !isLineEnd(text[at]))
        ++at;
    const size_t titleLineEnd = at + 1 < end && text[at] == '\n' && text[at + 1] == '\r' ? at + 1 : at;
    // Without its closing quote the title runs to the end of its line, and counts only when the link's line ended
    // before it.
    found.titleEnd = titleLineEnd;
    --at;
    while (at > found.titleBegin && text[at] == ' ')
        --at;
    if (at > found.titleBegin && (text[at] == '\'' || text[at] == '"' || text[at] == ')')) {
        found.lineEnd = titleLineEnd;
        found.titleEnd = at;
    }
}

} // namespace

MarkdownRenderer::WorkText::WorkText(MarkdownRenderer& renderer, WorkKind kind) : m_renderer(renderer), m_kind(kind)
{
    ++(kind == WorkKind::Block ? renderer.m_blockTexts : renderer.m_spanTexts);
}

MarkdownRenderer::WorkText::~WorkText()
{
    --(m_kind == WorkKind::Block ? m_renderer.m_blockTexts : m_renderer.m_spanTexts);
}

MarkdownRenderer::MarkdownRenderer(uint32_t extensions) : m_extensions(extensions) {}

// Answers where the definition's line ends (its line feed, which stays), 0 when no definition starts here.
size_t MarkdownRenderer::referenceDefinition(std::string_view document, size_t begin)
{
    Definition found;
    size_t at = 0;
    if (!readLabelAndLink(document, begin, found, at))
        return 0;
    readTitle(document, found, at);
    if (!found.lineEnd || found.linkEnd == found.linkBegin)
        return 0;
    MarkdownReference& reference = m_references[lowerCase(document.substr(found.idBegin, found.idEnd - found.idBegin))];
    reference.link = document.substr(found.linkBegin, found.linkEnd - found.linkBegin);
    reference.hasTitle = found.titleEnd > found.titleBegin;
    reference.title = reference.hasTitle ? document.substr(found.titleBegin, found.titleEnd - found.titleBegin) : "";
    return found.lineEnd;
}

const MarkdownReference* MarkdownRenderer::findReference(std::string_view label) const
{
    const auto found = m_references.find(lowerCase(label));
    return found == m_references.end() ? nullptr : &found->second;
}

std::string MarkdownRenderer::prepare(std::string_view document)
{
    std::string text;
    size_t begin = document.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    while (begin < document.size()) {
        if (const size_t end = referenceDefinition(document, begin)) {
            begin = end;
            continue;
        }
        size_t end = begin;
        while (end < document.size() && !isLineEnd(document[end]))
            ++end;
        expandTabs(text, document.substr(begin, end - begin));
        // One line feed for each line ending: "\r\n", "\n" or a lone "\r" that is not the document's last byte.
        for (; end < document.size() && isLineEnd(document[end]); ++end) {
            if (document[end] == '\n' || (end + 1 < document.size() && document[end + 1] != '\n'))
                text += '\n';
        }
        begin = end;
    }
    return text;
}

std::string MarkdownRenderer::render(std::string_view document)
{
    std::string text = prepare(document);
    std::string out;
    if (text.empty())
        return out;
    if (text.back() != '\n' && text.back() != '\r')
        text += '\n';
    parseBlocks(out, text);
    return out;
}

std::string MarkdownToXHTML(std::string_view text, uint32_t extensions)
{
    return MarkdownRenderer(extensions).render(text);
}
