// The menu bar of the desktop, made from the pulldown buttons of the menu bar group. Scripts see the messages that
// the buttons' own menus send.
#include "desktop/native_menus.h"

#include "controls/button/button.h"
#include "controls/button/menu_parser.h"
#include "foundation/name.h"
#include "foundation/string.h"
#include "object/deletion_pool.h"
#include "object/object_handle.h"
#include "platform/core/menu.h"
#include "render/redraw.h"
#include "runloop/key_codes.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_globals.h"
#include "stack/stack_list.h"
#include "support/charsets.h"
#include "support/names.h"
#include "support/text_bridge.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

// Cascades nest at most this deep, as in the menus that the engine draws.
constexpr size_t kDeepestLevel = 31;
constexpr uint32_t kFirstPrintable = 32;
constexpr uint32_t kLastPrintable = 126;

// Keys that keep their code as the accelerator's symbol, beside the printable ones and the function keys.
constexpr std::array kSpecialKeys = {
    kZKKeyTab,    kZKKeyBackspace, kZKKeyReturn,     kZKKeyEnter, kZKKeyUp,     kZKKeyDown,
    kZKKeyLeft,   kZKKeyRight,     kZKKeyInsert,     kZKKeyHome,  kZKKeyBegin,  kZKKeyEnd,
    kZKKeyPageUp, kZKKeyPageDown,  kZKKeyScrollLock, kZKKeyPause, kZKKeySysReq, kZKKeyBreak,
};

// The bar and the list of its buttons are replaced together, because a position in the one is used
// as an index into the other.
struct MenubarState {
    ZKPlatformOwnedMenu menu;
    std::vector<ZKObjectHandle> buttons; // One for each item of the bar, in order.
    int32_t updating = 0;                // Positive while an update sends messages.
};
MenubarState gMenubar;

struct RoleName {
    const char* tag;
    ZKPlatformMenuItemAction action;
};
constexpr std::array kRoleTags = {
    RoleName{"About", ZKPlatformMenuItemAction::About},
    RoleName{"Preferences", ZKPlatformMenuItemAction::Preferences},
    RoleName{"Quit", ZKPlatformMenuItemAction::Quit},
    RoleName{"Undo", ZKPlatformMenuItemAction::Undo},
    RoleName{"Redo", ZKPlatformMenuItemAction::Redo},
    RoleName{"Cut", ZKPlatformMenuItemAction::Cut},
    RoleName{"Copy", ZKPlatformMenuItemAction::Copy},
    RoleName{"Paste", ZKPlatformMenuItemAction::Paste},
    RoleName{"Select All", ZKPlatformMenuItemAction::SelectAll},
    RoleName{"Clear", ZKPlatformMenuItemAction::Clear},
};

bool equalsCaseless(ZKStringRef text, const char* word)
{
    return text && ZKStringIsEqualToCString(text, word, kZKStringOptionCompareCaseless);
}

bool beginsCaseless(ZKStringRef text, const char* word)
{
    return text && ZKStringBeginsWithCString(text, word, kZKStringOptionCompareCaseless);
}

// Finds the platform's role for an item. A known tag decides first, in any menu; after that the
// titles are tried, and these count just in the menu where the role is customary. "Preferences..."
// in Edit matches by its beginning, whereas "Exit" in File has to match as a whole.
ZKPlatformMenuItemAction actionOf(const ZKMenuItem& item, ZKStringRef menuTitle)
{
    for (const RoleName& role : kRoleTags) {
        if (equalsCaseless(item.tag, role.tag))
            return role.action;
    }
    if (equalsCaseless(menuTitle, "Edit") && beginsCaseless(item.label, "Preferences"))
        return ZKPlatformMenuItemAction::Preferences;
    if (equalsCaseless(menuTitle, "Help") && beginsCaseless(item.label, "About"))
        return ZKPlatformMenuItemAction::About;
    if (equalsCaseless(menuTitle, "File") && equalsCaseless(item.label, "Exit"))
        return ZKPlatformMenuItemAction::Quit;
    return ZKPlatformMenuItemAction::None;
}

// The item's tag, which choosing it reports: a role's own name, its tag, or else its label.
ZKRef<ZKStringRef> tagOf(const ZKMenuItem& item, ZKPlatformMenuItemAction action)
{
    // An item that got its role from its title reports the role's fixed name, so "Exit" in the
    // File menu is reported as "Quit". An item with a tag of its own skips this and keeps that
    // tag.
    if (!item.has(ZKMenuItemFlag::HasTag)) {
        if (action == ZKPlatformMenuItemAction::Quit)
            return ZKRetain(ZKSTR("Quit"));
        if (action == ZKPlatformMenuItemAction::About)
            return ZKRetain(ZKSTR("About"));
        if (action == ZKPlatformMenuItemAction::Preferences)
            return ZKRetain(ZKSTR("Preferences"));
    }
    return item.tag && !ZKStringIsEmpty(item.tag) ? item.tag : item.label;
}

// Translates a key into the symbol that the platform shows beside the item. Letters are lowered,
// so "S" and "s" give the same symbol and Shift has to come from the modifiers. Zero stands for a
// key that cannot be shown.
uint32_t acceleratorSymbol(uint32_t key)
{
    if (std::ranges::find(kSpecialKeys, key) != kSpecialKeys.end() || (key >= kZKKeyF1 && key <= kZKKeyF35))
        return key;
    if (key >= kFirstPrintable && key <= kLastPrintable)
        return ZKKeyCodeToLower(key);
    return 0;
}

ZKPlatformModifiers acceleratorModifiers(uint8_t modifiers)
{
    auto has = [modifiers](ZKMenuModifier modifier) { return (modifiers & static_cast<uint8_t>(modifier)) != 0; };
    ZKPlatformModifiers result = 0;
    if (has(ZKMenuModifier::Shift))
        result |= kZKPlatformModifierShift;
    if (has(ZKMenuModifier::Command))
        result |= kZKPlatformModifierCommand;
    if (has(ZKMenuModifier::Alt))
        result |= kZKPlatformModifierOption;
    if (has(ZKMenuModifier::Control))
        result |= kZKPlatformModifierControl;
    return result;
}

ZKPlatformMenuItemCheck checkOf(const ZKMenuItem& item)
{
    if (!item.has(ZKMenuItemFlag::Checked))
        return ZKPlatformMenuItemCheck::Off;
    return item.has(ZKMenuItemFlag::Radio) ? ZKPlatformMenuItemCheck::Radio : ZKPlatformMenuItemCheck::Checked;
}

// Fills a platform menu from the text of a menu button, and registers the accelerators with the button.
class PlatformMenuBuilder final : public ZKMenuBuilder {
public:
    PlatformMenuBuilder(ZKPlatformMenu* root, ZKButton& button)
        : m_open{root}, m_button(button), m_title(button.getLabelText())
    {}

    // `m_open` holds one menu for each level down to the current item, so its size is the item's
    // depth plus one. An item at depth 2 straight after one at depth 0 opens two submenus in a
    // row, and going back to depth 0 pops both. The root at the bottom is not popped, as the depth
    // is at least zero.
    void addItem(ZKMenuItem& item) override
    {
        const size_t depth = std::min<size_t>(item.depth, kDeepestLevel);
        while (depth + 1 > m_open.size())
            m_open.push_back(ZKPlatformAddSubmenu(m_open.back()));
        while (depth + 1 < m_open.size())
            m_open.pop_back();

        ZKPlatformMenu* menu = m_open.back();
        // A separator leaves here, before an accelerator could be registered for it.
        if (equalsCaseless(item.label, "-")) {
            ZKPlatformAddMenuSeparatorItem(menu);
            return;
        }
        const ZKPlatformMenuItemAction action = actionOf(item, m_title);
        ZKPlatformAddMenuItem(
            menu, {.title = item.label,
                   .tag = tagOf(item, action),
                   .action = action,
                   .accelerator = {acceleratorSymbol(item.acceleratorKey), acceleratorModifiers(item.modifiers)},
                   .check = checkOf(item),
                   .enabled = !item.has(ZKMenuItemFlag::Disabled)});
        // The platform menu just shows the accelerator; this registration is what ties the key to
        // the button in the engine. Codes from 128 up are registered as they are, including those
        // for which acceleratorSymbol gave zero.
        if (item.acceleratorKey != 0) {
            const uint32_t key =
                item.acceleratorKey < 128 ? ZKKeyCodeToLower(item.acceleratorKey) : item.acceleratorKey;
            gZKOpenStacks.addAccelerator(&m_button, m_button.getStack(), key, item.modifiers);
        }
    }

    // Once the list is empty there is no menu left to add to, so no item may follow.
    void finish(bool) override { m_open.clear(); }

private:
    std::vector<ZKPlatformMenu*> m_open; // The menus being filled, outermost first; the root owns the others.
    ZKButton& m_button;
    ZKRef<ZKStringRef> m_title;
};

void fillFromButton(ZKPlatformMenu* menu, ZKButton& button)
{
    // Parsing registers the accelerators anew, so the old ones have to go first, or each refill of
    // the menu would add them again.
    gZKOpenStacks.removeAccelerators(&button);
    PlatformMenuBuilder builder(menu, button);
    ZKMenuParser::parse(button.menuText(), builder, ZKMenuMode::Pulldown);
}

ZKGroup* menubarGroup()
{
    return gZKStacks.menuBar ? gZKStacks.menuBar : gZKStacks.defaultMenuBar;
}

// Adds one button's menu to the bar. The accelerators are removed before the early return, so a
// button that has been hidden or has lost its label also gives up its keys. The button is recorded
// just when an item was added, which keeps `buttons` in step with the bar.
void addMenuOf(ZKPlatformMenu* bar, ZKButton& button, std::vector<ZKObjectHandle>& buttons)
{
    gZKOpenStacks.removeAccelerators(&button);
    const ZKRef<ZKStringRef> label = button.getLabelText();
    if (!label || ZKStringIsEmpty(label) || !button.hasFlag(ZKObjectFlag::Visible))
        return;
    ZKPlatformAddMenuItem(bar, {.title = label, .tag = label, .enabled = !button.isDisabled()});
    // The submenu belongs to the item added just before, so these two calls must stay together.
    ZKPlatformMenu* menu = ZKPlatformAddSubmenu(bar);
    ZKPlatformSetMenuTitle(menu, label);
    fillFromButton(menu, button);
    buttons.emplace_back(&button);
}

// The index of the bar's item whose submenu is `menu`; null when it is none of them.
std::optional<uint32_t> menubarIndexOf(ZKPlatformMenu* menu)
{
    uint32_t index = 0;
    // The second test matters when there is no bar: a menu without a parent gives null, which
    // would then equal the null bar.
    if (ZKPlatformGetMenuParent(menu, index) != gMenubar.menu.get() || !gMenubar.menu)
        return std::nullopt;
    return index;
}

// Null for an index past the end, and also when the button that the handle refers to has been
// deleted.
ZKButton* buttonAt(uint32_t index)
{
    return index < gMenubar.buttons.size() ? gMenubar.buttons[index].getAs<ZKButton>() : nullptr;
}

// Sends the group a mouseDown, in which scripts can bring their menus up to date before they show.
// The counter holds off ZKNativeMenubarUpdate meanwhile, so the bar is not replaced while one of
// its menus is about to open. It is a count and not a flag, so that nested messages leave it
// right.
void tellMenubarGroup()
{
    ZKGroup* group = menubarGroup();
    if (!group)
        return;
    ZKScopedScreenLock locked;
    ++gMenubar.updating;
    group->sendMessageWithArgument(kZKNameMouseDown, ZKSTR("1"));
    --gMenubar.updating;
}

std::string tagAt(ZKPlatformMenu* menu, uint32_t index)
{
    const ZKPlatformMenuItem& item = ZKPlatformGetMenuItem(menu, index);
    return item.tag ? ZKStringToStdUTF8(item.tag) : std::string();
}

} // namespace

void ZKNativeMenubarUpdate()
{
    if (gMenubar.updating > 0)
        return;
    if (!gZKStacks.defaultMenuBar)
        gZKStacks.defaultMenuBar = gZKStacks.menuBar;
    // Windows show the bar, so one whose group is gone would offer menus that nothing answers.
    ZKGroup* group = menubarGroup();
    if (!group)
        return ZKNativeMenusFinalize();

    // The new bar is filled completely before it takes the place of the old one, so the state
    // never pairs one bar with the buttons of another while the group is being read.
    ZKPlatformOwnedMenu bar;
    ZKPlatformCreateMenu(bar.out());
    std::vector<ZKObjectHandle> buttons;
    // Controls are numbered from 1, and the first number without a menu button ends the loop.
    for (uint32_t number = 1; ZKControl* control = group->findControlByNumber(number, ZKObjectType::Menu); ++number)
        addMenuOf(bar.get(), *static_cast<ZKButton*>(control), buttons);

    gMenubar.menu = std::move(bar);
    gMenubar.buttons = std::move(buttons);
    ZKPlatformSetMenubar(gMenubar.menu.get());
}

void ZKNativeMenusFinalize()
{
    gMenubar.buttons.clear();
    gMenubar.menu = {};
    ZKPlatformSetMenubar(nullptr);
}

ZKPlatformMenu* ZKNativeMenubar()
{
    return gMenubar.menu.get();
}

// Called before a menu shows. The bar itself just sends the message; a menu directly on the bar is
// also refilled from its button. Cascades and pop-up menus are left alone, since their parent is
// not the bar.
void ZKHandleMenuUpdate(ZKPlatformMenu* menu)
{
    // The message below runs scripts, so the menu is held until it has been refilled.
    const auto keepMenu = ZKPlatformOwnedMenu::retain(menu);
    const std::optional<uint32_t> index = menubarIndexOf(menu);
    if (menu != gMenubar.menu.get() && !index)
        return;
    const ZKObjectHandle button = index ? gMenubar.buttons[*index] : ZKObjectHandle();
    if (!index || button)
        tellMenubarGroup();
    // The handle is asked again after the message, because a script may have deleted the button.
    if (ZKButton* owner = button.getAs<ZKButton>()) {
        ZKPlatformRemoveAllMenuItems(menu);
        fillFromButton(menu, *owner);
    }
}

// Climbs from the chosen item to the bar, putting the tag of each cascade in front. Choosing
// "Notes" in the cascade "Recent" of the File menu gives "Recent|Notes"; the bar's own item is not
// part of the path. Each step overwrites `index` with the position in the parent, so at the end it
// selects the button.
void ZKHandleMenuSelect(ZKPlatformMenu* menu, uint32_t index)
{
    const uint32_t chosen = index;
    std::string path = tagAt(menu, index);
    ZKPlatformMenu* parent = ZKPlatformGetMenuParent(menu, index);
    for (; parent && parent != gMenubar.menu.get(); parent = ZKPlatformGetMenuParent(menu, index)) {
        path = tagAt(parent, index) + "|" + path;
        menu = parent;
    }
    // A menu that no bar holds is a pop-up menu, which reports its choice by itself.
    if (!parent)
        return;
    if (ZKButton* button = buttonAt(index)) {
        ZKObjectPin pin(button);
        // The history counts from 1 within the menu that held the item, so the third item of a
        // cascade gives 3 whatever the cascade's own position is. `chosen` was kept for this, as
        // `index` has changed by now.
        button->setMenuHistoryNumber(static_cast<uint16_t>(chosen + 1));
        button->sendMenuPick(ZKStringFromUTF8(path), nullptr);
    }
}
