// The global properties of extensions.
#include "exec/extension/extensions.h"

#include "foundation/name.h"
#include "foundation/proper_list.h"
#include "lang/global_properties.h"
#include "lang/property_table.h"

namespace {

// One name to a line, newest first.
void getLoadedExtensions(ZKExecutionContext& context, ZKLines<ZKRef<ZKStringRef>>& names)
{
    // If the list cannot be made, the context already holds the failure and `names` gets no lines.
    ZKRef<ZKProperListRef> list;
    if (!ZKEngineGetLoadedExtensions(context, list.out()))
        return;
    for (ZKValueRef name : ZKProperListElements(list))
        names.push_back(ZKRetain(ZKNameGetString(ZKValueCast<ZKNameRef>(name))));
}

// The row has a getter and no setter, so scripts can read the property but not set it.
constexpr ZKPropertyEntry kRows[] = {readOnly<getLoadedExtensions>(ZKPropertyCode::LoadedExtensions)};

} // namespace

// Initialised at compile time, so it is ready before any static constructor runs.
constinit const ZKPropertyTable kZKExtensionProperties = {nullptr, kRows};
