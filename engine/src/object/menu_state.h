// The popup menus that the engine draws itself.
#pragma once

#include "object/object_handle.h"
#include "support/geometry.h"
#include "support/global.h"

#include <cstdint>

struct ZKMenuState {
    // The stack that ZKObject::openMenu is showing.
    ZKObjectHandle popup;
    // The object that opened the last menu, and where the mouse was.
    ZKObjectHandle lastOpener;
    ZKPoint openedAt;
    uint32_t openCount = 0;
    // The release that chose an item is being delivered.
    bool isPicking = false;
};
ZK_GLOBAL ZKMenuState gZKMenus;
