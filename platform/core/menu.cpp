// Menus: the menu bar, which every document window shows, and pop-up menus.
#include "platform/core/menu.h"

#include "platform/core/application.h"
#include "platform/core/counted.h"
#include "platform/core/pointer.h"
#include "platform/core/session.h"
#include "platform/core/wait.h"
#include "platform/core/window_object.h"

#include <algorithm>
#include <vector>

// Holds menus as trees of entries, hands the toolkit plain copies of them, and turns the index
// paths that come back into `menuSelect` callbacks. A menu owns its submenus by counted
// references, while a submenu only points back at its parent. The bar is one such tree kept in a
// global, and changing or hiding it makes every window read its titles again. Callbacks may alter
// or release menus, so the code that calls them first retains what it still needs, and checks each
// index of a path against the entries as they are now.
class ZKPlatformMenu final : public ZKPlatformCounted {
public:
    struct Entry {
        ZKPlatformMenuItem item;
        ZKPlatformOwnedMenu submenu;
    };

    ~ZKPlatformMenu() override { clear(); }

    // A submenu may be retained elsewhere and outlive its entry, so its parent pointer is nulled
    // before the entry goes; otherwise it would point at a menu that may be gone.
    void clear()
    {
        for (const Entry& entry : entries) {
            if (entry.submenu)
                entry.submenu->parent = nullptr;
        }
        entries.clear();
    }

    ZKRef<ZKStringRef> title;
    std::vector<Entry> entries;
    // Not counted, since a counted pointer would make a cycle with the entry that owns this menu.
    // It is set exactly while an entry of the parent holds this menu.
    ZKPlatformMenu* parent = nullptr;
};

namespace {

constexpr ZKPlatformAccelerator kQuitKey = {'q', kZKPlatformModifierCommand};

ZKPlatformOwnedMenu gMenubar;
bool gMenubarHidden = false;

std::string titleOf(const ZKPlatformMenuItem& item)
{
    return item.title ? ZKStringToStdUTF8(item.title) : std::string();
}

// Copies the tree recursively. Every entry gives one item, separators included, so that an index
// the toolkit answers is also an index into `entries`.
ZKToolkitMenu describe(const ZKPlatformMenu& menu)
{
    ZKToolkitMenu items;
    for (const auto& [item, submenu] : menu.entries) {
        items.push_back({titleOf(item), item.accelerator.symbol, item.accelerator.modifiers, item.check, item.enabled,
                         item.isSeparator, submenu ? describe(*submenu.get()) : ZKToolkitMenu{}});
    }
    return items;
}

// The menu may have changed since the toolkit was given its description.
bool choose(ZKPlatformMenu* root, const ZKToolkitMenuPath& path)
{
    const auto keepAlive = ZKPlatformOwnedMenu::retain(root);
    ZKPlatformMenu* menu = root;
    // Each index but the last goes down into a submenu: {2, 0} takes the submenu of entry 2 and
    // reports its entry 0. An empty path, an index past the end or an entry without a submenu ends
    // the walk with nothing reported.
    for (size_t level = 0; menu && level < path.size() && path[level] < menu->entries.size(); ++level) {
        if (level + 1 == path.size()) {
            // Retaining the root is not enough here: the handler may clear it, which would release
            // the submenu being reported.
            const auto chosenMenu = ZKPlatformOwnedMenu::retain(menu);
            ZKPlatformGetCallbacks().menuSelect(menu, path[level]);
            return true;
        }
        menu = menu->entries[path[level]].submenu.get();
    }
    return false;
}

// The path to the first item that matches, in depth-first order; empty when there is none.
template <typename Predicate>
ZKToolkitMenuPath findItem(const ZKPlatformMenu* menu, Predicate matches)
{
    for (uint32_t index = 0; menu && index < menu->entries.size(); ++index) {
        const ZKPlatformMenu::Entry& entry = menu->entries[index];
        // The submenu is searched before the item that holds it, so a match inside wins over its
        // holder. Each level puts its own index in front as the recursion returns: a match at
        // entry 2 of entry 1's submenu comes back as {2} and leaves as {1, 2}.
        ZKToolkitMenuPath path = findItem(entry.submenu.get(), matches);
        if (!path.empty() || matches(entry.item)) {
            path.insert(path.begin(), index);
            return path;
        }
    }
    return {};
}

void showMenubarInWindows()
{
    for (const ZKPlatformOwnedWindow& window : ZKPlatformWindow::all())
        window->followMenubar();
}

} // namespace

void ZKPlatformCreateMenu(ZKPlatformMenu*& result)
{
    result = new ZKPlatformMenu;
}

ZKPlatformMenu* ZKPlatformRetainMenu(ZKPlatformMenu* menu)
{
    return ZKPlatformRetain(menu);
}

void ZKPlatformReleaseMenu(ZKPlatformMenu* menu)
{
    ZKPlatformRelease(menu);
}

void ZKPlatformSetMenuTitle(ZKPlatformMenu* menu, ZKStringRef title)
{
    menu->title.assign(title);
}

ZKStringRef ZKPlatformGetMenuTitle(ZKPlatformMenu* menu)
{
    return menu->title.getOr(kZKEmptyString);
}

uint32_t ZKPlatformCountMenuItems(ZKPlatformMenu* menu)
{
    return menu->entries.size();
}

// The index must be in range. The reference points into the entries, so adding an item or clearing
// the menu may invalidate it.
const ZKPlatformMenuItem& ZKPlatformGetMenuItem(ZKPlatformMenu* menu, uint32_t index)
{
    return menu->entries[index].item;
}

void ZKPlatformAddMenuItem(ZKPlatformMenu* menu, ZKPlatformMenuItem item)
{
    menu->entries.push_back({std::move(item)});
}

void ZKPlatformAddMenuSeparatorItem(ZKPlatformMenu* menu)
{
    ZKPlatformAddMenuItem(menu, {.isSeparator = true});
}

void ZKPlatformRemoveAllMenuItems(ZKPlatformMenu* menu)
{
    menu->clear();
}

ZKPlatformMenu* ZKPlatformAddSubmenu(ZKPlatformMenu* menu)
{
    if (menu->entries.empty())
        ZKPlatformAddMenuItem(menu, {});
    // Only the last entry can gain a submenu, and asking again before another item is added
    // answers the same one.
    ZKPlatformOwnedMenu& submenu = menu->entries.back().submenu;
    if (!submenu) {
        ZKPlatformCreateMenu(submenu.out());
        submenu->parent = menu;
    }
    return submenu.get();
}

ZKPlatformMenu* ZKPlatformGetSubmenu(ZKPlatformMenu* menu, uint32_t index)
{
    return index < menu->entries.size() ? menu->entries[index].submenu.get() : nullptr;
}

ZKPlatformMenu* ZKPlatformGetMenuParent(ZKPlatformMenu* menu, uint32_t& index)
{
    index = 0;
    // The search needs no bound, because a parent that is set still has the entry that holds this
    // menu. At the top, the answer is null and the index 0.
    while (menu->parent && menu->parent->entries[index].submenu.get() != menu)
        ++index;
    return menu->parent;
}

bool ZKPlatformPopUpMenu(ZKPlatformMenu* menu, ZKPlatformWindow* window, ZKPlatformPoint location,
                         std::optional<uint32_t> currentItem, uint32_t minimumWidth)
{
    ZKToolkit* toolkit = ZKPlatformGetToolkit();
    if (!toolkit || menu->entries.empty())
        return false;

    // The toolkit runs the menu until it closes, and both objects must last through whatever
    // happens meanwhile.
    const auto keepMenu = ZKPlatformOwnedMenu::retain(menu);
    const auto keepWindow = ZKPlatformOwnedWindow::retain(window);
    const auto path =
        toolkit->runMenu(describe(*menu), window ? window->native() : nullptr, location, currentItem, minimumWidth);

    // The engine is still inside its handler for the press, so the swallowed release is reported at the next wait.
    ZKPlatformScheduleCallback([](void*) { ZKPlatformGetPointer().resynchronize(); }, nullptr);
    // False covers a menu closed without a choice as well as a path that no longer leads to an
    // item.
    return path && choose(menu, *path);
}

void ZKPlatformSetMenubar(ZKPlatformMenu* menu)
{
    gMenubar = ZKPlatformOwnedMenu::retain(menu);
    showMenubarInWindows();
}

void ZKPlatformShowMenubar()
{
    gMenubarHidden = false;
    showMenubarInWindows();
}

void ZKPlatformHideMenubar()
{
    gMenubarHidden = true;
    showMenubarInWindows();
}

// Hiding the bar empties only this list; the menu stays set, and its accelerators are still found.
// Titles keep the order and number of the entries, so their positions serve as indexes for opening
// a menu.
ZKToolkitMenubar ZKPlatformGetMenubarTitles()
{
    ZKToolkitMenubar titles;
    if (gMenubar && !gMenubarHidden) {
        for (const ZKPlatformMenu::Entry& entry : gMenubar->entries)
            titles.push_back({titleOf(entry.item), entry.item.enabled});
    }
    return titles;
}

ZKToolkitMenu ZKPlatformOpenMenubarMenu(uint32_t index)
{
    if (!gMenubar || index >= gMenubar->entries.size())
        return {};
    // A reference of its own, since the update handler may rebuild the bar. The description is
    // made after that handler, so it shows what the handler changed.
    const ZKPlatformOwnedMenu submenu = gMenubar->entries[index].submenu;
    if (!submenu)
        return {};
    ZKPlatformGetCallbacks().menuUpdate(submenu.get());
    return describe(*submenu.get());
}

// The path starts at the bar itself: {1, 3} is the fourth item of the second menu.
void ZKPlatformChooseMenubarItem(const ZKToolkitMenuPath& path)
{
    choose(gMenubar.get(), path);
}

bool ZKPlatformMenubarHasAccelerator(ZKPlatformKey key, ZKPlatformModifiers modifiers)
{
    // Accelerators keep the lower case of a letter; Shift is among their modifiers.
    const uint32_t symbol = key.symbol >= 'A' && key.symbol <= 'Z' ? key.symbol - 'A' + 'a' : key.symbol;
    // Both symbol and modifiers must match exactly: 'S' with Shift and Command is compared as 's'
    // with those two.
    const ZKPlatformAccelerator pressed = {symbol, modifiers};
    return !findItem(gMenubar.get(), [&](const auto& item) { return item.accelerator == pressed; }).empty();
}

bool ZKPlatformHandleQuitKey(ZKPlatformKey key, ZKPlatformModifiers modifiers)
{
    if (ZKPlatformAccelerator{key.symbol, modifiers} != kQuitKey)
        return false;
    // The Quit item is chosen as the menu would choose it, and the key itself goes no further.
    auto isQuit = [](const ZKPlatformMenuItem& item) { return item.action == ZKPlatformMenuItemAction::Quit; };
    // With no Quit item the path is empty, `choose` answers false, and the next test decides.
    if (choose(gMenubar.get(), findItem(gMenubar.get(), isQuit)))
        return true;
    // Without one, an item of another role that has the key answers it as the engine's own accelerator.
    if (!findItem(gMenubar.get(), [](const auto& item) { return item.accelerator == kQuitKey; }).empty())
        return false;
    ZKPlatformCallbackSendApplicationShutdownRequest();
    return true;
}
