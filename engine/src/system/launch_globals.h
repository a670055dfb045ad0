// How the program was started.
#pragma once

#include "foundation/ref.h"
#include "support/global.h"

#include <cstdint>
#include <string>
#include <vector>

struct ZKLaunchGlobals {
    // Names to values; null when there is no environment.
    ZKRef<ZKArrayRef> environment;
    ZKRef<ZKStringRef> commandName;
    ZKRef<ZKArrayRef> commandArguments;

    // The plain arguments that have yet to be tried as stack files.
    std::vector<ZKRef<ZKStringRef>> pendingStacks;

    // Options that are accepted and kept; only the display name has an effect.
    std::string displayName;
    int32_t visualId = 0;
    bool smoothFonts = true;
    bool sharedMemoryOff = false;
    bool sharedMemoryOn = false;
};
ZK_GLOBAL ZKLaunchGlobals gZKLaunch;
