// The blocks of Markdown that are not lists or tables: headers, raw HTML, rules, code, quotes and paragraphs.
#include "externals/tolvMarkdown/markdown_renderer.h"

#include <strings.h>

namespace {

using markdown_html::separateBlock;

constexpr size_t kMaxHeaderLevel = 6;

// The end of the line that starts at `begin`: just past its line feed, or the end of the text.
size_t lineEnd(std::string_view text, size_t begin)
{
    size_t end = begin + 1;
    while (end < text.size() && text[end - 1] != '\n')
        ++end;
    return end;
}

void writeHeader(std::string& out, std::string_view content, size_t level)
{
    separateBlock(out);
    const std::string number = std::to_string(level);
    out += "<h" + number + ">";
    out += content;
    out += "</h" + number + ">\n";
}

void writeParagraph(std::string& out, std::string_view content)
{
    separateBlock(out);
    size_t at = 0;
    while (at < content.size() && MarkdownIsCSpace(content[at]))
        ++at;
    if (at == content.size())
        return;
    out += "<p>";
    out += content.substr(at);
    out += "</p>\n";
}

void writeCode(std::string& out, std::string_view code, const std::string_view* info)
{
    separateBlock(out);
    if (!info || info->empty()) {
        out += "<pre><code>";
    } else {
        // Each word of the information is a class, without a leading dot.
        out += "<pre><code class=\"";
        size_t words = 0;
        for (size_t at = 0; at < info->size(); ++at, ++words) {
            while (at < info->size() && MarkdownIsCSpace((*info)[at]))
                ++at;
            if (at >= info->size())
                continue;
            size_t begin = at;
            while (at < info->size() && !MarkdownIsCSpace((*info)[at]))
                ++at;
            if ((*info)[begin] == '.')
                ++begin;
            if (words)
                out += ' ';
            markdown_html::escapeText(out, info->substr(begin, at - begin));
        }
        out += "\">";
    }
    markdown_html::escapeText(out, code);
    out += "</code></pre>\n";
}

// Raw HTML goes out as it stands, without the empty lines around it.
void writeRawBlock(std::string& out, std::string_view html)
{
    while (!html.empty() && html.back() == '\n')
        html.remove_suffix(1);
    while (!html.empty() && html.front() == '\n')
        html.remove_prefix(1);
    if (html.empty())
        return;
    separateBlock(out);
    out += html;
    out += '\n';
}

// The closing tag of `tag` at the start of `text` (which is "</tag>"), and the empty line that must follow it, with a
// second empty line after that taken too. Answers the bytes taken, 0 when it is no such end.
size_t closingTag(std::string_view tag, std::string_view text)
{
    if (tag.size() + 3 >= text.size() || strncasecmp(text.data() + 2, tag.data(), tag.size()) != 0 ||
        text[tag.size() + 2] != '>')
        return 0;
    size_t at = tag.size() + 3;
    size_t empty = 0;
    if (at < text.size() && (empty = MarkdownEmptyLine(text.substr(at))) == 0)
        return 0;
    at += empty;
    empty = at < text.size() ? MarkdownEmptyLine(text.substr(at)) : 0;
    return at + empty;
}

bool sameName(std::string_view name, std::string_view other)
{
    return name.size() == other.size() && strncasecmp(name.data(), other.data(), name.size()) == 0;
}

} // namespace

void MarkdownRenderer::parseBlocks(std::string& out, std::string_view text)
{
    if (tooDeep())
        return;
    size_t begin = 0;
    while (begin < text.size()) {
        const std::string_view rest = text.substr(begin);
        size_t taken = 0;
        if (isAtxHeader(rest)) {
            begin += atxHeader(out, rest);
        } else if (rest[0] == '<' && (taken = htmlBlock(out, rest, true)) != 0) {
            begin += taken;
        } else if ((taken = MarkdownEmptyLine(rest)) != 0) {
            begin += taken;
        } else if (MarkdownIsRule(rest)) {
            separateBlock(out);
            out += "<hr/>\n";
            while (begin < text.size() && text[begin] != '\n')
                ++begin;
            ++begin;
        } else if (has(kMarkdownFencedCode) && (taken = fencedCode(out, rest)) != 0) {
            begin += taken;
        } else if (has(kMarkdownTables) && (taken = table(out, rest)) != 0) {
            begin += taken;
        } else if (MarkdownQuotePrefix(rest)) {
            begin += blockquote(out, rest);
        } else if (MarkdownCodePrefix(rest)) {
            begin += indentedCode(out, rest);
        } else if (MarkdownUnorderedPrefix(rest)) {
            begin += list(out, rest, false);
        } else if (MarkdownOrderedPrefix(rest)) {
            begin += list(out, rest, true);
        } else {
            begin += paragraph(out, rest);
        }
    }
}

bool MarkdownRenderer::isAtxHeader(std::string_view text) const
{
    if (text.empty() || text[0] != '#')
        return false;
    if (has(kMarkdownSpaceHeaders)) {
        size_t level = 0;
        while (level < text.size() && level < kMaxHeaderLevel && text[level] == '#')
            ++level;
        if (level < text.size() && text[level] != ' ')
            return false;
    }
    return true;
}

// Answers the bytes up to the header's line feed, which is left to be taken as an empty line.
size_t MarkdownRenderer::atxHeader(std::string& out, std::string_view text)
{
    size_t level = 0;
    while (level < text.size() && level < kMaxHeaderLevel && text[level] == '#')
        ++level;
    size_t begin = level;
    while (begin < text.size() && text[begin] == ' ')
        ++begin;
    size_t end = begin;
    while (end < text.size() && text[end] != '\n')
        ++end;
    const size_t taken = end;
    while (end && text[end - 1] == '#')
        --end;
    while (end && text[end - 1] == ' ')
        --end;
    if (end > begin) {
        WorkText content(*this, WorkKind::Span);
        parseSpans(content.text, text.substr(begin, end - begin));
        writeHeader(out, content.text, level);
    }
    return taken;
}

// A block of raw HTML: a block tag up to its closing tag and an empty line, a comment or a rule followed by an empty
// line. With `render` false it is only recognised.
size_t MarkdownRenderer::htmlBlock(std::string& out, std::string_view text, bool render)
{
    if (text.size() < 2 || text[0] != '<')
        return 0;
    size_t at = 1;
    while (at < text.size() && text[at] != '>' && text[at] != ' ')
        ++at;
    const std::string_view tag = text.substr(1, at - 1);
    size_t end = 0;
    if (at < text.size() && MarkdownIsBlockTag(tag)) {
        end = htmlBlockEnd(tag, text, true);
        // The closing tag of "ins" and "del" must begin a line, as for every tag when one does.
        if (!end && !sameName(tag, "ins") && !sameName(tag, "del"))
            end = htmlBlockEnd(tag, text, false);
    } else if (text.size() > 5 && text[1] == '!' && text[2] == '-' && text[3] == '-') {
        at = 5;
        while (at < text.size() && !(text[at - 2] == '-' && text[at - 1] == '-' && text[at] == '>'))
            ++at;
        ++at;
        const size_t empty = at < text.size() ? MarkdownEmptyLine(text.substr(at)) : 0;
        end = empty ? at + empty : 0;
    }
    if (!end && !(at < text.size() && MarkdownIsBlockTag(tag)) && text.size() > 4 &&
        (text[1] == 'h' || text[1] == 'H') && (text[2] == 'r' || text[2] == 'R')) {
        at = 3;
        while (at < text.size() && text[at] != '>')
            ++at;
        if (at + 1 < text.size()) {
            ++at;
            const size_t empty = MarkdownEmptyLine(text.substr(at));
            end = empty ? at + empty : 0;
        }
    }
    if (end && render)
        writeRawBlock(out, text.substr(0, end));
    return end;
}

// Where the block of `tag` ends: after a closing tag followed by an empty line. With `atLineStart` the closing tag
// must begin a line, unless it is on the block's first line.
size_t MarkdownRenderer::htmlBlockEnd(std::string_view tag, std::string_view text, bool atLineStart)
{
    size_t at = 1;
    int lines = 0;
    while (at < text.size()) {
        ++at;
        while (at < text.size() && !(text[at - 1] == '<' && text[at] == '/')) {
            if (text[at] == '\n')
                ++lines;
            ++at;
        }
        if (atLineStart && lines > 0 && text[at - 2] != '\n')
            continue;
        if (at + 2 + tag.size() >= text.size())
            break;
        if (const size_t end = closingTag(tag, text.substr(at - 1)))
            return at + end - 1;
    }
    return 0;
}

size_t MarkdownRenderer::paragraph(std::string& out, std::string_view text)
{
    size_t at = 0;
    size_t end = 0;
    int level = 0;
    while (at < text.size()) {
        end = lineEnd(text, at);
        const std::string_view rest = text.substr(at);
        if (MarkdownEmptyLine(rest))
            break;
        if ((level = MarkdownSetextLevel(rest)) != 0)
            break;
        if (isAtxHeader(rest) || MarkdownIsRule(rest) || MarkdownQuotePrefix(rest)) {
            end = at;
            break;
        }
        // With lax spacing a list, raw HTML or a fence ends the paragraph without an empty line.
        if (has(kMarkdownLaxSpacing) && !MarkdownIsAlnum(text[at])) {
            if (MarkdownOrderedPrefix(rest) || MarkdownUnorderedPrefix(rest) ||
                (text[at] == '<' && htmlBlock(out, rest, false)) ||
                (has(kMarkdownFencedCode) && MarkdownCodeFence(rest, nullptr))) {
                end = at;
                break;
            }
        }
        at = end;
    }
    size_t size = at;
    while (size && text[size - 1] == '\n')
        --size;
    if (!level) {
        WorkText content(*this, WorkKind::Block);
        parseSpans(content.text, text.substr(0, size));
        writeParagraph(out, content.text);
        return end;
    }
    // The underlined line is the header; the lines before it are a paragraph of their own.
    std::string_view header = text.substr(0, size);
    if (size) {
        size_t last = size - 1;
        while (last && text[last] != '\n')
            --last;
        const size_t headerBegin = last + 1;
        while (last && text[last - 1] == '\n')
            --last;
        if (last > 0) {
            WorkText content(*this, WorkKind::Block);
            parseSpans(content.text, text.substr(0, last));
            writeParagraph(out, content.text);
            header = text.substr(headerBegin, size - headerBegin);
        }
    }
    WorkText content(*this, WorkKind::Span);
    parseSpans(content.text, header);
    writeHeader(out, content.text, level);
    return end;
}

size_t MarkdownRenderer::indentedCode(std::string& out, std::string_view text)
{
    WorkText code(*this, WorkKind::Block);
    size_t begin = 0;
    while (begin < text.size()) {
        const size_t end = lineEnd(text, begin);
        const std::string_view line = text.substr(begin, end - begin);
        if (const size_t prefix = MarkdownCodePrefix(line))
            begin += prefix;
        else if (!MarkdownEmptyLine(line))
            break;
        if (begin < end) {
            const std::string_view kept = text.substr(begin, end - begin);
            if (MarkdownEmptyLine(kept))
                code.text += '\n';
            else
                code.text += kept;
        }
        begin = end;
    }
    while (!code.text.empty() && code.text.back() == '\n')
        code.text.pop_back();
    code.text += '\n';
    writeCode(out, code.text, nullptr);
    return begin;
}

size_t MarkdownRenderer::fencedCode(std::string& out, std::string_view text)
{
    std::string_view info;
    size_t begin = MarkdownCodeFence(text, &info);
    if (!begin)
        return 0;
    WorkText code(*this, WorkKind::Block);
    while (begin < text.size()) {
        std::string_view trail;
        const size_t fence = MarkdownCodeFence(text.substr(begin), &trail);
        if (fence && trail.empty()) {
            begin += fence;
            break;
        }
        const size_t end = lineEnd(text, begin);
        const std::string_view line = text.substr(begin, end - begin);
        if (MarkdownEmptyLine(line))
            code.text += '\n';
        else
            code.text += line;
        begin = end;
    }
    if (!code.text.empty() && code.text.back() != '\n')
        code.text += '\n';
    writeCode(out, code.text, info.empty() ? nullptr : &info);
    return begin;
}

size_t MarkdownRenderer::blockquote(std::string& out, std::string_view text)
{
    WorkText quoted(*this, WorkKind::Block);
    std::string inside;
    size_t begin = 0;
    size_t end = 0;
    while (begin < text.size()) {
        end = lineEnd(text, begin);
        const std::string_view line = text.substr(begin, end - begin);
        if (const size_t prefix = MarkdownQuotePrefix(line)) {
            begin += prefix;
        } else if (MarkdownEmptyLine(line) && (end >= text.size() || (!MarkdownQuotePrefix(text.substr(end)) &&
                                                                      !MarkdownEmptyLine(text.substr(end))))) {
            // An empty line before a line that is not quoted ends the quote.
            break;
        }
        if (begin < end)
            inside += text.substr(begin, end - begin);
        begin = end;
    }
    parseBlocks(quoted.text, inside);
    separateBlock(out);
    out += "<blockquote>\n";
    out += quoted.text;
    out += "</blockquote>\n";
    return end;
}
