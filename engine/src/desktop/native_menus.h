// The desktop's own menus, built from the text of menu buttons. Scripts see the same messages as for menus that the
// engine draws.
#pragma once

#include "platform/core/platform_types.h"

class ZKButton;

// Shows the button's menu, and returns when it has closed and its messages have been sent.
void ZKNativeMenuPopUp(ZKButton& button, uint16_t mouseButton);

// Makes the menu bar that of the current, or else the default, menu bar group.
void ZKNativeMenubarUpdate();
void ZKNativeMenusFinalize();
// The menu that the bar shows; null before the first update.
ZKPlatformMenu* ZKNativeMenubar();

void ZKHandleMenuUpdate(ZKPlatformMenu* menu);
void ZKHandleMenuSelect(ZKPlatformMenu* menu, uint32_t index);
