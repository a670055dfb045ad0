#include "coverage.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

using Key = std::pair<ZKReferenceKind, std::string>;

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
    }
    for (const ZKReferenceWord& word : words) {
        if (!written.contains({word.kind, word.name}))
            coverage.missing.push_back(described(word.kind, word.name));
    }
    return coverage;
}
