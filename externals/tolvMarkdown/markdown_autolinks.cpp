// Automatic links in running text: addresses that start with "www.", email addresses and URLs of the safe schemes.
// Each is found from its active character ("w", "@" or ":"), and the letters of it that were already written as text
// are taken back.
#include "externals/tolvMarkdown/markdown_renderer.h"

#include <strings.h>

namespace {

// Recognises a link around the active character at `at` and writes it as an anchor. Each of the
// three renderer methods answers the bytes taken from that character on, or 0 with the output left
// as it was, and none of them works inside the body of another link. Web links need a domain, then
// run on to the next whitespace and are trimmed by linkEnd; email addresses are scanned character
// by character and trimmed the same way. Emails and URLs begin before the active character, so
// that part is cut from the output and written again within the link.
constexpr std::string_view kSafePrefixes[] = {"/", "http://", "https://", "ftp://", "mailto:"};

bool isSafeLink(std::string_view link)
{
    for (std::string_view prefix : kSafePrefixes) {
        if (link.size() > prefix.size() && strncasecmp(link.data(), prefix.data(), prefix.size()) == 0 &&
            MarkdownIsAlnum(link[prefix.size()]))
            return true;
    }
    return false;
}

// A domain: letters, digits, "-" and dots from an alphanumeric start, with at least one dot unless short domains are
// allowed. Answers its length, 0 when there is none.
size_t domainLength(std::string_view data, bool allowShort)
{
    if (data.empty() || !MarkdownIsAlnum(data[0]))
        return 0;
    size_t dots = 0;
    size_t at = 1;
    for (; at + 1 < data.size(); ++at) {
        if (data[at] == '.')
            ++dots;
        else if (!MarkdownIsAlnum(data[at]) && data[at] != '-')
            break;
    }
    return allowShort || dots ? at : 0;
}

// Where a link found in text really ends: before a "<", trailing punctuation, a trailing character reference, and a
// closing bracket or quote that the link does not open.
size_t linkEnd(std::string_view data, size_t end)
{
    for (size_t at = 0; at < end; ++at) {
        if (data[at] == '<') {
            end = at;
            break;
        }
    }
    // Repeats until nothing more comes off, so "a.com?!." ends as "a.com".
    while (end > 0) {
        const char last = data[end - 1];
        if (last == '?' || last == '!' || last == '.' || last == ',') {
            --end;
        } else if (last == ';') {
            size_t reference = end >= 2 ? end - 2 : 0;
            while (reference > 0 && MarkdownIsAlpha(data[reference]))
                --reference;
            // At least one letter must stand between "&" and ";". In "x&amp;" the search goes back
            // from 4 to the "&" at 1, and the whole reference is dropped; otherwise only the ";"
            // goes.
            if (reference < end - 2 && data[reference] == '&')
                end = reference;
            else
                --end;
        } else {
            break;
        }
    }
    if (end == 0)
        return 0;
    char open = 0;
    const char close = data[end - 1];
    switch (close) {
    case '"':
    case '\'':
        open = close;
        break;
    case ')':
        open = '(';
        break;
    case ']':
        open = '[';
        break;
    case '}':
        open = '{';
        break;
    default:
        return end;
    }
    size_t opening = 0;
    size_t closing = 0;
    for (size_t at = 0; at < end; ++at) {
        if (data[at] == open)
            ++opening;
        else if (data[at] == close)
            ++closing;
    }
    // "b_(c)" has one of each and keeps its bracket, while "a.com)" has none against one and loses
    // it. For a quote, open and close are the same character, so all count as opening and the last
    // one is always dropped.
    return closing != opening ? end - 1 : end;
}

// Without the scheme a browser would take the address as a path relative to the page; the visible
// text stays as it was written.
void writeWWWLink(std::string& out, std::string_view address)
{
    out += "<a href=\"";
    markdown_html::escapeHref(out, "http://" + std::string(address));
    out += "\">";
    markdown_html::escapeText(out, address);
    out += "</a>";
}

} // namespace

size_t MarkdownRenderer::autolinkWWW(std::string& out, std::string_view text, size_t at)
{
    if (m_inLinkBody)
        return 0;
    const std::string_view data = text.substr(at);
    WorkText link(*this, WorkKind::Span);
    // The link must start a word, so "awww.a.com" is left alone.
    if (at > 0 && !MarkdownIsPunct(text[at - 1]) && !MarkdownIsCSpace(text[at - 1]))
        return 0;
    if (!data.starts_with("www."))
        return 0;
    size_t end = domainLength(data, false);
    if (end == 0)
        return 0;
    while (end < data.size() && !MarkdownIsCSpace(data[end]))
        ++end;
    end = linkEnd(data, end);
    if (end == 0)
        return 0;
    WorkText url(*this, WorkKind::Span);
    WorkText shown(*this, WorkKind::Span);
    writeWWWLink(out, data.substr(0, end));
    return end;
}

size_t MarkdownRenderer::autolinkEmail(std::string& out, std::string_view text, size_t at)
{
    if (m_inLinkBody)
        return 0;
    const std::string_view data = text.substr(at);
    WorkText link(*this, WorkKind::Span);
    size_t rewind = 0;
    // Goes back over the name before the "@", which the output already holds as text.
    for (; rewind < at; ++rewind) {
        const char c = text[at - rewind - 1];
        if (!MarkdownIsAlnum(c) && c != '.' && c != '+' && c != '-' && c != '_')
            break;
    }
    if (rewind == 0)
        return 0;
    size_t end = 0;
    int ats = 0;
    int dots = 0;
    for (; end < data.size(); ++end) {
        const char c = data[end];
        if (MarkdownIsAlnum(c))
            continue;
        if (c == '@')
            ++ats;
        else if (c == '.' && end < data.size() - 1)
            ++dots;
        else if (c != '-' && c != '_')
            break;
    }
    // There must be something after the "@", no second "@", and a dot that is not the last byte of
    // the text.
    if (end < 2 || ats != 1 || dots == 0)
        return 0;
    end = linkEnd(data, end);
    if (end == 0)
        return 0;
    out.resize(out.size() - rewind);
    MarkdownWriteAutolink(out, text.substr(at - rewind, end + rewind), true);
    return end;
}

size_t MarkdownRenderer::autolinkURL(std::string& out, std::string_view text, size_t at)
{
    if (m_inLinkBody)
        return 0;
    const std::string_view data = text.substr(at);
    WorkText link(*this, WorkKind::Span);
    if (data.size() < 4 || data[1] != '/' || data[2] != '/')
        return 0;
    size_t rewind = 0;
    while (rewind < at && MarkdownIsAlpha(text[at - rewind - 1]))
        ++rewind;
    if (!isSafeLink(text.substr(at - rewind)))
        return 0;
    constexpr size_t kSchemeEnd = 3;
    const size_t domain = domainLength(data.substr(kSchemeEnd), false);
    if (domain == 0)
        return 0;
    size_t end = kSchemeEnd + domain;
    while (end < data.size() && !MarkdownIsCSpace(data[end]))
        ++end;
    end = linkEnd(data, end);
    if (end == 0)
        return 0;
    out.resize(out.size() - rewind);
    MarkdownWriteAutolink(out, text.substr(at - rewind, end + rewind), false);
    return end;
}
