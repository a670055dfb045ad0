/*
 * Counts nested locks on script access, which is allowed only at zero; a surplus release changes
 * nothing.
 */
#include "modules/engine/script_access.h"

#include "support/global.h"

#include <cstdint>

namespace {

ZK_GLOBAL uint32_t gLocks = 0;

} // namespace

void ZKEngineDisallowScriptAccess()
{
    ++gLocks;
}

void ZKEngineAllowScriptAccess()
{
    if (gLocks != 0)
        --gLocks;
}

bool ZKEngineScriptAccessAllowed()
{
    return gLocks == 0;
}
