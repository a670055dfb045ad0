// Menus: the menu bar, which every document window shows, and pop-up menus.
#pragma once

#include "foundation/ref.h"
#include "foundation/string.h"
#include "graphics/graphics_ref.h"
#include "platform/core/platform_types.h"

#include <optional>

// Items with a role. Only Quit changes anything here: it takes the Ctrl-Q that would otherwise ask the engine to quit.
enum class ZKPlatformMenuItemAction : uint32_t {
    None,
    Quit,
    About,
    Preferences,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    Clear,
    SelectAll,
};

// The key is only shown beside the item; pressing it reaches the engine as any other key does, but for Ctrl-Q in a
// menu bar that has a Quit item, which chooses that item.
struct ZKPlatformAccelerator {
    uint32_t symbol = 0;
    ZKPlatformModifiers modifiers = 0;

    bool operator==(const ZKPlatformAccelerator&) const = default;
};

struct ZKPlatformMenuItem {
    ZKRef<ZKStringRef> title;
    ZKRef<ZKStringRef> tag;
    ZKPlatformMenuItemAction action = ZKPlatformMenuItemAction::None;
    ZKPlatformAccelerator accelerator;
    ZKPlatformMenuItemCheck check = ZKPlatformMenuItemCheck::Off;
    bool enabled = true;
    bool isSeparator = false;
};

void ZKPlatformCreateMenu(ZKPlatformMenu*& result);
ZKPlatformMenu* ZKPlatformRetainMenu(ZKPlatformMenu*);
void ZKPlatformReleaseMenu(ZKPlatformMenu*);
using ZKPlatformOwnedMenu = ZKGOwned<ZKPlatformMenu*, ZKPlatformReleaseMenu, ZKPlatformRetainMenu>;

void ZKPlatformSetMenuTitle(ZKPlatformMenu*, ZKStringRef);
ZKStringRef ZKPlatformGetMenuTitle(ZKPlatformMenu*);

uint32_t ZKPlatformCountMenuItems(ZKPlatformMenu*);
const ZKPlatformMenuItem& ZKPlatformGetMenuItem(ZKPlatformMenu*, uint32_t index);
// Items are appended.
void ZKPlatformAddMenuItem(ZKPlatformMenu*, ZKPlatformMenuItem);
void ZKPlatformAddMenuSeparatorItem(ZKPlatformMenu*);
void ZKPlatformRemoveAllMenuItems(ZKPlatformMenu*);

// The last item's submenu, made if need be, which the menu owns. An empty menu first gets an item with no title.
ZKPlatformMenu* ZKPlatformAddSubmenu(ZKPlatformMenu*);
// The submenu of an item; null when it has none.
ZKPlatformMenu* ZKPlatformGetSubmenu(ZKPlatformMenu*, uint32_t index);
// The menu and the index of the item that holds this one; null for a menu at the top.
ZKPlatformMenu* ZKPlatformGetMenuParent(ZKPlatformMenu*, uint32_t& index);

// Shows the menu at a point of the screen, with `currentItem` over that point, and returns when it closes. A choice
// is reported through `menuSelect` before this answers true.
bool ZKPlatformPopUpMenu(ZKPlatformMenu*, ZKPlatformWindow*, ZKPlatformPoint, std::optional<uint32_t> currentItem,
                         uint32_t minimumWidth = 0);

// Null removes the menu bar.
void ZKPlatformSetMenubar(ZKPlatformMenu*);
void ZKPlatformShowMenubar();
void ZKPlatformHideMenubar();
