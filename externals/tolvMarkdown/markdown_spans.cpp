// The spans of Markdown: the walk over a text that hands each active character to its span, and the small spans.
#include "externals/tolvMarkdown/markdown_renderer.h"

#include <algorithm>
#include <array>

namespace {

using markdown_html::escapeText;

// Turns the inline part of a Markdown text into HTML in one pass from left to right. parseSpans
// writes plain runs through escapeText and stops at each byte its table marks; span passes that
// byte to the method for its action, which appends to the same out and returns the number of bytes
// it took, or 0 to leave the byte as text. Superscript content goes through parseSpans again, so
// walks nest. The outermost walk sets m_walkText, nextOf builds its position tables over that
// text, and the tables are dropped when that walk ends.
enum Action : char {
    kNone = 0,
    kEmphasis,
    kCodeSpan,
    kLineBreak,
    kLink,
    kAngleBracket,
    kEscape,
    kEntity,
    kAutolinkURL,
    kAutolinkEmail,
    kAutolinkWWW,
    kSuperscript,
};

constexpr std::string_view kEscapable = "\\`*_{}[]()#+-.!:|&<>^~";

} // namespace

void MarkdownRenderer::parseSpans(std::string& out, std::string_view text)
{
    if (tooDeep())
        return;
    // What the searches found holds for the text of the outermost walk, which every inner one is a part of; the next
    // outermost walk may be over a text that now lies where another lay.
    if (m_spanWalks++ == 0)
        m_walkText = text;
    // The destructor lowers the count on every way out. It is set up after the depth check, so a
    // walk refused there leaves the count alone.
    struct EndWalk {
        MarkdownRenderer& renderer;
        ~EndWalk()
        {
            if (--renderer.m_spanWalks != 0)
                return;
            renderer.m_places.clear();
            for (std::vector<uint32_t>& places : renderer.m_nextPlaces)
                places.clear();
        }
    } endWalk{*this};
    std::array<char, 256> actions{};
    actions['*'] = actions['_'] = kEmphasis;
    if (has(kMarkdownStrikethrough))
        actions['~'] = kEmphasis;
    actions['`'] = kCodeSpan;
    actions['\n'] = kLineBreak;
    actions['['] = kLink;
    actions['<'] = kAngleBracket;
    actions['\\'] = kEscape;
    actions['&'] = kEntity;
    if (has(kMarkdownAutolink)) {
        actions[':'] = kAutolinkURL;
        actions['@'] = kAutolinkEmail;
        actions['w'] = kAutolinkWWW;
    }
    if (has(kMarkdownSuperscript))
        actions['^'] = kSuperscript;
    size_t at = 0;
    size_t end = 0;
    // Here at is the first byte not yet written and end is the byte being examined.
    while (at < text.size()) {
        char action = kNone;
        while (end < text.size() && (action = actions[static_cast<unsigned char>(text[end])]) == kNone)
            ++end;
        escapeText(out, text.substr(at, end - at));
        if (end >= text.size())
            break;
        at = end;
        const size_t taken = span(action, out, text, at);
        if (!taken) {
            // The refused byte becomes the start of the next run, and end moves past it so that it
            // is not offered again. In "a & b" the "&" at 2 is refused, and the next run written
            // is "& b".
            end = at + 1;
        } else {
            at += taken;
            end = at;
        }
    }
}

// A span must decide to return 0 before it writes to out, since the walk then writes the byte
// itself.
size_t MarkdownRenderer::span(char action, std::string& out, std::string_view text, size_t at)
{
    switch (action) {
    case kEmphasis:
        return emphasis(out, text, at);
    case kCodeSpan:
        return codeSpan(out, text, at);
    case kLineBreak:
        return lineBreak(out, text, at);
    case kLink:
        return link(out, text, at);
    case kAngleBracket:
        return angleBracket(out, text, at);
    case kEscape:
        return escape(out, text, at);
    case kEntity:
        return entity(out, text, at);
    case kAutolinkURL:
        return autolinkURL(out, text, at);
    case kAutolinkEmail:
        return autolinkEmail(out, text, at);
    case kAutolinkWWW:
        return autolinkWWW(out, text, at);
    case kSuperscript:
        return superscript(out, text, at);
    default:
        return 0;
    }
}

size_t MarkdownRenderer::codeSpan(std::string& out, std::string_view text, size_t at)
{
    const std::string_view data = text.substr(at);
    size_t ticks = 0;
    while (ticks < data.size() && data[ticks] == '`')
        ++ticks;
    size_t matched = 0;
    size_t end = ticks;
    // Counts backticks in a row and starts again at any other byte, so a shorter run inside is
    // content. In "`` a`b ``" the single backtick does not close the span.
    for (; end < data.size() && matched < ticks; ++end)
        matched = data[end] == '`' ? matched + 1 : 0;
    if (matched < ticks && end >= data.size())
        return 0;
    size_t begin = ticks;
    while (begin < end && data[begin] == ' ')
        ++begin;
    size_t last = end - ticks;
    while (last > ticks && data[last - 1] == ' ')
        --last;
    out += "<code>";
    // For "` `" begin passes the space and reaches 2 while last falls back to 1; without this test
    // the unsigned length would wrap.
    if (begin < last)
        escapeText(out, data.substr(begin, last - begin));
    out += "</code>";
    return end;
}

// Two spaces before a line feed make a line break; the spaces already written go.
size_t MarkdownRenderer::lineBreak(std::string& out, std::string_view text, size_t at)
{
    if (at < 2 || text[at - 1] != ' ' || text[at - 2] != ' ')
        return 0;
    // The walk wrote the run before the line feed first, so its spaces are at the end of out.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    out += "<br/>\n";
    return 1;
}

size_t MarkdownRenderer::escape(std::string& out, std::string_view text, size_t at)
{
    const std::string_view data = text.substr(at);
    if (data.size() > 1) {
        if (kEscapable.find(data[1]) == std::string_view::npos)
            return 0;
        escapeText(out, data.substr(1, 1));
    } else if (data.size() == 1) {
        out += data[0];
    }
    // After a backslash at the last byte this is one past the end, which the walk's loop condition
    // takes as finished.
    return 2;
}

// A character reference passes as it stands; a lone "&" is text.
size_t MarkdownRenderer::entity(std::string& out, std::string_view text, size_t at)
{
    const std::string_view data = text.substr(at);
    size_t end = 1;
    if (end < data.size() && data[end] == '#')
        ++end;
    while (end < data.size() && MarkdownIsAlnum(data[end]))
        ++end;
    if (end >= data.size() || data[end] != ';')
        return 0;
    ++end;
    // Written without escapeText, which would escape the "&" a second time.
    out += data.substr(0, end);
    return end;
}

size_t MarkdownRenderer::superscript(std::string& out, std::string_view text, size_t at)
{
    const std::string_view data = text.substr(at);
    if (data.size() < 2)
        return 0;
    size_t begin = 1;
    size_t end = 1;
    if (data[1] == '(') {
        // Up to the ")", or just past a backslash.
        begin = 2;
        const char* base = data.data();
        const char* stop = base + data.size();
        const char* escape = nextOf('\\', base + begin, stop);
        end = static_cast<size_t>(nextOf(')', base + begin, escape < stop ? escape + 1 : stop) - base);
        if (end == data.size())
            return 0;
    } else {
        while (end < data.size() && !MarkdownIsSpace(data[end]))
            ++end;
    }
    // "^()" is taken whole and writes nothing, while a "^" before a space stays text.
    if (end == begin)
        return begin == 2 ? 3 : 0;
    WorkText content(*this, WorkKind::Span);
    parseSpans(content.text, data.substr(begin, end - begin));
    if (!content.text.empty()) {
        out += "<sup>";
        out += content.text;
        out += "</sup>";
    }
    // The bracketed form also steps over the ")": "^(ab)c" takes 5 bytes, "^ab c" takes 3.
    return begin == 2 ? end + 1 : end;
}

// Each byte value gets a table on its first search, so later searches in the same walk are one
// lookup. Text outside the walk's text is scanned directly.
const char* MarkdownRenderer::nextOf(char byte, const char* from, const char* end)
{
    // A search may start past the end, after an escape at the last byte.
    if (from >= end)
        return end;
    const char* base = m_walkText.data();
    const size_t size = m_walkText.size();
    if (from < base || end > base + size)
        return std::find(from, end, byte);
    std::vector<uint32_t>& places = m_nextPlaces[static_cast<unsigned char>(byte)];
    if (places.empty()) {
        // The extra entry stands for not found, and also keeps a built table from being empty.
        // Filled from the back, the table of ")" for "a)b)" is 1, 1, 3, 3, 4.
        places.resize(size + 1);
        places[size] = static_cast<uint32_t>(size);
        for (size_t at = size; at-- > 0;)
            places[at] = base[at] == byte ? static_cast<uint32_t>(at) : places[at + 1];
    }
    const char* found = base + places[from - base];
    return found < end ? found : end;
}

const char* MarkdownRenderer::nextOfAny(std::string_view bytes, const char* from, const char* end)
{
    const char* found = end;
    // Each search ends at the nearest place found so far, so the result is the earliest of them,
    // or end when none occurs.
    for (char byte : bytes)
        found = nextOf(byte, from, found);
    return found;
}
