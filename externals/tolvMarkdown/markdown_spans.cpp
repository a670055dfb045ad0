// The spans of a Markdown block: emphasis, code, links, images, autolinks, raw tags, escapes, entities and breaks.
#include "externals/tolvMarkdown/markdown_renderer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace {

constexpr size_t kNotFound = std::string_view::npos;
constexpr std::string_view kEscapable = "\\`*_{}[]()#+-.!:|&<>^~";
constexpr std::array<std::string_view, 4> kBareLinkPrefixes = {"http://", "https://", "ftp://", "www."};
constexpr std::string_view kTrailingPunctuation = ".,:;!?\"'";

bool startsCaseless(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

bool isEmailChar(char c)
{
    return MarkdownIsAlnum(c) || c == '.' || c == '_' || c == '-' || c == '+';
}

// The length of an address "local@domain.tld" at the start of the text, or 0.
size_t emailLength(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isEmailChar(text[i]))
        ++i;
    if (i == 0 || i >= text.size() || text[i] != '@')
        return 0;
    const size_t domain = ++i;
    while (i < text.size() && (MarkdownIsAlnum(text[i]) || text[i] == '.' || text[i] == '-'))
        ++i;
    // A full stop after the address is the sentence's.
    while (i > domain && text[i - 1] == '.')
        --i;
    const size_t lastDot = text.substr(0, i).rfind('.');
    return lastDot != kNotFound && lastDot > domain ? i : 0;
}

void element(std::string& out, const char* open, const std::string& inner, const char* close)
{
    out += open;
    out += inner;
    out += close;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && MarkdownIsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && MarkdownIsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

struct InlineLink {
    std::string_view link;
    std::string_view title;
    size_t end = 0;
};

// "(link "title")" from the "(" at `at`; end is 0 when it does not close.
InlineLink inlineLink(std::string_view text, size_t at)
{
    InlineLink found;
    size_t i = at + 1;
    while (i < text.size() && MarkdownIsSpace(text[i]))
        ++i;
    const size_t linkStart = i;
    while (i < text.size()) {
        if (text[i] == '\\')
            i += 2;
        else if (text[i] == ')')
            break;
        else if (i > 0 && MarkdownIsSpace(text[i - 1]) && (text[i] == '\'' || text[i] == '"'))
            break;
        else
            ++i;
    }
    if (i >= text.size())
        return found;
    size_t linkEnd = i;
    if (text[i] == '\'' || text[i] == '"') {
        const size_t titleStart = i + 1;
        const size_t close = text.find(')', titleStart);
        if (close == kNotFound)
            return found;
        size_t titleEnd = close;
        while (titleEnd > titleStart && MarkdownIsSpace(text[titleEnd - 1]))
            --titleEnd;
        if (titleEnd > titleStart && (text[titleEnd - 1] == '\'' || text[titleEnd - 1] == '"')) {
            found.title = text.substr(titleStart, titleEnd - 1 - titleStart);
        } else {
            linkEnd = close;
        }
        i = close;
    }
    std::string_view link = trimmed(text.substr(linkStart, linkEnd - linkStart));
    if (link.size() >= 2 && link.front() == '<' && link.back() == '>')
        link = link.substr(1, link.size() - 2);
    found.link = link;
    found.end = i + 1;
    return found;
}

// The escapes of a link's text are taken out before it is written as an attribute.
std::string unescaped(std::string_view text)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && kEscapable.find(text[i + 1]) != kNotFound)
            ++i;
        plain += text[i];
    }
    return plain;
}

} // namespace

void MarkdownRenderer::renderSpans(std::string& out, std::string_view text)
{
    const Nested level(*this);
    if (level.tooDeep())
        return;
    // Plain text is written out before each span is tried, so that a failed try costs nothing more.
    size_t plain = 0;
    for (size_t at = 0; at < text.size();) {
        if (!mayStartSpan(text, at)) {
            ++at;
            continue;
        }
        MarkdownEscapeHTML(out, text.substr(plain, at - plain));
        plain = at;
        const size_t taken = span(out, text, at);
        at += taken ? taken : 1;
        if (taken)
            plain = at;
    }
    MarkdownEscapeHTML(out, text.substr(plain));
}

bool MarkdownRenderer::mayStartSpan(std::string_view text, size_t at) const
{
    if (text[at] != '\0' && std::strchr("*_~`\n[!<\\&^", text[at]))
        return true;
    return has(kMarkdownAutolink) && !m_inLink && (at == 0 || !MarkdownIsAlnum(text[at - 1])) &&
           MarkdownIsAlnum(text[at]);
}

size_t MarkdownRenderer::span(std::string& out, std::string_view text, size_t at)
{
    switch (text[at]) {
    case '*':
    case '_':
        return emphasis(out, text, at);
    case '~':
        return has(kMarkdownStrikethrough) ? emphasis(out, text, at) : 0;
    case '`':
        return codeSpan(out, text, at);
    case '\n':
        return lineBreak(out, text, at);
    case '[':
        return link(out, text, at);
    case '!':
        return at + 1 < text.size() && text[at + 1] == '[' ? link(out, text, at) : 0;
    case '<':
        return angleBracket(out, text, at);
    case '\\':
        return escape(out, text, at);
    case '&':
        return entity(out, text, at);
    case '^':
        return has(kMarkdownSuperscript) ? superscript(out, text, at) : 0;
    default:
        return has(kMarkdownAutolink) ? bareLink(out, text, at) : 0;
    }
}

size_t MarkdownRenderer::emphasis(std::string& out, std::string_view text, size_t at)
{
    const char symbol = text[at];
    if (has(kMarkdownNoIntraEmphasis) && at > 0 && !MarkdownIsSpace(text[at - 1]) && text[at - 1] != '>')
        return 0;
    size_t count = 1;
    while (count < 3 && at + count < text.size() && text[at + count] == symbol)
        ++count;
    // A run of four or more, a symbol before a space, and a single or triple tilde open nothing.
    if (at + count >= text.size() || text[at + count] == symbol || MarkdownIsSpace(text[at + count]))
        return 0;
    if (symbol == '~' && count != 2)
        return 0;
    const size_t taken = emphasisOf(out, text, at + count, count, symbol);
    return taken ? taken + count : 0;
}

// The next symbol at or after `from` that may close an emphasis: symbols inside code spans and links do not, unless
// the span or the link does not close.
size_t MarkdownRenderer::closerOf(std::string_view text, size_t from, char symbol)
{
    for (size_t i = from; i < text.size();) {
        const size_t next = text.find_first_of(std::string{symbol, '`', '['}, i);
        if (next == kNotFound)
            break;
        i = next;
        if (text[i] == symbol)
            return i;
        if (i > 0 && text[i - 1] == '\\') {
            ++i;
            continue;
        }
        // A symbol inside a span or a link that does not close is a closer after all.
        auto firstInside = [&](size_t stop) {
            const size_t inside = text.find(symbol, i);
            return inside < stop ? inside : kNotFound;
        };
        if (text[i] == '`') {
            size_t ticks = 0;
            while (i < text.size() && text[i] == '`') {
                ++i;
                ++ticks;
            }
            const size_t close = findRun(text, i, '`', ticks);
            if (close == kNotFound)
                return firstInside(text.size());
            i = close + ticks;
            continue;
        }
        const size_t close = findRun(text, i + 1, ']', 1);
        if (close == kNotFound)
            return firstInside(text.size());
        const size_t inLabel = firstInside(close);
        i = close + 1;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\n'))
            ++i;
        if (i >= text.size() || (text[i] != '[' && text[i] != '(')) {
            if (inLabel != kNotFound)
                return inLabel;
            continue;
        }
        const size_t target = findRun(text, i + 1, text[i] == '[' ? ']' : ')', 1);
        if (target == kNotFound)
            return inLabel != kNotFound ? inLabel : firstInside(text.size());
        if (inLabel != kNotFound)
            return inLabel;
        i = target + 1;
    }
    return kNotFound;
}

size_t MarkdownRenderer::findRun(std::string_view text, size_t from, char symbol, size_t count)
{
    if (failedBefore(Search::Run, text, from, symbol, count))
        return kNotFound;
    const size_t found = text.find(std::string(count, symbol), from);
    if (found == kNotFound)
        noteFailure(Search::Run, text, from, symbol, count);
    return found;
}

// The emphasis of `count` symbols whose text starts at `start`; answers the bytes from `start` to past the closer.
size_t MarkdownRenderer::emphasisOf(std::string& out, std::string_view text, size_t start, size_t count, char symbol)
{
    auto render = [&](size_t closer, const char* open, const char* close) {
        std::string inner;
        renderSpans(inner, text.substr(start, closer - start));
        element(out, open, inner, close);
    };
    size_t from = start + 1;
    if (count == 1 && start + 1 < text.size() && text[start] == symbol && text[start + 1] == symbol)
        from = start + 2;
    const size_t first = from;
    if (failedBefore(Search::Emphasis, text, first, symbol, count))
        return 0;
    for (;;) {
        const size_t at = closerOf(text, from, symbol);
        if (at == kNotFound || at >= text.size()) {
            noteFailure(Search::Emphasis, text, first, symbol, count);
            return 0;
        }
        const bool spaceBefore = MarkdownIsSpace(text[at - 1]);
        const bool doubled = at + 1 < text.size() && text[at + 1] == symbol;
        if (count == 1) {
            // A doubled symbol closes a strong emphasis inside this one, not this one.
            if (doubled) {
                from = text.find_first_not_of(symbol, at);
                if (from == kNotFound)
                    from = text.size();
                continue;
            }
            from = at + 1;
            if (spaceBefore || (has(kMarkdownNoIntraEmphasis) && at + 1 < text.size() && MarkdownIsAlnum(text[at + 1])))
                continue;
            render(at, "<em>", "</em>");
            return at + 1 - start;
        }
        if (count == 2) {
            from = at + 2;
            if (!doubled || spaceBefore)
                continue;
            if (symbol == '~')
                render(at, "<del>", "</del>");
            else
                render(at, "<strong>", "</strong>");
            return at + 2 - start;
        }
        from = at + 1;
        if (spaceBefore)
            continue;
        if (doubled && at + 2 < text.size() && text[at + 2] == symbol) {
            render(at, "<strong><em>", "</em></strong>");
            return at + 3 - start;
        }
        // A double closer first makes the outer emphasis single, and a single one makes it double.
        const size_t inner = doubled ? 2 : 1;
        const size_t taken = emphasisOf(out, text, start - inner, 3 - inner, symbol);
        return taken ? taken - inner : 0;
    }
}

bool MarkdownRenderer::failedBefore(Search search, std::string_view text, size_t from, char symbol, size_t count) const
{
    const auto failed = m_failedSearches.find({text.data() + text.size(), search, symbol, count});
    return failed != m_failedSearches.end() && text.data() + from >= failed->second;
}

void MarkdownRenderer::noteFailure(Search search, std::string_view text, size_t from, char symbol, size_t count)
{
    const char*& start = m_failedSearches[{text.data() + text.size(), search, symbol, count}];
    if (!start || text.data() + from < start)
        start = text.data() + from;
}

const std::vector<size_t>& MarkdownRenderer::bracketsOf(std::string_view text)
{
    std::vector<size_t>& closes = m_brackets[{text.data(), text.size()}];
    if (closes.size() == text.size())
        return closes;
    closes.assign(text.size(), kNotFound);
    std::vector<size_t> open;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '[') {
            open.push_back(i);
        } else if (text[i] == ']' && !open.empty()) {
            closes[open.back()] = i;
            open.pop_back();
        }
    }
    return closes;
}

// The index of the "]" that closes the "[" at `at`, counting nested brackets and skipping escapes; kNotFound if none.
size_t MarkdownRenderer::closingBracket(std::string_view text, size_t at)
{
    return bracketsOf(text)[at];
}

size_t MarkdownRenderer::codeSpan(std::string& out, std::string_view text, size_t at)
{
    size_t ticks = 0;
    while (at + ticks < text.size() && text[at + ticks] == '`')
        ++ticks;
    const size_t close = findRun(text, at + ticks, '`', ticks);
    if (close == kNotFound)
        return 0;
    std::string_view code = text.substr(at + ticks, close - at - ticks);
    code.remove_prefix(std::min(code.size(), code.find_first_not_of(' ')));
    code = code.substr(0, code.find_last_not_of(' ') + 1);
    out += "<code>";
    MarkdownEscapeHTML(out, code);
    out += "</code>";
    return close + ticks - at;
}

// Two spaces before the end of a line break it.
size_t MarkdownRenderer::lineBreak(std::string& out, std::string_view text, size_t at)
{
    if (at < 2 || text[at - 1] != ' ' || text[at - 2] != ' ')
        return 0;
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    out += "<br/>\n";
    return 1;
}

size_t MarkdownRenderer::link(std::string& out, std::string_view text, size_t at)
{
    const bool image = text[at] == '!';
    const size_t open = at + image;
    const size_t close = closingBracket(text, open);
    if (close == kNotFound)
        return 0;
    const std::string_view label = text.substr(open + 1, close - open - 1);
    size_t i = close + 1;
    while (i < text.size() && MarkdownIsSpace(text[i]))
        ++i;
    std::string href;
    std::string title;
    size_t end = close + 1;
    if (i < text.size() && text[i] == '(') {
        if (failedBefore(Search::InlineLink, text, i, '(', 0))
            return 0;
        const InlineLink found = inlineLink(text, i);
        if (!found.end) {
            // Nothing after this place closes a link, so no later one closes either.
            noteFailure(Search::InlineLink, text, i, '(', 0);
            return 0;
        }
        href = unescaped(found.link);
        title = unescaped(found.title);
        end = found.end;
    } else {
        std::string_view id = label;
        if (i < text.size() && text[i] == '[') {
            const size_t idClose = text.find(']', i + 1);
            if (idClose == kNotFound)
                return 0;
            if (idClose > i + 1)
                id = text.substr(i + 1, idClose - i - 1);
            end = idClose + 1;
        }
        const std::string key = MarkdownReferenceKey(id, m_longestReference);
        const auto reference = key.size() > m_longestReference ? m_references.end() : m_references.find(key);
        if (reference == m_references.end())
            return 0;
        href = reference->second.link;
        title = reference->second.title;
    }
    if (image) {
        out += "<img src=\"";
        MarkdownEscapeHref(out, href);
        out += "\" alt=\"";
        MarkdownEscapeHTML(out, label);
    } else {
        out += "<a href=\"";
        MarkdownEscapeHref(out, href);
    }
    if (!title.empty()) {
        out += "\" title=\"";
        MarkdownEscapeHTML(out, title);
    }
    if (image) {
        out += "\"/>";
        return end - at;
    }
    out += "\">";
    const bool wasInLink = m_inLink;
    m_inLink = true;
    renderSpans(out, label);
    m_inLink = wasInLink;
    out += "</a>";
    return end - at;
}

// "<scheme://…>" and "<address@host>" are links; any other tag passes through as it stands.
size_t MarkdownRenderer::angleBracket(std::string& out, std::string_view text, size_t at)
{
    const size_t close = text.find('>', at + 1);
    if (close == kNotFound || close == at + 1)
        return 0;
    const std::string_view inner = text.substr(at + 1, close - at - 1);
    const bool blank = inner.find_first_of(" \n<") != kNotFound;
    size_t scheme = 0;
    while (scheme < inner.size() && (MarkdownIsAlnum(inner[scheme]) || std::strchr("+.-", inner[scheme])))
        ++scheme;
    const bool url = !blank && scheme > 1 && std::isalpha(static_cast<unsigned char>(inner[0])) &&
                     inner.substr(scheme).starts_with("://");
    const bool mailto = startsCaseless(inner, "mailto:");
    const bool email = !blank && (emailLength(mailto ? inner.substr(7) : inner) == inner.size() - (mailto ? 7 : 0));
    if (url || email) {
        out += email && !mailto ? "<a href=\"mailto:" : "<a href=\"";
        MarkdownEscapeHref(out, inner);
        out += "\">";
        MarkdownEscapeHTML(out, mailto ? inner.substr(7) : inner);
        out += "</a>";
        return close + 1 - at;
    }
    const char first = inner[0];
    if (!std::isalpha(static_cast<unsigned char>(first)) && first != '/' && first != '!' && first != '?')
        return 0;
    out += text.substr(at, close + 1 - at);
    return close + 1 - at;
}

size_t MarkdownRenderer::escape(std::string& out, std::string_view text, size_t at)
{
    if (at + 1 >= text.size() || kEscapable.find(text[at + 1]) == kNotFound)
        return 0;
    MarkdownEscapeHTML(out, text.substr(at + 1, 1));
    return 2;
}

// A named or numbered entity passes through; a lone "&" is escaped.
size_t MarkdownRenderer::entity(std::string& out, std::string_view text, size_t at)
{
    size_t i = at + 1;
    if (i < text.size() && text[i] == '#')
        ++i;
    const size_t name = i;
    while (i < text.size() && MarkdownIsAlnum(text[i]))
        ++i;
    if (i == name || i >= text.size() || text[i] != ';')
        return 0;
    out += text.substr(at, i + 1 - at);
    return i + 1 - at;
}

// A web address or an e-mail address in the text, at the start of a word, outside any link.
size_t MarkdownRenderer::bareLink(std::string& out, std::string_view text, size_t at)
{
    if (m_inLink || (at > 0 && (MarkdownIsAlnum(text[at - 1]) || text[at - 1] == '@' || text[at - 1] == '.')))
        return 0;
    const std::string_view rest = text.substr(at);
    size_t length = 0;
    if (!failedBefore(Search::Email, text, at, '@', 0)) {
        length = emailLength(rest);
        // A run of address characters without an "@" holds no address wherever in it a word starts.
        if (!length && rest.find('@') == kNotFound)
            noteFailure(Search::Email, text, at, '@', 0);
    }
    if (length && (length == rest.size() || !MarkdownIsAlnum(rest[length]))) {
        out += "<a href=\"mailto:";
        MarkdownEscapeHref(out, rest.substr(0, length));
        out += "\">";
        MarkdownEscapeHTML(out, rest.substr(0, length));
        out += "</a>";
        return length;
    }
    std::string_view prefix;
    for (const std::string_view candidate : kBareLinkPrefixes) {
        if (startsCaseless(rest, candidate))
            prefix = candidate;
    }
    if (prefix.empty() || rest.size() <= prefix.size() || !MarkdownIsAlnum(rest[prefix.size()]))
        return 0;
    size_t end = prefix.size();
    while (end < rest.size() && !MarkdownIsSpace(rest[end]) && rest[end] != '<')
        ++end;
    // Trailing punctuation is the sentence's, and so is a ")" that no "(" of the link opened.
    const std::string_view whole = rest.substr(0, end);
    auto opens = std::count(whole.begin(), whole.end(), '(');
    auto closes = std::count(whole.begin(), whole.end(), ')');
    while (end > prefix.size()) {
        const char last = rest[end - 1];
        const bool unbalanced = last == ')' && closes > opens;
        if (kTrailingPunctuation.find(last) == kNotFound && !unbalanced)
            break;
        closes -= last == ')';
        opens -= last == '(';
        --end;
    }
    const std::string_view found = rest.substr(0, end);
    out += prefix == "www." ? "<a href=\"http://" : "<a href=\"";
    MarkdownEscapeHref(out, found);
    out += "\">";
    MarkdownEscapeHTML(out, found);
    out += "</a>";
    return end;
}

// "^word" or "^(some words)".
size_t MarkdownRenderer::superscript(std::string& out, std::string_view text, size_t at)
{
    size_t start = at + 1;
    size_t end = start;
    size_t after = 0;
    if (start < text.size() && text[start] == '(') {
        const size_t close = text.find(')', start);
        if (close == kNotFound)
            return 0;
        end = close;
        ++start;
        after = 1;
    } else {
        while (end < text.size() && !MarkdownIsSpace(text[end]))
            ++end;
    }
    if (end == start)
        return 0;
    std::string inner;
    renderSpans(inner, text.substr(start, end - start));
    element(out, "<sup>", inner, "</sup>");
    return end + after - at;
}

std::string MarkdownToXHTML(std::string_view text, uint32_t extensions)
{
    std::unordered_map<std::string, MarkdownReference> references;
    const std::string prepared = MarkdownPrepare(text, references);
    MarkdownRenderer renderer(extensions, std::move(references));
    std::string out;
    out.reserve(prepared.size() + prepared.size() / 2);
    renderer.renderBlocks(out, prepared);
    return out;
}
