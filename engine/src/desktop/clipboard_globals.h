// The three clipboards, which the engine owns from open to close.
#pragma once

#include "support/global.h"

#include <cstdint>

class ZKClipboard;

struct ZKClipboardGlobals {
    ZKClipboard* general = nullptr;
    ZKClipboard* selection = nullptr;
    ZKClipboard* drag = nullptr;

    // The "lock clipboard" commands that have not been matched yet.
    uint32_t scriptLockCount = 0;
};
ZK_GLOBAL ZKClipboardGlobals gZKClipboards;
