// The process's environment, made into globals that scripts can read.
#pragma once

#include "foundation/base.h"

#include <span>

// Records the "name=value" entries, of which the first of each name counts. Each name that a script can spell becomes
// the global "$name", and ZKNOFILES may switch secure mode on.
bool ZKEnvironmentImport(std::span<const ZKStringRef> entries);
