// The popup menus that the engine draws itself.
#pragma once

#include "object/object_handle.h"
#include "support/geometry.h"
#include "support/global.h"

#include <cstdint>

struct ZKMenuState {
    // The stack that ZKObject::openMenu is showing.
    ZKObjectHandle popup;
    // The object that opened the last menu, and where the mouse was, in the coordinates of the opener's stack.
    ZKObjectHandle lastOpener;
    ZKPoint openedAt;
    uint32_t openCount = 0;
    // The release that chose an item is being delivered.
    bool isPicking = false;
};
ZK_GLOBAL ZKMenuState gZKMenus;

// Whether the mouse, in the coordinates of the opener's stack, is still within the drag threshold of where the menu
// opened: its release belongs to the click that opened the menu.
bool ZKMenuIsNearOpening(ZKPoint mouse);
