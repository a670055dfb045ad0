// Whether the written entries and the engine's tables name the same words.
#pragma once

#include "entries.h"
#include "words.h"

#include <string>
#include <string_view>
#include <vector>

struct ZKReferenceCoverage {
    std::vector<std::string> missing; // Words of the tables that no entry describes, as "kind name".
    std::vector<std::string> faults;  // Entries that name no word, name one twice or have no example.
};

ZKReferenceCoverage ZKReferenceCoverageOf(const std::vector<ZKReferenceWord>& words, const ZKReferenceSource& source);
// The entry that describes the word, or null.
const ZKReferenceEntry* ZKReferenceEntryFor(const ZKReferenceWord& word, const ZKReferenceSource& source);
// The entry of a kind with the name, or, for an empty name, the introduction of the kind's section; null for none.
const ZKReferenceEntry* ZKReferenceEntryNamed(ZKReferenceKind kind, std::string_view name,
                                              const ZKReferenceSource& source);
