// A library of commands and functions that a stack names in its "externals" property.
#include "externals/loaded_external.h"

#include "externals/external_handler_list.h"
#include "externals/external_v0.h"
#include "externals/external_v1.h"
#include "externals/external_variables.h"
#include "externals/externals_globals.h"

#include <utility>

ZKLoadedExternal* ZKLoadedExternal::create(ZKModuleRef module)
{
    // The new-style symbol is looked up first, so a library that exports both counts as new-style.
    if (ZKModuleResolveSymbol(module, kZKExternalDescribeName))
        return new ZKLoadedExternalV1(module);
    if (ZKModuleResolveSymbol(module, kZKXtableGetName))
        return new ZKLoadedExternalV0(module);
    return nullptr;
}

ZKLoadedExternal* ZKLoadedExternal::load(ZKStringRef path, Failure* failure)
{
    Failure ignored;
    Failure& why = failure ? *failure : ignored;
    const ZKModuleRef module = ZKModuleLoadWithPath(path);
    if (!module)
        return why = Failure::NotLoaded, nullptr;

    // Libraries are matched by module handle, not by path, so two paths that give the same handle
    // share one object and one count.
    ZKLoadedExternal* external = gZKExternals.loaded;
    while (external && external->m_module != module)
        external = external->m_next;
    if (!external) {
        external = create(module);
        if (!external)
            return why = Failure::NotAnExternal, nullptr;
        external->m_next = gZKExternals.loaded;
        gZKExternals.loaded = external;
        // The object is already at the head of the list while it prepares, so a failure takes it
        // off by setting the head back to its m_next.
        if (!external->prepare()) {
            // Tried again from the start at the next load.
            gZKExternals.loaded = external->m_next;
            delete external;
            return why = Failure::NotAnExternal, nullptr;
        }
    }
    // The count goes up only after a successful start. A failed one leaves it at 0 with the object
    // still listed, so the next load skips prepare() and tries initialize() again.
    if (external->m_references == 0 && !external->initialize())
        return why = Failure::StartFailed, nullptr;
    ++external->m_references;
    return external;
}

void ZKLoadedExternal::release(ZKLoadedExternal* external)
{
    if (external && --external->m_references == 0)
        external->finalize();
}

void ZKLoadedExternal::deleteAll()
{
    while (ZKLoadedExternal* external = gZKExternals.loaded) {
        gZKExternals.loaded = external->m_next;
        delete external;
    }
}

void ZKExternalsFinalize()
{
    // The engine's list goes first, because letting go of its externals may finalise them, which
    // needs the objects that deleteAll() destroys at the end.
    gZKExternals.engine.reset();
    if (ZKVariableRef result = std::exchange(gZKExternals.result, nullptr)) {
        ZKExternalReferenceHandleDetach(result);
        result->release();
    }
    if (ZKVariableRef delimiter = std::exchange(gZKExternals.delimiter, nullptr))
        delimiter->release();
    ZKLoadedExternal::deleteAll();
}
