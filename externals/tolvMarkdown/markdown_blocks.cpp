// The blocks of a Markdown text: headers, rules, code, quotes, lists, tables, raw HTML and paragraphs.
#include "externals/tolvMarkdown/markdown_renderer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace {

constexpr int kMaxHeaderLevel = 6;
constexpr size_t kListIndent = 4;

// The elements whose opening tag at the start of a line begins a block of raw HTML.
constexpr std::array<std::string_view, 26> kBlockTags = {
    "blockquote", "del", "div",    "dl",    "fieldset", "figure", "form",  "h1",       "h2",
    "h3",         "h4",  "h5",     "h6",    "iframe",   "ins",    "math",  "noscript", "ol",
    "p",          "pre", "script", "style", "table",    "ul",     "video", "hr"};

std::string_view trimTrailingNewlines(std::string_view text)
{
    while (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    return text;
}

std::string_view trimSpaces(std::string_view text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

size_t blockTagLength(std::string_view text)
{
    size_t i = 1;
    while (i < text.size() && MarkdownIsAlnum(text[i]))
        ++i;
    std::string name(text.substr(1, i - 1));
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return char(std::tolower((unsigned char)c)); });
    const bool known = std::find(kBlockTags.begin(), kBlockTags.end(), name) != kBlockTags.end();
    return known && i < text.size() && (text[i] == '>' || text[i] == ' ' || text[i] == '/' || text[i] == '\n') ? i : 0;
}

// The cells of a table's row, without the outer pipes.
std::vector<std::string_view> cellsOf(std::string_view line)
{
    line = trimSpaces(trimTrailingNewlines(line));
    if (!line.empty() && line.front() == '|')
        line.remove_prefix(1);
    if (!line.empty() && line.back() == '|')
        line.remove_suffix(1);
    std::vector<std::string_view> cells;
    size_t start = 0;
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || (line[i] == '|' && (i == 0 || line[i - 1] != '\\'))) {
            cells.push_back(trimSpaces(line.substr(start, i - start)));
            start = i + 1;
        }
    }
    return cells;
}

enum class Align { None, Left, Right, Center };

// A column's mark under a table's head: three dashes or more, the colons that align it counted among them.
constexpr size_t kMinColumnMarks = 3;

bool alignmentOf(std::string_view cell, Align& align)
{
    if (cell.size() < kMinColumnMarks)
        return false;
    const bool left = cell.front() == ':';
    const bool right = cell.size() > 1 && cell.back() == ':';
    const std::string_view dashes = cell.substr(left, cell.size() - left - right);
    if (dashes.empty() || dashes.find_first_not_of('-') != std::string_view::npos)
        return false;
    align = left && right ? Align::Center : left ? Align::Left : right ? Align::Right : Align::None;
    return true;
}

constexpr const char* kAlignAttributes[] = {">", " align=\"left\">", " align=\"right\">", " align=\"center\">"};

} // namespace

MarkdownRenderer::MarkdownRenderer(uint32_t extensions, std::unordered_map<std::string, MarkdownReference> references)
    : m_extensions(extensions), m_references(std::move(references))
{
    for (const auto& [key, reference] : m_references)
        m_longestReference = std::max(m_longestReference, key.size());
}

void MarkdownRenderer::renderBlocks(std::string& out, std::string_view text)
{
    const Nested level(*this);
    if (level.tooDeep())
        return;
    for (size_t at = 0; at < text.size();) {
        const std::string_view rest = text.substr(at);
        size_t taken = atxHeader(out, rest);
        if (!taken && rest[0] == '<')
            taken = htmlBlock(out, rest);
        if (!taken && MarkdownIsEmptyLine(rest))
            taken = MarkdownLineEnd(rest, 0);
        if (!taken)
            taken = horizontalRule(out, rest);
        if (!taken && has(kMarkdownFencedCode))
            taken = fencedCode(out, rest);
        if (!taken && has(kMarkdownTables))
            taken = table(out, rest);
        if (!taken && MarkdownQuotePrefix(rest))
            taken = blockquote(out, rest);
        if (!taken && MarkdownCodePrefix(rest))
            taken = indentedCode(out, rest);
        if (!taken && MarkdownUnorderedPrefix(rest))
            taken = list(out, rest, ListKind::Bulleted);
        if (!taken && MarkdownOrderedPrefix(rest))
            taken = list(out, rest, ListKind::Numbered);
        if (!taken)
            taken = paragraph(out, rest);
        at += taken;
    }
}

size_t MarkdownRenderer::atxHeader(std::string& out, std::string_view text)
{
    int level = 0;
    while (level < static_cast<int>(text.size()) && text[size_t(level)] == '#' && level < kMaxHeaderLevel)
        ++level;
    if (level == 0 || (has(kMarkdownSpaceHeaders) && size_t(level) < text.size() && text[size_t(level)] != ' '))
        return 0;
    const size_t end = MarkdownLineEnd(text, 0);
    std::string_view title = trimTrailingNewlines(text.substr(size_t(level), end - size_t(level)));
    title = trimSpaces(title);
    while (!title.empty() && title.back() == '#')
        title.remove_suffix(1);
    title = trimSpaces(title);
    const char digit = static_cast<char>('0' + level);
    out += "<h";
    out += digit;
    out += '>';
    renderSpans(out, title);
    out += "</h";
    out += digit;
    out += ">\n";
    return end;
}

size_t MarkdownRenderer::htmlBlock(std::string& out, std::string_view text)
{
    const size_t end = htmlBlockLength(text);
    if (end) {
        out += trimTrailingNewlines(text.substr(0, end));
        out += '\n';
    }
    return end;
}

// An element named among the block tags whose closing tag ends a line, followed by an empty line or the end; a
// comment; or a lone rule.
size_t MarkdownRenderer::htmlBlockLength(std::string_view text)
{
    size_t end = 0;
    if (text.starts_with("<!--")) {
        const size_t close = text.find("-->");
        if (close != std::string_view::npos)
            end = MarkdownLineEnd(text, close);
    } else if (const size_t nameLength = blockTagLength(text)) {
        std::string name(text.substr(1, nameLength - 1));
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return char(std::tolower((unsigned char)c)); });
        if (name == "hr") {
            end = MarkdownLineEnd(text, 0);
        } else {
            const std::string closing = "</" + name + ">";
            const char*& failed = m_failedTags[{text.data() + text.size(), name}];
            if (failed && text.data() >= failed)
                return 0;
            for (size_t search = nameLength; !end;) {
                const size_t found = text.find(closing, search);
                if (found == std::string_view::npos)
                    break;
                const size_t lineEnd = MarkdownLineEnd(text, found);
                const bool ends =
                    MarkdownIsEmptyLine(text.substr(found + closing.size(), lineEnd - found - closing.size()));
                if (ends && (lineEnd >= text.size() || MarkdownIsEmptyLine(text.substr(lineEnd))))
                    end = lineEnd;
                search = found + closing.size();
            }
            if (!end)
                failed = text.data();
        }
    }
    return end;
}

size_t MarkdownRenderer::horizontalRule(std::string& out, std::string_view text)
{
    if (!MarkdownIsRule(text))
        return 0;
    out += "<hr/>\n";
    return MarkdownLineEnd(text, 0);
}

size_t MarkdownRenderer::fencedCode(std::string& out, std::string_view text)
{
    char symbol = 0;
    std::string_view info;
    const size_t start = MarkdownFencePrefix(text, &symbol, &info);
    if (!start)
        return 0;
    if (failedBefore(Search::Fence, text, start, symbol, 0))
        return 0;
    size_t at = start;
    size_t codeEnd = text.size();
    while (at < text.size()) {
        char closing = 0;
        std::string_view closingInfo;
        const size_t fence = MarkdownFencePrefix(text.substr(at), &closing, &closingInfo);
        if (fence && closing == symbol && closingInfo.empty()) {
            codeEnd = at;
            at += fence;
            break;
        }
        at = MarkdownLineEnd(text, at);
    }
    if (codeEnd == text.size()) {
        noteFailure(Search::Fence, text, start, symbol, 0);
        return 0;
    }
    out += "<pre><code";
    if (!info.empty()) {
        out += " class=\"";
        if (info.front() == '{' && info.back() == '}')
            info = trimSpaces(info.substr(1, info.size() - 2));
        if (!info.empty() && info.front() == '.')
            info.remove_prefix(1);
        MarkdownEscapeHTML(out, info);
        out += '"';
    }
    out += '>';
    MarkdownEscapeHTML(out, text.substr(start, codeEnd - start));
    out += "</code></pre>\n";
    return at;
}

size_t MarkdownRenderer::table(std::string& out, std::string_view text)
{
    const size_t headEnd = MarkdownLineEnd(text, 0);
    const std::string_view head = text.substr(0, headEnd);
    if (head.find('|') == std::string_view::npos || headEnd >= text.size())
        return 0;
    const size_t ruleEnd = MarkdownLineEnd(text, headEnd);
    const std::vector<std::string_view> rule = cellsOf(text.substr(headEnd, ruleEnd - headEnd));
    const std::vector<std::string_view> names = cellsOf(head);
    // The rule marks each column of the head; marks past the last column are not read.
    if (rule.size() < names.size() || text.substr(headEnd, ruleEnd - headEnd).find('|') == std::string_view::npos)
        return 0;
    std::vector<Align> aligns(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        if (!alignmentOf(rule[i], aligns[i]))
            return 0;
    }
    auto row = [&](const std::vector<std::string_view>& cells, const char* tag) {
        out += "<tr>\n";
        for (size_t i = 0; i < aligns.size(); ++i) {
            out += '<';
            out += tag;
            out += kAlignAttributes[static_cast<size_t>(aligns[i])];
            if (i < cells.size())
                renderSpans(out, cells[i]);
            out += "</";
            out += tag;
            out += ">\n";
        }
        out += "</tr>\n";
    };
    out += "<table><thead>\n";
    row(names, "th");
    out += "</thead><tbody>\n";
    size_t at = ruleEnd;
    while (at < text.size()) {
        const size_t end = MarkdownLineEnd(text, at);
        const std::string_view line = text.substr(at, end - at);
        if (line.find('|') == std::string_view::npos || MarkdownIsEmptyLine(line))
            break;
        row(cellsOf(line), "td");
        at = end;
    }
    out += "</tbody></table>\n";
    return at;
}

// Lines marked with ">", and the lazy lines that follow them, until an empty line that another mark does not follow.
size_t MarkdownRenderer::blockquote(std::string& out, std::string_view text)
{
    std::string inner;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = MarkdownLineEnd(text, at);
        const std::string_view line = text.substr(at, end - at);
        size_t start = MarkdownQuotePrefix(line);
        if (!start && MarkdownIsEmptyLine(line)) {
            const std::string_view next = text.substr(end);
            if (next.empty() || (!MarkdownQuotePrefix(next) && !MarkdownIsEmptyLine(next)))
                break;
        }
        inner += line.substr(start);
        at = end;
    }
    out += "<blockquote>\n";
    renderBlocks(out, inner);
    out += "</blockquote>\n";
    return at;
}

size_t MarkdownRenderer::indentedCode(std::string& out, std::string_view text)
{
    std::string code;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = MarkdownLineEnd(text, at);
        const std::string_view line = text.substr(at, end - at);
        const size_t prefix = MarkdownCodePrefix(line);
        if (!prefix && !MarkdownIsEmptyLine(line))
            break;
        code += prefix ? line.substr(prefix) : std::string_view("\n");
        at = end;
    }
    while (!code.empty() && code.back() == '\n')
        code.pop_back();
    code += '\n';
    out += "<pre><code>";
    MarkdownEscapeHTML(out, code);
    out += "</code></pre>\n";
    return at;
}

size_t MarkdownRenderer::list(std::string& out, std::string_view text, ListKind kind)
{
    const bool ordered = kind == ListKind::Numbered;
    std::string items;
    bool loose = false;
    bool last = false;
    size_t at = 0;
    while (at < text.size() && !last) {
        const size_t taken = listItem(items, text.substr(at), loose, last);
        if (!taken)
            break;
        at += taken;
    }
    out += ordered ? "<ol>\n" : "<ul>\n";
    out += items;
    out += ordered ? "</ol>\n" : "</ul>\n";
    return at;
}

// One item: its first line after the marker, the lines that continue it (indented ones after an empty line, any after
// a line of text), and the lists nested in it. An empty line inside makes this item and the next loose: their text
// is parsed as blocks, in paragraphs.
size_t MarkdownRenderer::listItem(std::string& out, std::string_view text, bool& loose, bool& last)
{
    const size_t unordered = MarkdownUnorderedPrefix(text);
    const size_t marker = unordered ? unordered : MarkdownOrderedPrefix(text);
    if (!marker)
        return 0;
    const size_t ownIndent = MarkdownIndent(text, kListIndent);
    size_t at = MarkdownLineEnd(text, 0);
    std::string work(text.substr(marker, at - marker));
    size_t sublist = 0;
    bool inEmpty = false;
    bool emptyInside = false;
    while (at < text.size()) {
        const size_t end = MarkdownLineEnd(text, at);
        const std::string_view line = text.substr(at, end - at);
        if (MarkdownIsEmptyLine(line)) {
            inEmpty = true;
            at = end;
            continue;
        }
        const size_t indent = MarkdownIndent(line, kListIndent);
        const std::string_view content = line.substr(indent);
        const bool nextUnordered = MarkdownUnorderedPrefix(content) != 0;
        if (nextUnordered || MarkdownOrderedPrefix(content)) {
            // An item of the other kind at this item's indent starts a list of its own.
            if (indent == ownIndent && nextUnordered != (unordered != 0)) {
                last = true;
                break;
            }
            emptyInside = emptyInside || inEmpty;
            if (indent == ownIndent)
                break;
            if (!sublist)
                sublist = work.size();
        } else if (inEmpty && indent == 0) {
            last = true;
            break;
        } else if (inEmpty) {
            work += '\n';
            emptyInside = true;
        } else if (indent == 0 && (MarkdownIsRule(line) || atxHeaderStarts(line))) {
            last = true;
            break;
        }
        inEmpty = false;
        work += content;
        at = end;
    }
    loose = loose || emptyInside;
    if (inEmpty && at >= text.size())
        last = true;
    out += "<li>";
    std::string inner;
    const std::string_view all(work);
    if (loose && sublist) {
        renderBlocks(inner, all.substr(0, sublist));
        renderBlocks(inner, all.substr(sublist));
    } else if (loose) {
        renderBlocks(inner, all);
    } else if (sublist) {
        renderSpans(inner, trimTrailingNewlines(all.substr(0, sublist)));
        renderBlocks(inner, all.substr(sublist));
    } else {
        renderSpans(inner, trimTrailingNewlines(all));
    }
    out += trimTrailingNewlines(inner);
    out += "</li>\n";
    return at;
}

bool MarkdownRenderer::atxHeaderStarts(std::string_view line)
{
    std::string ignored;
    return line.starts_with('#') && (!has(kMarkdownSpaceHeaders) || atxHeader(ignored, line));
}

// Whether the line at the start of the rest ends the paragraph before it.
bool MarkdownRenderer::paragraphEndsAt(std::string_view rest)
{
    if (MarkdownIsEmptyLine(rest) || atxHeaderStarts(rest) || MarkdownIsRule(rest) || MarkdownQuotePrefix(rest))
        return true;
    if (!has(kMarkdownLaxSpacing) || MarkdownIsAlnum(rest[0]))
        return false;
    if (MarkdownUnorderedPrefix(rest) || MarkdownOrderedPrefix(rest))
        return true;
    if (rest[0] == '<' && htmlBlockLength(rest))
        return true;
    return has(kMarkdownFencedCode) && MarkdownFencePrefix(rest, nullptr, nullptr);
}

// Lines up to an empty one or a block that ends a paragraph. A line of "=" or "-" under it makes its last line a
// header.
size_t MarkdownRenderer::paragraph(std::string& out, std::string_view text)
{
    size_t at = MarkdownLineEnd(text, 0);
    size_t lastLine = 0;
    int level = 0;
    while (at < text.size()) {
        const std::string_view rest = text.substr(at);
        if ((level = MarkdownSetextLevel(rest)) != 0)
            break;
        if (paragraphEndsAt(rest))
            break;
        lastLine = at;
        at = MarkdownLineEnd(text, at);
    }
    if (!level) {
        renderParagraph(out, text.substr(0, at));
        return at;
    }
    if (lastLine > 0)
        renderParagraph(out, text.substr(0, lastLine));
    const char digit = static_cast<char>('0' + level);
    out += "<h";
    out += digit;
    out += '>';
    renderSpans(out, trimSpaces(trimTrailingNewlines(text.substr(lastLine, at - lastLine))));
    out += "</h";
    out += digit;
    out += ">\n";
    return MarkdownLineEnd(text, at);
}

void MarkdownRenderer::renderParagraph(std::string& out, std::string_view text)
{
    text = trimTrailingNewlines(text);
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return;
    out += "<p>";
    renderSpans(out, text.substr(first));
    out += "</p>\n";
}
