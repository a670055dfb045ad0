// The script-access lock: while the widget bridge runs the handlers that draw, create, load, save or read properties,
// builder code may not reach the scripts and objects of the stack world.
#include "modules/engine/script_access_lock.h"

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
