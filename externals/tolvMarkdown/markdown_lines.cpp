// The line-level helpers of the Markdown parser: what starts a block, the preparation of the text, and the escapes.
#include "externals/tolvMarkdown/markdown_renderer.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr size_t kTabStop = 4;
constexpr size_t kMaxMarkerIndent = 3;
constexpr size_t kCodeIndent = 4;
constexpr size_t kMinRuleSymbols = 3;
constexpr size_t kMinFence = 3;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Bytes that a link keeps as they are; the others are percent-encoded, but for "&" and "'", which become entities.
bool isHrefSafe(unsigned char c)
{
    return std::isalnum(c) ||
           std::string_view("-_.~!*();:@=+$,/?#[]%").find(static_cast<char>(c)) != std::string_view::npos;
}

size_t skipSpaces(std::string_view text, size_t at, size_t limit)
{
    size_t count = 0;
    while (at + count < text.size() && count < limit && text[at + count] == ' ')
        ++count;
    return at + count;
}

// A reference definition: up to three spaces, "[label]:", the link, perhaps in angle brackets, and a title in quotes or
// parentheses on its line or the next. Answers the bytes taken, or 0.
size_t referenceAt(std::string_view text, std::unordered_map<std::string, MarkdownReference>& references)
{
    size_t i = skipSpaces(text, 0, kMaxMarkerIndent);
    if (i >= text.size() || text[i] != '[')
        return 0;
    const size_t labelStart = ++i;
    while (i < text.size() && text[i] != ']' && text[i] != '\n')
        ++i;
    if (i + 1 >= text.size() || text[i] != ']' || text[i + 1] != ':' || i == labelStart)
        return 0;
    const std::string_view label = text.substr(labelStart, i - labelStart);
    i += 2;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && text[i] == '\n')
        i = skipSpaces(text, i + 1, SIZE_MAX);
    const bool angled = i < text.size() && text[i] == '<';
    i += angled;
    const size_t linkStart = i;
    while (i < text.size() && !MarkdownIsSpace(text[i]))
        ++i;
    size_t linkEnd = i;
    if (angled && linkEnd > linkStart && text[linkEnd - 1] == '>')
        --linkEnd;
    if (linkEnd == linkStart)
        return 0;
    size_t end = MarkdownLineEnd(text, i);
    std::string_view rest = text.substr(i, end - i);
    size_t restStart = rest.find_first_not_of(" \n");
    if (restStart == std::string_view::npos && end < text.size()) {
        // The title may stand alone on the next line.
        const size_t next = MarkdownLineEnd(text, end);
        const std::string_view line = text.substr(end, next - end);
        const size_t first = line.find_first_not_of(' ');
        if (first != std::string_view::npos && std::string_view("\"'(").find(line[first]) != std::string_view::npos) {
            rest = line;
            restStart = first;
            end = next;
        }
    }
    MarkdownReference reference{std::string(text.substr(linkStart, linkEnd - linkStart)), {}};
    if (restStart != std::string_view::npos) {
        const char open = rest[restStart];
        const char close = open == '(' ? ')' : open;
        size_t last = rest.find_last_not_of(" \n");
        if (std::string_view("\"'(").find(open) == std::string_view::npos || last <= restStart || rest[last] != close)
            return 0;
        reference.title = std::string(rest.substr(restStart + 1, last - restStart - 1));
    }
    references.emplace(MarkdownReferenceKey(label), std::move(reference));
    return end;
}

void appendExpanded(std::string& out, std::string_view line)
{
    size_t column = 0;
    for (const char c : line) {
        if (c == '\t') {
            const size_t spaces = kTabStop - column % kTabStop;
            out.append(spaces, ' ');
            column += spaces;
            continue;
        }
        out += c;
        // Continuation bytes of UTF-8 take no column of their own.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++column;
    }
}

} // namespace

bool MarkdownIsSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

bool MarkdownIsAlnum(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

size_t MarkdownLineEnd(std::string_view text, size_t from)
{
    const size_t newline = text.find('\n', from);
    return newline == std::string_view::npos ? text.size() : newline + 1;
}

bool MarkdownIsEmptyLine(std::string_view text)
{
    for (const char c : text) {
        if (c == '\n')
            return true;
        if (c != ' ')
            return false;
    }
    return true;
}

size_t MarkdownIndent(std::string_view text, size_t limit)
{
    return skipSpaces(text, 0, limit);
}

bool MarkdownIsRule(std::string_view text)
{
    size_t i = MarkdownIndent(text, kMaxMarkerIndent);
    if (i >= text.size() || std::string_view("*-_").find(text[i]) == std::string_view::npos)
        return false;
    const char symbol = text[i];
    size_t count = 0;
    for (; i < text.size() && text[i] != '\n'; ++i) {
        if (text[i] == symbol)
            ++count;
        else if (text[i] != ' ')
            return false;
    }
    return count >= kMinRuleSymbols;
}

size_t MarkdownUnorderedPrefix(std::string_view text)
{
    const size_t i = MarkdownIndent(text, kMaxMarkerIndent);
    if (i + 1 >= text.size() || std::string_view("*+-").find(text[i]) == std::string_view::npos || text[i + 1] != ' ')
        return 0;
    return MarkdownIsRule(text) ? 0 : i + 2;
}

size_t MarkdownOrderedPrefix(std::string_view text)
{
    size_t i = MarkdownIndent(text, kMaxMarkerIndent);
    const size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    if (i == digits || i + 1 >= text.size() || text[i] != '.' || text[i + 1] != ' ')
        return 0;
    return i + 2;
}

size_t MarkdownQuotePrefix(std::string_view text)
{
    const size_t i = MarkdownIndent(text, kMaxMarkerIndent);
    if (i >= text.size() || text[i] != '>')
        return 0;
    return i + 1 + (i + 1 < text.size() && text[i + 1] == ' ');
}

size_t MarkdownCodePrefix(std::string_view text)
{
    return MarkdownIndent(text, kCodeIndent) == kCodeIndent ? kCodeIndent : 0;
}

// Three or more backquotes or tildes, and the words after them, which name the language.
size_t MarkdownFencePrefix(std::string_view text, char* symbol, std::string_view* info)
{
    size_t i = MarkdownIndent(text, kMaxMarkerIndent);
    if (i >= text.size() || (text[i] != '`' && text[i] != '~'))
        return 0;
    const char c = text[i];
    const size_t start = i;
    while (i < text.size() && text[i] == c)
        ++i;
    if (i - start < kMinFence)
        return 0;
    const size_t end = MarkdownLineEnd(text, i);
    std::string_view rest = text.substr(i, end - i);
    if (c == '`' && rest.find('`') != std::string_view::npos)
        return 0;
    if (symbol)
        *symbol = c;
    if (info) {
        const size_t first = rest.find_first_not_of(" \n");
        *info = first == std::string_view::npos ? std::string_view()
                                                : rest.substr(first, rest.find_last_not_of(" \n") - first + 1);
    }
    return end;
}

int MarkdownSetextLevel(std::string_view text)
{
    if (text.empty() || (text[0] != '=' && text[0] != '-'))
        return 0;
    const char symbol = text[0];
    size_t i = 0;
    while (i < text.size() && text[i] == symbol)
        ++i;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && text[i] != '\n')
        return 0;
    return symbol == '=' ? 1 : 2;
}

std::string MarkdownReferenceKey(std::string_view label, size_t limit)
{
    std::string key;
    bool space = false;
    for (const char c : label) {
        if (key.size() > limit)
            break;
        if (MarkdownIsSpace(c)) {
            space = !key.empty();
            continue;
        }
        if (space)
            key += ' ';
        space = false;
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return key;
}

std::string MarkdownPrepare(std::string_view text, std::unordered_map<std::string, MarkdownReference>& references)
{
    std::string unified;
    unified.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            unified += '\n';
            i += i + 1 < text.size() && text[i + 1] == '\n';
        } else {
            unified += text[i];
        }
    }
    std::string out;
    out.reserve(unified.size() + 1);
    const std::string_view all(unified);
    for (size_t at = 0; at < all.size();) {
        if (const size_t taken = referenceAt(all.substr(at), references)) {
            at += taken;
            continue;
        }
        const size_t end = MarkdownLineEnd(all, at);
        appendExpanded(out, all.substr(at, end - at));
        at = end;
    }
    if (!out.empty() && out.back() != '\n')
        out += '\n';
    return out;
}

void MarkdownEscapeHTML(std::string& out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
}

void MarkdownEscapeHref(std::string& out, std::string_view link)
{
    for (const char c : link) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '&')
            out += "&amp;";
        else if (c == '\'')
            out += "&#x27;";
        else if (isHrefSafe(byte))
            out += c;
        else {
            out += '%';
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0xF];
        }
    }
}
