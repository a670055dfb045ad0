// The desktop's own menu bar, built from the text of the menu buttons of a group. Scripts see the same messages as for
// menus that the engine draws; a button's own menu is always drawn by the engine.
#pragma once

#include "platform/core/platform_types.h"

// Makes the menu bar that of the current, or else the default, menu bar group.
void ZKNativeMenubarUpdate();
void ZKNativeMenusFinalize();
// The menu that the bar shows; null before the first update.
ZKPlatformMenu* ZKNativeMenubar();

void ZKHandleMenuUpdate(ZKPlatformMenu* menu);
void ZKHandleMenuSelect(ZKPlatformMenu* menu, uint32_t index);
