// Property tables, as those who look a property up see them.
#include "lang/property_entry.h"

#include "lang/execution_context.h"
#include "lang/property_index.h"

#include <deque>

namespace {

// A row of form Either answers with or without "effective", a Plain row only without it and an
// Effective row only with it. The key and the chunk type must match exactly, so a row for
// characters does not answer a request about the whole object.
bool answers(const ZKPropertyEntry& row, const ZKPropertyRequest& request)
{
    using Form = ZKPropertyEntry::Form;
    return row.keyed == request.keyed && row.chunkType == request.chunkType &&
           (row.form == Form::Either || (row.form == Form::Effective) == request.effective);
}

} // namespace

void ZKPropertyIndex::add(std::span<const ZKPropertyEntry> rows)
{
    for (const ZKPropertyEntry& row : rows) {
        const auto code = static_cast<size_t>(row.code);
        if (code >= m_rowsByCode.size())
            m_rowsByCode.resize(code + 1);
        // Only the address is kept, so the rows must outlive the index.
        m_rowsByCode[code].push_back(&row);
    }
}

const ZKPropertyEntry* ZKPropertyIndex::find(const ZKPropertyRequest& request) const
{
    const auto code = static_cast<size_t>(request.code);
    if (code >= m_rowsByCode.size())
        return nullptr;
    for (const ZKPropertyEntry* row : m_rowsByCode[code]) {
        if (answers(*row, request))
            return row;
    }
    return nullptr;
}

const ZKPropertyEntry* ZKPropertyTable::find(const ZKPropertyRequest& request) const
{
    if (!index) {
        // Tables keep bare pointers to these, and a deque does not move its elements when it grows
        // at the end, as a vector might.
        static std::deque<ZKPropertyIndex> indexes;
        ZKPropertyIndex& made = indexes.emplace_back();
        // A table's own rows go in before those of its parents, so they hide a parent's row for
        // the same request, even when they have no accessors, as with withheld().
        for (const ZKPropertyTable* table = this; table; table = table->parent)
            made.add(table->entries);
        index = &made;
    }
    return index->find(request);
}

bool ZKExecFetchProperty(ZKExecutionContext& context, const ZKPropertyEntry& row, const ZKPropertyTarget& target,
                         ZKExecValue& result)
{
    row.getter(context, target, result);
    return !context.hasFailed();
}

bool ZKExecStoreProperty(ZKExecutionContext& context, const ZKPropertyEntry& row, const ZKPropertyTarget& target,
                         const ZKExecValue& value)
{
    row.setter(context, target, value);
    return !context.hasFailed();
}
