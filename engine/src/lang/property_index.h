// The rows of several property tables, grouped by code so that a lookup sees only the few rows of its own property.
#pragma once

#include "lang/property_entry.h"

#include <vector>

class ZKPropertyIndex {
public:
    // Rows that are added earlier win.
    void add(std::span<const ZKPropertyEntry> rows);
    const ZKPropertyEntry* find(const ZKPropertyRequest& request) const;

private:
    std::vector<std::vector<const ZKPropertyEntry*>> m_rowsByCode;
};
