// Making the stacks of a menu from its text: one stack of item buttons for each level, and a cascading item above
// each level but the first.
#include "controls/button/button_menu_builder.h"

#include "foundation/name.h"
#include "foundation/string.h"
#include "object/dispatch.h"
#include "render/font.h"
#include "render/theme.h"
#include "runloop/key_codes.h"
#include "stack/stack.h"
#include "stack/stack_list.h"
#include "stack_file/stack_protection.h"
#include "support/charsets.h"
#include "support/text_bridge.h"

namespace {

// Cascades nest at most this deep.
constexpr size_t kDeepestLevel = 31;
// An item is its text height plus 4 high, so 16 gives 20. A separator takes 6 in all: 2 above, its
// own 2, and 2 below.
constexpr int32_t kItemPadding = 12;
constexpr int32_t kItemSpacing = 4;
constexpr int32_t kSeparatorSpacing = 2;
constexpr uint16_t kSeparatorHeight = 2;
// Room for the arrow of a cascading item.
constexpr int32_t kCascadeArrowRoom = 16;

// The kind sits in the style field of the same word as the flags, which is why changing it later
// means clearing StyleField first. AutoArm also makes the painter leave out the native theme for
// check and radio marks.
constexpr ZKBits kItemFlags = ZKBits(static_cast<uint32_t>(ZKButtonKind::Rectangle)) |
                              ZKBits(ZKObjectFlag::Opaque, ZKObjectFlag::ThreeD, ZKObjectFlag::Visible,
                                     ZKObjectFlag::TraversalOn, ZKButtonFlag::AutoArm, ZKButtonFlag::SharedHilite,
                                     ZKButtonFlag::ShowName, ZKButtonFlag::ShowHilite, ZKButtonFlag::ArmBorder);
// Disabled and without AutoArm, as a separator is not there to be chosen.
constexpr ZKBits kSeparatorFlags =
    ZKBits(static_cast<uint32_t>(ZKButtonKind::Rectangle)) |
    ZKBits(ZKObjectFlag::ShowBorder, ZKObjectFlag::ThreeD, ZKObjectFlag::Visible, ZKObjectFlag::Disabled);

bool startsWith(ZKStringRef text, ZKUniChar unit)
{
    return ZKStringGetLength(text) > 0 && ZKStringGetCharAtIndex(text, 0) == unit;
}

// The modifiers come in a fixed order, so Shift and Control with the key S give "Ctrl+Shift+S". A
// named key shows its name; another key is converted as one native character.
std::string acceleratorText(const ZKMenuItem& item)
{
    std::string text;
    auto has = [&](ZKMenuModifier modifier) { return (item.modifiers & static_cast<uint8_t>(modifier)) != 0; };
    if (has(ZKMenuModifier::Control))
        text += "Ctrl+";
    if (has(ZKMenuModifier::Command))
        text += "Cmd+";
    if (has(ZKMenuModifier::Alt))
        text += "Alt+";
    if (has(ZKMenuModifier::Shift))
        text += "Shift+";
    if (item.acceleratorName)
        text += ZKStringToStdUTF8(item.acceleratorName);
    else if (item.acceleratorKey < kZKKeyFirstExtended)
        text += ZKStringToStdUTF8(ZKStringFromNative(std::string(1, static_cast<char>(item.acceleratorKey))));
    return text;
}

} // namespace

// Call start, then addItem for each line in menu order, then finish. The builder keeps a reference
// to the owner, which must outlive it. m_levels is the stack of open levels, outermost first; a
// level gets its size and its ZKStack only when closeLevel takes it off.
ZKButtonMenuBuilder::ZKButtonMenuBuilder(ZKButton& owner, bool checkLook) : m_owner(owner), m_checkLook(checkLook)
{
    m_textHeight = owner.getTextHeight();
}

ZKButtonMenuBuilder::~ZKButtonMenuBuilder()
{
    // A builder that was not finished leaves nothing behind.
    for (Level& level : m_levels) {
        // Only open levels still hold their buttons here; closeLevel takes a level out of m_levels
        // when it gives the items to a stack, so they are not deleted twice.
        for (ZKButton* item : level.items)
            delete item;
    }
}

void ZKButtonMenuBuilder::start()
{
    m_levels.clear();
    // addItem works on the last level, so there must be one before the first item.
    m_levels.push_back({});
}

// No font or no text counts as width 0, so an item without an accelerator does not widen that
// column.
int32_t ZKButtonMenuBuilder::measure(ZKStringRef text) const
{
    ZKFont* font = m_owner.font();
    return font && text ? ZKFontMeasureText(font, text) : 0;
}

void ZKButtonMenuBuilder::addItem(ZKMenuItem& item)
{
    size_t depth = std::min<size_t>(item.depth, kDeepestLevel);
    // A new level hangs under the last item, and an empty level cannot get a child, so skipped
    // depths collapse: an item of depth 2 right after one of depth 0 lands on the second level. A
    // first item of depth 1 stays on the first.
    while (depth + 1 > m_levels.size() && !m_levels.back().items.empty())
        m_levels.push_back({.parent = m_levels.back().items.back()});
    while (depth + 1 < m_levels.size())
        closeLevel();

    // Taken only after the loops above, since adding or removing levels would leave an earlier
    // reference dangling.
    Level& level = m_levels.back();
    auto* button = new ZKButton;
    // The tag, when there is one, becomes the name, while the label is what shows.
    ZKStringRef name = item.tag && !ZKStringIsEmpty(item.tag) ? item.tag.get() : item.label.get();
    button->storeName(ZKNameFromString(name));
    button->m_menuMouseButton = m_owner.m_menuMouseButton;
    button->m_itemKind = ZKMenuItemKind::Item;
    if (startsWith(item.label, '-')) {
        button->storeFlags(kSeparatorFlags.mask);
        button->m_itemKind = ZKMenuItemKind::Separator;
        button->m_rect.height = kSeparatorHeight;
        // Each separator starts a new group for the radio items below it.
        ++level.family;
        level.items.push_back(button);
        return;
    }
    uint32_t flags = kItemFlags.mask;
    if (m_checkLook)
        flags = (flags & ~ZKBits(ZKButtonFlag::StyleField).mask) | static_cast<uint32_t>(ZKButtonKind::Checkbox);
    button->storeFlags(flags);
    button->m_rect.height = static_cast<uint16_t>(m_textHeight + kItemSpacing);
    if (item.has(ZKMenuItemFlag::Disabled) || m_owner.isDisabled())
        button->setFlag(ZKObjectFlag::Disabled, true);
    if (item.has(ZKMenuItemFlag::Checked))
        button->setHiliteState(0, ZKHilite::On);
    if (item.has(ZKMenuItemFlag::Radio)) {
        // The first group is 1, and after one separator 2, so radio items on both sides of a
        // separator do not share a family.
        button->m_family = static_cast<uint16_t>(level.family + 1);
        button->setFlag(ZKButtonFlag::StyleField, false);
        button->setFlag(ZKBits(static_cast<uint32_t>(ZKButtonKind::RadioButton)), true);
    }
    if (m_owner.menuMode() != ZKMenuMode::Option)
        button->m_mnemonic = static_cast<uint8_t>(std::min<uint32_t>(item.mnemonic, UINT8_MAX));
    // Must come before the widths are taken, as it fills in the accelerator text measured below.
    addAccelerator(*button, item);
    button->storeLabel(item.label);
    // Labels and accelerators are measured as two columns: labels of 40 and 90 with accelerators
    // of 50 and 20 need 90 + 50 = 140, though neither line alone is wider than 110.
    level.widestLabel = std::max(level.widestLabel, measure(item.label));
    level.widestAccelerator = std::max(level.widestAccelerator, measure(button->m_acceleratorText));
    level.items.push_back(button);
}

void ZKButtonMenuBuilder::addAccelerator(ZKButton& button, const ZKMenuItem& item)
{
    constexpr uint8_t kCommandLike = static_cast<uint8_t>(ZKMenuModifier::Command) |
                                     static_cast<uint8_t>(ZKMenuModifier::Alt) |
                                     static_cast<uint8_t>(ZKMenuModifier::Control);
    // A key that has no name needs Control, Command or Alt; with Shift alone it is refused, as
    // that is ordinary typing. A named key may stand alone.
    if (m_owner.menuMode() != ZKMenuMode::Pulldown || item.acceleratorKey == 0 ||
        (!item.acceleratorName && (item.modifiers & kCommandLike) == 0))
        return;
    uint16_t key = static_cast<uint16_t>(ZKKeyCodeToLower(item.acceleratorKey));
    // Registered for the owner and not for the item, with the key in lower case; the text shown
    // keeps the case of the item.
    gZKOpenStacks.addAccelerator(&m_owner, m_owner.getStack(), key, item.modifiers);
    button.m_acceleratorKey = key;
    button.m_acceleratorModifiers = item.modifiers;
    button.m_acceleratorText = ZKStringFromUTF8(acceleratorText(item));
}

void ZKButtonMenuBuilder::closeLevel()
{
    // Taken off first, so that m_levels.back() is the level above when the parent is changed
    // below.
    Level level = std::move(m_levels.back());
    m_levels.pop_back();
    const ZKMargins& margins = m_owner.margins();
    int32_t width = level.widestLabel + level.widestAccelerator + margins.left + margins.right + kItemPadding;
    if (m_checkLook)
        width += margins.left + kZKCheckMarkWidth;
    int32_t x = ZKLookIsEmulatedMacintosh() ? 1 : 2;
    // The items of an option menu are as wide as the part of the button that they cover.
    if (m_owner.menuMode() == ZKMenuMode::Option)
        width = std::max(width, m_owner.optionMenuRect().width - 2 * x);
    // With items 20 high, an item, a separator and an item start at 2, 24 and 28; y ends at 48 and
    // the stack is 50 high.
    int32_t y = 2;
    for (ZKButton* item : level.items) {
        bool separator = item->m_itemKind == ZKMenuItemKind::Separator;
        if (separator)
            y += kSeparatorSpacing;
        item->m_rect = ZKRectangleMake(x, y, std::max(0, width), item->m_rect.height);
        y += item->m_rect.height + (separator ? kSeparatorSpacing : 0);
    }
    ZKStack* stack = ZKStackCreate();
    std::vector<ZKControl*> items(level.items.begin(), level.items.end());
    stack->setupAsMenu(items, static_cast<uint16_t>(width + 2 * x), static_cast<uint16_t>(y + 2));
    gZKDispatch->addMenuStack(stack);

    // A cascade is shown by the item above it, the first level by the owner.
    ZKButton* shower = level.parent ? level.parent : &m_owner;
    stack->setOwner(shower);
    stack->registerMenuOwner(shower);
    shower->m_menu = stack;
    shower->m_menuIsBuilt = true;
    if (level.parent) {
        ZKButton& parent = *level.parent;
        // The parent was made as a plain item and becomes a menu button only now that it has a
        // menu.
        parent.setFlag(ZKButtonFlag::StyleField, false);
        parent.setFlag(ZKBits(static_cast<uint32_t>(ZKButtonKind::Menu)), true);
        parent.m_menuMode = ZKMenuMode::Cascade;
        // As a menu button it no longer has a check mark, so its margin grows by the same room to
        // keep its text in line with the other items.
        if (m_checkLook)
            parent.m_margins.left = static_cast<int16_t>(parent.m_margins.left + margins.left + kZKCheckMarkWidth);
        Level& above = m_levels.back();
        // This reaches the level above in time because inner levels close first, before its width
        // is worked out.
        above.widestLabel = std::max(above.widestLabel, measure(ZKNameGetString(parent.name())) + kCascadeArrowRoom);
    }
    m_made.push_back(stack);
}

void ZKButtonMenuBuilder::finish(bool hasTags)
{
    // Closes from the innermost level outwards. A menu without items still gets a stack, from the
    // level that start made.
    while (!m_levels.empty())
        closeLevel();
    if (!hasTags)
        return;
    m_owner.m_gravityAndReportName |= ZKButton::kReportNameBit;
    // Needs the levels closed, as m_made lists only finished stacks. With tags, the owner and the
    // items on each level are set to report names, which is where addItem put the tags.
    for (ZKStack* stack : m_made) {
        for (ZKControl* control : stack->controls()) {
            if (ZKButton* item = ZKAsButton(control))
                item->m_gravityAndReportName |= ZKButton::kReportNameBit;
        }
    }
}
