// What a line of Markdown starts or is: empty lines, rules, the prefixes of quotes, code and list items, setext
// underlines, fences, and the classes of bytes that these look at.
#include "externals/tolvMarkdown/markdown_renderer.h"

#include <array>
#include <cctype>
#include <strings.h>

namespace {

// At most three spaces may stand before a prefix.
size_t leadingSpaces(std::string_view text)
{
    size_t at = 0;
    while (at < 3 && at < text.size() && text[at] == ' ')
        ++at;
    return at;
}

// The block tags, as raw HTML blocks know them.
constexpr std::array<std::string_view, 24> kBlockTags = {
    "blockquote", "del",    "div", "dl",   "fieldset", "figure", "form", "h1",  "h2",     "h3",    "h4",    "h5",
    "h6",         "iframe", "ins", "math", "noscript", "ol",     "p",    "pre", "script", "style", "table", "ul",
};

} // namespace

bool MarkdownIsSpace(char c)
{
    return c == ' ' || c == '\n';
}

bool MarkdownIsAlnum(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool MarkdownIsAlpha(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool MarkdownIsPunct(char c)
{
    return std::ispunct(static_cast<unsigned char>(c)) != 0;
}

bool MarkdownIsCSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

char MarkdownByteAt(std::string_view text, size_t at)
{
    return at < text.size() ? text[at] : '\0';
}

size_t MarkdownEmptyLine(std::string_view text)
{
    size_t at = 0;
    for (; at < text.size() && text[at] != '\n'; ++at) {
        if (text[at] != ' ')
            return 0;
    }
    return at + 1;
}

bool MarkdownIsRule(std::string_view text)
{
    if (text.size() < 3)
        return false;
    size_t at = leadingSpaces(text);
    if (at + 2 >= text.size() || (text[at] != '*' && text[at] != '-' && text[at] != '_'))
        return false;
    const char symbol = text[at];
    size_t count = 0;
    for (; at < text.size() && text[at] != '\n'; ++at) {
        if (text[at] == symbol)
            ++count;
        else if (text[at] != ' ')
            return false;
    }
    return count >= 3;
}

size_t MarkdownQuotePrefix(std::string_view text)
{
    const size_t at = leadingSpaces(text);
    if (at < text.size() && text[at] == '>')
        return at + 1 < text.size() && text[at + 1] == ' ' ? at + 2 : at + 1;
    return 0;
}

size_t MarkdownCodePrefix(std::string_view text)
{
    return text.size() > 3 && text.starts_with("    ") ? 4 : 0;
}

int MarkdownSetextLevel(std::string_view text)
{
    if (text.empty() || (text[0] != '=' && text[0] != '-'))
        return 0;
    const char symbol = text[0];
    size_t at = 1;
    while (at < text.size() && text[at] == symbol)
        ++at;
    while (at < text.size() && text[at] == ' ')
        ++at;
    if (at < text.size() && text[at] != '\n')
        return 0;
    return symbol == '=' ? 1 : 2;
}

namespace {

// Whether the line after this one underlines it.
bool nextLineUnderlines(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && text[at] != '\n')
        ++at;
    if (++at >= text.size())
        return false;
    return MarkdownSetextLevel(text.substr(at)) != 0;
}

} // namespace

size_t MarkdownUnorderedPrefix(std::string_view text)
{
    const size_t at = leadingSpaces(text);
    if (at + 1 >= text.size() || (text[at] != '*' && text[at] != '+' && text[at] != '-') || text[at + 1] != ' ')
        return 0;
    if (nextLineUnderlines(text.substr(at)))
        return 0;
    return at + 2;
}

size_t MarkdownOrderedPrefix(std::string_view text)
{
    size_t at = leadingSpaces(text);
    if (at >= text.size() || text[at] < '0' || text[at] > '9')
        return 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    if (at + 1 >= text.size() || text[at] != '.' || text[at + 1] != ' ')
        return 0;
    if (nextLineUnderlines(text.substr(at)))
        return 0;
    return at + 2;
}

namespace {

// The information of a fence in braces: what stands between them, without the white space around it. False when the
// braces do not close on the line.
bool bracedInfo(std::string_view text, size_t& at, std::string_view& info)
{
    const size_t begin = ++at;
    while (at < text.size() && text[at] != '}' && text[at] != '\n')
        ++at;
    if (at >= text.size() || text[at] != '}')
        return false;
    std::string_view inside = text.substr(begin, at - begin);
    ++at;
    while (!inside.empty() && MarkdownIsSpace(inside.front()))
        inside.remove_prefix(1);
    while (!inside.empty() && MarkdownIsSpace(inside.back()))
        inside.remove_suffix(1);
    info = inside;
    return true;
}

} // namespace

size_t MarkdownCodeFence(std::string_view text, std::string_view* info)
{
    if (text.size() < 3)
        return 0;
    size_t at = leadingSpaces(text);
    if (at + 2 >= text.size() || (text[at] != '~' && text[at] != '`'))
        return 0;
    const char symbol = text[at];
    size_t count = 0;
    for (; at < text.size() && text[at] == symbol; ++at)
        ++count;
    if (count < 3)
        return 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    std::string_view found;
    if (at < text.size() && text[at] == '{') {
        if (!bracedInfo(text, at, found))
            return 0;
    } else {
        const size_t begin = at;
        while (at < text.size() && !MarkdownIsSpace(text[at]))
            ++at;
        found = text.substr(begin, at - begin);
    }
    if (info)
        *info = found;
    for (; at < text.size() && text[at] != '\n'; ++at) {
        if (!MarkdownIsSpace(text[at]))
            return 0;
    }
    return at + 1;
}

bool MarkdownIsBlockTag(std::string_view name)
{
    for (std::string_view tag : kBlockTags) {
        if (tag.size() == name.size() && strncasecmp(tag.data(), name.data(), name.size()) == 0)
            return true;
    }
    return false;
}
