// Links and images, inline or by reference, and what starts with "<": automatic links in angle brackets, and raw
// HTML tags.
#include "externals/tolvMarkdown/markdown_renderer.h"

#include <functional>
#include <memory>

namespace {

using markdown_html::escapeHref;
using markdown_html::escapeText;

// A link's backslash escapes taken out.
std::string unescaped(std::string_view text)
{
    std::string plain;
    size_t at = 0;
    while (at < text.size()) {
        const size_t begin = at;
        while (at < text.size() && text[at] != '\\')
            ++at;
        // The byte after a backslash is kept whatever it is, so "a\_b" gives "a_b" and two
        // backslashes give one.
        plain += text.substr(begin, at - begin);
        // This ends the walk both at the end of the text and at a single backslash in last place,
        // which is dropped.
        if (at + 1 >= text.size())
            break;
        plain += text[at + 1];
        at += 2;
    }
    return plain;
}

// The label of a link that names its reference by its text: the text, with each line feed a space unless a space
// stands before it.
std::string labelOf(std::string_view data, size_t textEnd, bool hasLineFeed)
{
    // Here `data` starts with the "[" and `textEnd` is the index of its "]", so "[ab]" with 3
    // gives "ab".
    if (!hasLineFeed)
        return std::string(data.substr(1, textEnd - 1));
    std::string label;
    for (size_t at = 1; at < textEnd; ++at) {
        if (data[at] != '\n')
            label += data[at];
        else if (data[at - 1] != ' ')
            label += ' ';
    }
    return label;
}

enum class AutolinkKind : uint8_t { None, Normal, Email };

// An address in angle brackets: "-", ".", "_", letters and digits with one "@", up to ">".
size_t mailLength(std::string_view data)
{
    size_t ats = 0;
    for (size_t at = 0; at < data.size(); ++at) {
        const char c = data[at];
        if (MarkdownIsAlnum(c))
            continue;
        if (c == '@')
            ++ats;
        else if (c == '>')
            return ats == 1 ? at + 1 : 0;
        else if (c != '-' && c != '.' && c != '_')
            return 0;
    }
    return 0;
}

// The length of a tag or an automatic link in angle brackets at the start of `data`, 0 when there is none.
size_t tagLength(std::string_view data, AutolinkKind& kind, const std::function<size_t(size_t)>& nextGreaterThan)
{
    if (data.size() < 3 || data[0] != '<')
        return 0;
    size_t at = data[1] == '/' ? 2 : 1;
    if (!MarkdownIsAlnum(data[at]))
        return 0;
    kind = AutolinkKind::None;
    while (at < data.size() && (MarkdownIsAlnum(data[at]) || data[at] == '.' || data[at] == '+' || data[at] == '-'))
        ++at;
    if (at > 1 && MarkdownByteAt(data, at) == '@') {
        if (const size_t length = mailLength(data.substr(at))) {
            kind = AutolinkKind::Email;
            return at + length;
        }
    }
    // The name before the ":" must have at least two bytes: "<ab:c>" is taken as a link, while
    // "<a:b>" stops at 2 and goes on as a tag.
    if (at > 2 && MarkdownByteAt(data, at) == ':') {
        kind = AutolinkKind::Normal;
        ++at;
    }
    if (at >= data.size()) {
        kind = AutolinkKind::None;
    } else if (kind != AutolinkKind::None) {
        const size_t begin = at;
        while (at < data.size()) {
            const char c = data[at];
            // An escaped byte is stepped over, so an escaped ">" does not end the link. The step
            // may pass the end, which the size check after the loop catches.
            if (c == '\\')
                at += 2;
            else if (c == '>' || c == '\'' || c == '"' || c == ' ' || c == '\n')
                break;
            else
                ++at;
        }
        if (at >= data.size())
            return 0;
        if (at > begin && data[at] == '>')
            return at + 1;
        // A quote, white space or nothing at all after the ":" means that this is no link. It may
        // still be a tag, so the search goes on to the next ">", and a caller sees the kind None.
        kind = AutolinkKind::None;
    }
    at = nextGreaterThan(at);
    if (at >= data.size())
        return 0;
    return at + 1;
}

} // namespace

// Both the link and its text are escaped here, so callers pass the plain address. An empty link
// writes nothing.
void MarkdownWriteAutolink(std::string& out, std::string_view link, bool email)
{
    if (link.empty())
        return;
    out += "<a href=\"";
    if (email)
        out += "mailto:";
    escapeHref(out, link);
    out += "\">";
    // An address given as a "mailto:" link shows without it.
    escapeText(out, link.starts_with("mailto:") ? link.substr(7) : link);
    out += "</a>";
}

// Answers 0 when no ">" is found or nothing is left to link to, and writes nothing then. The kind
// that tagLength sets decides whether the bytes are copied as a tag or rewritten as a link.
size_t MarkdownRenderer::angleBracket(std::string& out, std::string_view text, size_t at)
{
    const std::string_view data = text.substr(at);
    AutolinkKind kind = AutolinkKind::None;
    // The search answers a pointer, made an offset into `data` here; a search that finds nothing
    // gives the size of `data`, which tagLength turns into 0.
    const size_t end = tagLength(data, kind, [&](size_t from) {
        return static_cast<size_t>(nextOf('>', data.data() + from, data.data() + data.size()) - data.data());
    });
    if (end <= 2)
        return 0;
    // A tag goes out byte for byte, with its brackets and without escaping.
    if (kind == AutolinkKind::None) {
        out += data.substr(0, end);
        return end;
    }
    WorkText link(*this, WorkKind::Span);
    // Only the bytes between the brackets are the address: for a length of 10 that is 8 bytes from
    // index 1.
    link.text = unescaped(data.substr(1, end - 2));
    if (link.text.empty())
        return 0;
    MarkdownWriteAutolink(out, link.text, kind == AutolinkKind::Email);
    return end;
}

size_t MarkdownRenderer::linkTextEnd(std::string_view data, bool& hasLineFeed)
{
    const size_t close = matchingBracket(data);
    // The flag is written only when the bracket closes, so the caller must give it a value first.
    if (close < data.size())
        hasLineFeed = nextOf('\n', data.data() + 1, data.data() + close) < data.data() + close;
    return close;
}

// The "]" that closes the "[" at the start of `data`, or the size of `data`. One walk notes the closing bracket of
// every "[" that it passes, so that a text of many brackets is walked once, not once for each.
size_t MarkdownRenderer::matchingBracket(std::string_view data)
{
    const char* base = data.data();
    const char* end = base + data.size();
    // A place is known by its address and the end of its text, since the same bracket may close in
    // a longer text and not in a shorter one. The addresses are all that ties an answer to its
    // bytes, so it holds only while those bytes stay unchanged in place.
    const auto keyOf = [&](const char* at) { return PlaceKey{at, end, '[', kBracketSearch}; };
    if (const auto known = m_places.find(keyOf(base)); known != m_places.end())
        return known->second;
    // The brackets still open, the first at the bottom.
    std::vector<const char*> open = {base};
    const char* at = base + 1;
    while (!open.empty()) {
        at = nextOfAny("[]", at, end);
        if (at >= end)
            break;
        // An escaped bracket counts for nothing.
        if (at[-1] == '\\') {
            ++at;
            continue;
        }
        if (*at == '[') {
            const auto known = m_places.find(keyOf(at));
            if (known == m_places.end()) {
                open.push_back(at++);
                continue;
            }
            // An inner bracket remembered as unclosed answers the distance to the end. It has used
            // up every closing bracket that follows, so the outer ones cannot close either.
            if (at + known->second >= end)
                break;
            at += known->second + 1;
            continue;
        }
        // Each answer is an offset from its own "[". For "[a[b]c]" the inner one at 2 gets 2 and
        // the outer one at 0 gets 6, and a later call for the inner one is answered without a
        // walk.
        m_places.emplace(keyOf(open.back()), static_cast<size_t>(at - open.back()));
        open.pop_back();
        ++at;
    }
    // What is still open closes nowhere.
    for (const char* unclosed : open)
        m_places.emplace(keyOf(unclosed), static_cast<size_t>(end - unclosed));
    return m_places.find(keyOf(base))->second;
}

// For "(/u "t")" with `at` 0, the link is 1 to 3, the title 5 to 6 and the end 8, one past the
// ")". The offsets leave out the quotes, and equal offsets mean an empty part.
bool MarkdownRenderer::inlineTarget(std::string_view data, size_t at, InlineTarget& target)
{
    const char* base = data.data();
    const char* end = base + data.size();
    const size_t size = data.size();
    ++at;
    while (at < size && MarkdownIsSpace(data[at]))
        ++at;
    target.linkBegin = at;
    while (true) {
        at = static_cast<size_t>(nextOfAny("\\)'\"", base + at, end) - base);
        if (at >= size)
            return false;
        // A quote starts a title only after white space; elsewhere it belongs to the link, as in
        // "(it's)".
        if (data[at] == '\\')
            at += 2;
        else if (data[at] == ')' || (at >= 1 && MarkdownIsSpace(data[at - 1])))
            break;
        else
            ++at;
    }
    target.linkEnd = at;
    if (data[at] == '\'' || data[at] == '"') {
        const char quote = data[at];
        const char stops[] = {'\\', quote, ')'};
        bool inTitle = true;
        target.titleBegin = ++at;
        while (true) {
            at = static_cast<size_t>(nextOfAny(std::string_view(stops, sizeof stops), base + at, end) - base);
            if (at >= size)
                return false;
            if (data[at] == '\\') {
                at += 2;
            } else if (data[at] == quote) {
                inTitle = false;
                ++at;
            } else if (!inTitle) {
                // A ")" inside the quotes is part of the title. Only one that comes after a second
                // quote closes the target.
                break;
            } else {
                ++at;
            }
        }
        target.titleEnd = at - 1;
        while (target.titleEnd > target.titleBegin && MarkdownIsSpace(data[target.titleEnd]))
            --target.titleEnd;
        // The last byte before the ")" that is not white space must be a quote, or there is no
        // title and all of it is the link: "(/u "t" x)" links to "/u "t" x".
        if (data[target.titleEnd] != '\'' && data[target.titleEnd] != '"') {
            target.titleBegin = target.titleEnd = 0;
            target.linkEnd = at;
        }
    }
    while (target.linkEnd > target.linkBegin && MarkdownIsSpace(data[target.linkEnd - 1]))
        --target.linkEnd;
    // The angle brackets around a link are taken off one by one, after the white space, so that
    // they stand at its very ends. What is left may be empty, which the caller checks by comparing
    // the offsets.
    if (data[target.linkBegin] == '<')
        ++target.linkBegin;
    if (data[target.linkEnd - 1] == '>')
        --target.linkEnd;
    target.end = at + 1;
    return true;
}

namespace {

// The content is already rendered and goes in as it is, while link and title are plain and are
// escaped here. A null or empty link still writes the element, with an empty href.
void writeLink(std::string& out, const std::string* link, std::string_view title, std::string_view content)
{
    out += "<a href=\"";
    if (link && !link->empty())
        escapeHref(out, *link);
    if (!title.empty()) {
        out += "\" title=\"";
        escapeText(out, title);
    }
    out += "\">";
    out += content;
    out += "</a>";
}

// Unlike the content of a link, `alt` is the unparsed text between the brackets, so it is escaped
// here.
void writeImage(std::string& out, const std::string& link, std::string_view title, std::string_view alt)
{
    out += "<img src=\"";
    escapeHref(out, link);
    out += "\" alt=\"";
    escapeText(out, alt);
    if (!title.empty()) {
        out += "\" title=\"";
        escapeText(out, title);
    }
    out += "\"/>";
}

} // namespace

// Answers the bytes taken from the "[" at `at`: 6 for "[a](b)". With 0 the bracket starts no link.
size_t MarkdownRenderer::link(std::string& out, std::string_view text, size_t at)
{
    const std::string_view data = text.substr(at);
    const bool isImage = at > 0 && text[at - 1] == '!';
    // Every text made here goes when the link is done.
    std::vector<std::unique_ptr<WorkText>> texts;
    const auto newText = [&]() -> std::string& {
        // The texts are held by pointer because a WorkText cannot be copied or moved, and because
        // `linkText` and `title` look into their strings, which must stay in place while the
        // vector grows.
        texts.push_back(std::make_unique<WorkText>(*this, WorkKind::Span));
        return texts.back()->text;
    };
    bool hasLineFeed = false;
    const size_t textEnd = linkTextEnd(data, hasLineFeed);
    if (textEnd >= data.size())
        return 0;
    // White space may stand between the text and its "(" or "[".
    size_t i = textEnd + 1;
    while (i < data.size() && MarkdownIsSpace(data[i]))
        ++i;
    std::string_view linkText;
    std::string_view title;
    bool hasLink = false;
    if (i < data.size() && data[i] == '(') {
        InlineTarget target;
        if (!inlineTarget(data, i, target))
            return 0;
        if (target.linkEnd > target.linkBegin) {
            std::string& kept = newText();
            kept = data.substr(target.linkBegin, target.linkEnd - target.linkBegin);
            linkText = kept;
            hasLink = true;
        }
        if (target.titleEnd > target.titleBegin) {
            std::string& kept = newText();
            kept = data.substr(target.titleBegin, target.titleEnd - target.titleBegin);
            title = kept;
        }
        i = target.end;
    } else {
        std::string label;
        if (i < data.size() && data[i] == '[') {
            const size_t labelBegin = ++i;
            while (i < data.size() && data[i] != ']')
                ++i;
            if (i >= data.size())
                return 0;
            if (labelBegin == i) {
                // This text stays empty. It is made only to count towards the nesting limit while
                // the link's own text is parsed below.
                if (hasLineFeed)
                    newText();
                label = labelOf(data, textEnd, hasLineFeed);
            } else {
                label = data.substr(labelBegin, i - labelBegin);
            }
            ++i;
        } else {
            // A shortcut: the text is the label, and what follows the "]" is not taken.
            if (hasLineFeed)
                newText();
            label = labelOf(data, textEnd, hasLineFeed);
            i = textEnd + 1;
        }
        // An unknown label makes the whole link plain text, so ordinary words in brackets stay as
        // they were written.
        const MarkdownReference* reference = findReference(label);
        if (!reference)
            return 0;
        // These views look into the reference itself, so it must stay in place until the link is
        // written.
        linkText = reference->link;
        hasLink = true;
        title = reference->hasTitle ? std::string_view(reference->title) : std::string_view();
    }
    std::string content;
    if (textEnd > 1) {
        std::string& kept = newText();
        if (isImage) {
            kept = data.substr(1, textEnd - 1);
        } else {
            // No automatic links inside the text of a link.
            m_inLinkBody = true;
            parseSpans(kept, data.substr(1, textEnd - 1));
            m_inLinkBody = false;
        }
        content = kept;
    }
    std::string target;
    if (hasLink) {
        // Another text that only counts. The unescaped target is a string of its own, so the
        // reference keeps its backslashes for the next link that uses it.
        newText();
        target = unescaped(linkText);
    }
    if (isImage) {
        // The "!" already written goes, even when the image then has no link and stays text.
        if (!out.empty() && out.back() == '!')
            out.pop_back();
        if (!hasLink || target.empty())
            return 0;
        writeImage(out, target, title, content);
    } else {
        writeLink(out, hasLink ? &target : nullptr, title, content);
    }
    return i;
}
