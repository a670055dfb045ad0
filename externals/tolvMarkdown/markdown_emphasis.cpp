// Emphasis: one symbol for em, two for strong (or del, with tildes), three for both. An emphasis closes at the first
// place after it where its symbols follow something other than white space, past code spans and links.
#include "externals/tolvMarkdown/markdown_renderer.h"

namespace {

void writeAround(std::string& out, std::string_view open, std::string_view content, std::string_view close)
{
    out += open;
    out += content;
    out += close;
}

} // namespace

size_t MarkdownRenderer::emphasis(std::string& out, std::string_view text, size_t at)
{
    const char symbol = text[at];
    const size_t size = text.size() - at;
    size_t taken = 0;
    if (size > 2 && text[at + 1] != symbol) {
        if (symbol == '~' || MarkdownIsSpace(text[at + 1]) || (taken = emphasis1(out, text, at + 1, symbol)) == 0)
            return 0;
        return taken + 1;
    }
    if (size > 3 && text[at + 1] == symbol && text[at + 2] != symbol) {
        if (MarkdownIsSpace(text[at + 2]) || (taken = emphasis2(out, text, at + 2, symbol)) == 0)
            return 0;
        return taken + 2;
    }
    if (size > 4 && text[at + 1] == symbol && text[at + 2] == symbol && text[at + 3] != symbol) {
        if (symbol == '~' || MarkdownIsSpace(text[at + 3]) || (taken = emphasis3(out, text, at + 3, symbol)) == 0)
            return 0;
        return taken + 3;
    }
    return 0;
}

bool MarkdownRenderer::closesAt(std::string_view text, size_t at, char symbol, Closing kind) const
{
    if (text[at] != symbol || MarkdownIsSpace(text[at - 1]))
        return false;
    switch (kind) {
    case Closing::Single:
        // Without emphasis inside words, a symbol closes only before white space or punctuation.
        return !has(kMarkdownNoIntraEmphasis) || at + 1 >= text.size() || MarkdownIsSpace(text[at + 1]) ||
               MarkdownIsPunct(text[at + 1]);
    case Closing::Double:
        return at + 1 < text.size() && text[at + 1] == symbol;
    case Closing::Triple:
        return true;
    }
    return false;
}

size_t MarkdownRenderer::closingCandidate(std::string_view text, size_t first, char symbol, Closing kind)
{
    const auto keyOf = [&](size_t at) {
        return PlaceKey{text.data() + at, text.data() + text.size(), symbol, static_cast<uint8_t>(kind)};
    };
    // The candidates walked, which all lead to the same answer.
    std::vector<size_t> walked;
    size_t at = first;
    size_t found = 0;
    while (true) {
        if (const auto known = m_places.find(keyOf(at)); known != m_places.end()) {
            found = known->second;
            break;
        }
        walked.push_back(at);
        if (closesAt(text, at, symbol, kind)) {
            found = at;
            break;
        }
        const size_t from = kind == Closing::Double ? at + 1 : at;
        const size_t next = from < text.size() ? emphasisCandidate(text, from, symbol) : 0;
        if (!next)
            break;
        at = from + next;
    }
    for (size_t place : walked)
        m_places.emplace(keyOf(place), found);
    return found;
}

// The content starts at `begin`; answers the bytes from there through the closing symbol.
size_t MarkdownRenderer::emphasis1(std::string& out, std::string_view text, size_t begin, char symbol)
{
    const std::string_view data = text.substr(begin);
    // Coming from a triple symbol, the first of two is skipped.
    const size_t from = begin + (data.size() > 1 && data[0] == symbol && data[1] == symbol ? 1 : 0);
    if (from >= text.size())
        return 0;
    const size_t next = emphasisCandidate(text, from, symbol);
    const size_t close = next ? closingCandidate(text, from + next, symbol, Closing::Single) : 0;
    if (!close)
        return 0;
    WorkText content(*this, WorkKind::Span);
    parseSpans(content.text, text.substr(begin, close - begin));
    if (content.text.empty())
        return 0;
    writeAround(out, "<em>", content.text, "</em>");
    return close - begin + 1;
}

size_t MarkdownRenderer::emphasis2(std::string& out, std::string_view text, size_t begin, char symbol)
{
    const size_t next = begin < text.size() ? emphasisCandidate(text, begin, symbol) : 0;
    const size_t close = next ? closingCandidate(text, begin + next, symbol, Closing::Double) : 0;
    if (!close)
        return 0;
    WorkText content(*this, WorkKind::Span);
    parseSpans(content.text, text.substr(begin, close - begin));
    if (content.text.empty())
        return 0;
    if (symbol == '~')
        writeAround(out, "<del>", content.text, "</del>");
    else
        writeAround(out, "<strong>", content.text, "</strong>");
    return close - begin + 2;
}

// Three symbols open; a run of one or two closing them hands over to the emphasis of the other count, which then
// starts at the symbols that remain open.
size_t MarkdownRenderer::emphasis3(std::string& out, std::string_view text, size_t begin, char symbol)
{
    const size_t next = begin < text.size() ? emphasisCandidate(text, begin, symbol) : 0;
    const size_t close = next ? closingCandidate(text, begin + next, symbol, Closing::Triple) : 0;
    if (!close)
        return 0;
    if (close + 2 < text.size() && text[close + 1] == symbol && text[close + 2] == symbol) {
        WorkText content(*this, WorkKind::Span);
        parseSpans(content.text, text.substr(begin, close - begin));
        if (content.text.empty())
            return 0;
        writeAround(out, "<strong><em>", content.text, "</em></strong>");
        return close - begin + 3;
    }
    if (close + 1 < text.size() && text[close + 1] == symbol) {
        const size_t taken = emphasis1(out, text, begin - 2, symbol);
        return taken ? taken - 2 : 0;
    }
    const size_t taken = emphasis2(out, text, begin - 1, symbol);
    return taken ? taken - 1 : 0;
}

size_t MarkdownRenderer::emphasisCandidate(std::string_view text, size_t from, char symbol)
{
    const PlaceKey key{text.data() + from, text.data() + text.size(), symbol, kCandidateSearch};
    const auto known = m_places.find(key);
    if (known != m_places.end())
        return known->second;
    const size_t found = findEmphasisCandidate(text.substr(from), symbol);
    m_places.emplace(key, found);
    return found;
}

// From index 1 of `data`: the next symbol, skipping what code spans and links hold. A span or link that does not
// close ends the search at the first symbol inside it.
size_t MarkdownRenderer::findEmphasisCandidate(std::string_view data, char symbol)
{
    const char* base = data.data();
    const char* end = base + data.size();
    const size_t size = data.size();
    // The first symbol in [from, to), or 0.
    const auto firstSymbolIn = [&](size_t from, size_t to) -> size_t {
        const size_t at = static_cast<size_t>(nextOf(symbol, base + from, base + to) - base);
        return at < to ? at : 0;
    };
    const char stops[] = {symbol, '`', '['};
    size_t at = 1;
    while (at < size) {
        at = static_cast<size_t>(nextOfAny(std::string_view(stops, sizeof stops), base + at, end) - base);
        if (at == size)
            return 0;
        if (data[at] == symbol)
            return at;
        // An escaped "`" or "[" starts nothing.
        if (data[at - 1] == '\\') {
            ++at;
            continue;
        }
        if (data[at] == '`') {
            size_t ticks = 0;
            while (at < size && data[at] == '`') {
                ++at;
                ++ticks;
            }
            if (at >= size)
                return 0;
            // The closing run: the first place where that many backticks in a row end.
            const size_t open = at;
            size_t matched = 0;
            while (at < size && matched < ticks) {
                if (data[at] != '`') {
                    matched = 0;
                    at = static_cast<size_t>(nextOf('`', base + at, end) - base);
                    continue;
                }
                ++matched;
                ++at;
            }
            if (at >= size)
                return firstSymbolIn(open, size);
        } else {
            const size_t open = ++at;
            at = static_cast<size_t>(nextOf(']', base + at, end) - base);
            size_t firstSymbol = firstSymbolIn(open, at);
            ++at;
            while (at < size && (data[at] == ' ' || data[at] == '\n'))
                ++at;
            if (at >= size)
                return firstSymbol;
            char close = 0;
            if (data[at] == '[')
                close = ']';
            else if (data[at] == '(')
                close = ')';
            else if (firstSymbol)
                return firstSymbol;
            else
                continue;
            const size_t inside = ++at;
            at = static_cast<size_t>(nextOf(close, base + at, end) - base);
            if (!firstSymbol)
                firstSymbol = firstSymbolIn(inside, at);
            if (at >= size)
                return firstSymbol;
            ++at;
        }
    }
    return 0;
}
