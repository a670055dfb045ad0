// Settings that old scripts read and set, and that have no other effect.
#pragma once

#include "foundation/ref.h"
#include "support/global.h"

#include <cstdint>

struct ZKLegacyGlobals {
    uint16_t runtimeBehaviour = 0;
    uint16_t userLevel = 8;
    bool userModify = true;
    bool blindTyping = true;
    bool powerKeys = true;
    bool longWindowTitles = false;
    bool lowResolutionTimers = false;
    bool dontUseNS = false;
    bool lockColormap = false;
    bool screenNoPixmaps = false;
    bool screenSharedMemory = false;
    bool screenVCSharedMemory = false;
    uint16_t soundChannel = 0;
    uint16_t scriptTextSize = 0;

    // Never null while the engine is open.
    ZKRef<ZKStringRef> scriptTextFont;
    ZKRef<ZKStringRef> videoClipPlayer;
    // The key that once unlocked the compression of GIF images, which needs none now.
    ZKRef<ZKStringRef> lzwKey;
};
ZK_GLOBAL ZKLegacyGlobals gZKLegacy;
