// The reference of the language as one Markdown text: each word of the engine's tables, with its entry.
#include "document.h"

#include "coverage.h"
#include "markdown_pieces.h"

#include <algorithm>

namespace {

constexpr const char* kIntroduction =
    "# Reference\n\n"
    "Every command, function, operator, chunk, constant, property and message of the language, each with its syntax, "
    "what it does, its result and errors, and an example that the tests run. In a syntax line, `<value>` stands "
    "for what you write there, `[…]` is optional and `a | b` is one or the other. A line of an example that "
    "begins with `-->` is a comment that shows what the message box holds once the example has run.\n\n"
    "This file is written by `tools/reference`, which merges the entries of `docs/reference/` with the engine's "
    "own tables of words and properties: edit those, then run `ninja -C build/dev reference`. A test fails while "
    "the two differ.\n\n";

std::string anchorOf(const ZKReferenceWord& word)
{
    std::string anchor(ZKReferenceKindName(word.kind));
    anchor += '-';
    for (unsigned char each : word.name)
        anchor += std::isalnum(each) ? static_cast<char>(std::tolower(each)) : '-';
    return anchor;
}

// Operators such as "(" and "<=" have no letters: they are told apart by their place in the list.
std::string uniqueAnchor(const ZKReferenceWord& word, size_t index)
{
    std::string anchor = anchorOf(word);
    if (std::ranges::none_of(word.name, [](unsigned char each) { return std::isalnum(each); }))
        anchor += std::to_string(index);
    return anchor;
}

std::string contents(const std::vector<ZKReferenceWord>& words)
{
    std::string text;
    for (ZKReferenceKind kind : ZKReferenceKinds()) {
        const auto count = std::ranges::count(words, kind, &ZKReferenceWord::kind);
        const std::string title(ZKReferenceKindTitle(kind));
        std::string anchor = title;
        std::ranges::transform(anchor, anchor.begin(), [](unsigned char each) { return std::tolower(each); });
        text += "- [" + title + "](#" + anchor + "): " + std::to_string(count) + "\n";
    }
    return text;
}

std::string codeBlock(const ZKReferenceExample& example)
{
    std::string text = "```\n";
    for (const std::string& line : example.lines)
        text += line + "\n";
    for (const std::string& line : example.expected)
        text += "--> " + line + "\n";
    return text + "```\n";
}

std::string entryText(const ZKReferenceWord& word, const ZKReferenceEntry* entry, const std::string& anchor)
{
    std::string text = "\n<a id=\"" + anchor + "\"></a>\n\n### " + ZKMarkdownCode(word.name) + "\n\n";
    for (const std::string& fact : word.facts)
        text += fact + (&fact == &word.facts.back() ? "\n\n" : " ");
    if (!entry)
        return text + "No entry yet.\n";
    for (const std::string& line : entry->text)
        text += line + "\n";
    if (entry->example.present)
        text += "\n" + codeBlock(entry->example);
    return text;
}

std::string introduction(ZKReferenceKind kind, const ZKReferenceSource& source)
{
    const ZKReferenceEntry* entry = ZKReferenceEntryNamed(kind, {}, source);
    std::string text;
    for (const std::string& line : entry ? entry->text : std::vector<std::string>{})
        text += line + "\n";
    return text.empty() ? text : text + "\n";
}

std::string section(ZKReferenceKind kind, const std::vector<ZKReferenceWord>& words, const ZKReferenceSource& source)
{
    std::string index;
    std::string entries;
    size_t position = 0;
    for (const ZKReferenceWord& word : words) {
        if (word.kind != kind)
            continue;
        const std::string anchor = uniqueAnchor(word, ++position);
        index += (index.empty() ? "" : " · ") + std::string("[") + ZKMarkdownCode(word.name) + "](#" + anchor + ")";
        entries += entryText(word, ZKReferenceEntryFor(word, source), anchor);
    }
    return "\n## " + std::string(ZKReferenceKindTitle(kind)) + "\n\n" + introduction(kind, source) + index + "\n" +
           entries;
}

} // namespace

std::string ZKReferenceDocument(const std::vector<ZKReferenceWord>& words, const ZKReferenceSource& source)
{
    std::string text = kIntroduction + contents(words);
    for (ZKReferenceKind kind : ZKReferenceKinds())
        text += section(kind, words, source);
    return text;
}
