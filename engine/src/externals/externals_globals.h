// The process-wide state of the externals.
#pragma once

#include "externals/external_handler_list.h"
#include "externals/interface/external.h"
#include "support/global.h"

#include <memory>

class ZKLoadedExternal;

struct ZKExternalsGlobals {
    // Every library loaded, newest first; deleted only at shutdown.
    ZKLoadedExternal* loaded = nullptr;
    // The handle of the calling handler's "it" while a new-style handler runs, else null.
    ZKVariableRef it = nullptr;
    // The handle of the engine's result, made on first use and kept until the externals go.
    ZKVariableRef result = nullptr;
    // The last delimiter that context_query gave as text, which lives until the next such query.
    ZKVariableRef delimiter = nullptr;
    // The externals loaded for the whole engine rather than for one stack.
    std::unique_ptr<ZKExternalHandlerList> engine;
};
ZK_GLOBAL ZKExternalsGlobals gZKExternals;

// The engine interface table handed to new-style externals.
extern const ZKExternalInterface kZKExternalInterface;

// At shutdown, once every stack has gone and the cross-thread queue is closed: the engine's externals let go, and the
// libraries' objects are deleted. The libraries stay loaded.
void ZKExternalsFinalize();
