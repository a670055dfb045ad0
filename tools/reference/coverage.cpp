// Whether the written entries and the engine's tables name the same words.
#include "coverage.h"

#include "error_texts.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

using Key = std::pair<ZKReferenceKind, std::string>;

constexpr std::string_view kErrors = "Errors:";

// The entry's paragraph that begins "Errors:", joined into one line; empty when it has none.
std::string errorParagraph(const ZKReferenceEntry& entry)
{
    std::string paragraph;
    for (const std::string& line : entry.text) {
        if (line.starts_with(kErrors))
            paragraph = line;
        else if (!paragraph.empty() && !line.empty())
            paragraph += " " + line;
        else if (!paragraph.empty())
            break;
    }
    return paragraph;
}

// The quoted texts of the entry's paragraph of errors that read as error messages but are none of the engine's.
std::vector<std::string> unknownErrors(const ZKReferenceEntry& entry)
{
    const std::string paragraph = errorParagraph(entry);
    std::vector<std::string> unknown;
    for (size_t open = paragraph.find('"'); open != std::string::npos; open = paragraph.find('"', open + 1)) {
        const size_t close = paragraph.find('"', open + 1);
        if (close == std::string::npos)
            break;
        const std::string_view quoted = std::string_view(paragraph).substr(open + 1, close - open - 1);
        if (ZKReferenceLooksLikeErrorMessage(quoted) && !ZKReferenceIsErrorMessage(quoted))
            unknown.emplace_back(quoted);
        open = close;
    }
    return unknown;
}

std::string described(ZKReferenceKind kind, const std::string& name)
{
    return std::string(ZKReferenceKindName(kind)) + " " + name;
}

} // namespace

const ZKReferenceEntry* ZKReferenceEntryFor(const ZKReferenceWord& word, const ZKReferenceSource& source)
{
    return ZKReferenceEntryNamed(word.kind, word.name, source);
}

const ZKReferenceEntry* ZKReferenceEntryNamed(ZKReferenceKind kind, std::string_view name,
                                              const ZKReferenceSource& source)
{
    const auto found = std::ranges::find_if(
        source.entries, [&](const ZKReferenceEntry& entry) { return entry.kind == kind && entry.name == name; });
    return found == source.entries.end() ? nullptr : &*found;
}

ZKReferenceCoverage ZKReferenceCoverageOf(const std::vector<ZKReferenceWord>& words, const ZKReferenceSource& source)
{
    ZKReferenceCoverage coverage;
    coverage.faults = source.problems;
    std::set<Key> known;
    for (const ZKReferenceWord& word : words)
        known.insert({word.kind, word.name});
    std::set<Key> written;
    for (const ZKReferenceEntry& entry : source.entries) {
        const Key key{entry.kind, entry.name};
        const std::string what = entry.where + ": " + described(entry.kind, entry.name);
        if (entry.isIntroduction()) {
            if (!written.insert(key).second)
                coverage.faults.push_back(entry.where + ": the introduction of the " +
                                          std::string(ZKReferenceKindTitle(entry.kind)) + " is written twice");
            continue;
        }
        if (!known.contains(key))
            coverage.faults.push_back(what + " is no word of the engine's tables");
        if (!written.insert(key).second)
            coverage.faults.push_back(what + " has an entry already");
        if (!entry.example.present)
            coverage.faults.push_back(what + " has no example");
        for (const std::string& error : unknownErrors(entry))
            coverage.faults.push_back(what + " quotes \"" + error + "\", which is no error of the engine");
    }
    for (const ZKReferenceWord& word : words) {
        if (!written.contains({word.kind, word.name}))
            coverage.missing.push_back(described(word.kind, word.name));
    }
    return coverage;
}
