// The script-access lock: while the widget bridge runs the handlers that draw, create, load, save or read
// properties, builder code may not reach the scripts and objects of the stack world.
#pragma once

#include "foundation/base.h"

ZK_EXPORT void ZKEngineDisallowScriptAccess();
ZK_EXPORT void ZKEngineAllowScriptAccess();
ZK_EXPORT bool ZKEngineScriptAccessAllowed();

class ZKScopedScriptAccessLock {
public:
    ZKScopedScriptAccessLock() { ZKEngineDisallowScriptAccess(); }
    ~ZKScopedScriptAccessLock() { ZKEngineAllowScriptAccess(); }
    ZKScopedScriptAccessLock(const ZKScopedScriptAccessLock&) = delete;
    ZKScopedScriptAccessLock& operator=(const ZKScopedScriptAccessLock&) = delete;
};
