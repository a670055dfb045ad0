// The properties that need no object.
#include "lang/global_properties.h"

#include "lang/execution_context.h"
#include "lang/mode_property_tables.h"
#include "lang/property_index.h"
#include "support/exec_errors.h"

namespace {

// Finds the row that describes a global property and reads or sets the property through it.
// fetch() and store() turn the key into a target, ask find() for the row with the same code, form
// and keyedness, and fail the context unless that row has the accessor they need. find() asks an
// index built from the tables below and their parents first, and the development-mode rows only
// after that, so an indexed row wins over a mode row for the same request.
constexpr const ZKPropertyTable* kAreas[] = {
    &kZKDateTimeProperties,   &kZKDebuggingProperties, &kZKDialogProperties,     &kZKEngineProperties,
    &kZKExtensionProperties,  &kZKFilesProperties,     &kZKInterfaceProperties,  &kZKPaintToolProperties,
    &kZKLegacyProperties,     &kZKMathProperties,      &kZKMultimediaProperties, &kZKNetworkProperties,
    &kZKPasteboardProperties, &kZKPrintingProperties,  &kZKSecurityProperties,   &kZKServerProperties,
    &kZKTextProperties,
};

ZKPropertyIndex makeIndex()
{
    ZKPropertyIndex index;
    // A table that is neither listed in kAreas nor a parent of a listed one never gets into the
    // index.
    for (const ZKPropertyTable* table : kAreas) {
        for (; table; table = table->parent)
            index.add(table->entries);
    }
    return index;
}

// A development-mode row answers only the form it was written for: one without an effective twin is not read or set
// through "the effective".
const ZKPropertyEntry* findModeRow(const ZKPropertyRequest& request)
{
    for (const ZKPropertyEntry& row : kZKModeGlobalProperties.entries) {
        const bool isEffective = row.form == ZKPropertyEntry::Form::Effective;
        if (row.code == request.code && row.keyed == request.keyed && row.chunkType == request.chunkType &&
            isEffective == request.effective)
            return &row;
    }
    return nullptr;
}

ZKPropertyTarget targetFor(ZKNameRef key)
{
    // Null and empty keys both become null here, because the callers take a non-null key to mean
    // the keyed form: an empty key must look up the plain row.
    return {.key = key && !ZKNameIsEmpty(key) ? key : nullptr};
}

} // namespace

const ZKPropertyEntry* ZKGlobalPropertyTable::find(const ZKPropertyRequest& request)
{
    // Built on the first lookup and shared by all later ones.
    static const ZKPropertyIndex index = makeIndex();
    if (const ZKPropertyEntry* row = index.find(request))
        return row;
    return findModeRow(request);
}

std::span<const ZKPropertyTable* const> ZKGlobalPropertyTable::areas()
{
    return kAreas;
}

bool ZKGlobalPropertyTable::fetch(ZKExecutionContext& context, ZKPropertyCode code, bool effective, ZKNameRef key,
                                  ZKExecValue& result)
{
    const ZKPropertyTarget target = targetFor(key);
    const ZKPropertyEntry* row = find({code, effective, target.key != nullptr});
    if (!row || !row->getter)
        return context.fail(ZKExecError::ObjectDoesNotHaveThisProperty);
    return ZKExecFetchProperty(context, *row, target, result);
}

bool ZKGlobalPropertyTable::store(ZKExecutionContext& context, ZKPropertyCode code, bool effective, ZKNameRef key,
                                  const ZKExecValue& value)
{
    const ZKPropertyTarget target = targetFor(key);
    const ZKPropertyEntry* row = find({code, effective, target.key != nullptr});
    // A global property that cannot be set fails as one that does not exist does.
    if (!row || !row->setter)
        return context.fail(ZKExecError::ObjectNoObjectToSetProperty);
    return ZKExecStoreProperty(context, *row, target, value);
}
