// A button's life: its defaults, copies, opening and closing, its hilite on each card, radio families and icons.
#include "controls/button/button.h"

#include "controls/field/field.h"
#include "controls/image/image.h"

#include "foundation/name.h"
#include "foundation/string.h"
#include "object/dispatch.h"
#include "render/appearance_globals.h"
#include "runloop/input_globals.h"
#include "runloop/key_codes.h"
#include "stack/card.h"
#include "stack/group.h"
#include "stack/stack.h"
#include "stack/stack_list.h"
#include "support/charsets.h"
#include "support/text_bridge.h"

namespace {

// Every new button has these on top of the object's own defaults.
constexpr ZKBits kNewButtonFlags{ZKButtonFlag::HiliteBorder, ZKButtonFlag::HiliteFill,   ZKButtonFlag::ArmBorder,
                                 ZKButtonFlag::ShowName,     ZKButtonFlag::SharedHilite, ZKButtonFlag::AutoHilite,
                                 ZKObjectFlag::TraversalOn,  ZKTextAlign::Center};

// The look of the item of a menu that a script creates: a rectangle that shows its hilite and name.
constexpr ZKBits kMenuItemFlags =
    ZKBits(static_cast<uint32_t>(ZKButtonKind::Rectangle)) |
    ZKBits(ZKObjectFlag::Opaque, ZKObjectFlag::ThreeD, ZKObjectFlag::Visible, ZKObjectFlag::TraversalOn,
           ZKButtonFlag::ShowName, ZKButtonFlag::ShowHilite, ZKButtonFlag::ArmBorder);

} // namespace

// Id 0 marks an empty slot. storeIconId drops the whole record once this is true, so a button
// without icons holds no record.
bool ZKButtonIcons::isEmpty() const
{
    return std::all_of(ids.begin(), ids.end(), [](uint32_t id) { return id == 0; });
}

ZKButton::ZKButton()
    : m_label(ZKRetain(kZKEmptyString)), m_menuName(ZKRetain(kZKEmptyName)), m_text(ZKRetain(kZKEmptyString)),
      m_acceleratorText(ZKRetain(kZKEmptyString))
{
    m_flags |= kNewButtonFlags.mask;
}

// The menu, entry field, tab items and hover flag are not in this list: they belong to the
// original, and open() prepares what the copy needs.
ZKButton::ZKButton(const ZKButton& other)
    : ZKControl(other), m_label(other.m_label), m_menuName(other.m_menuName), m_text(other.m_text),
      m_acceleratorText(other.m_acceleratorText), m_menuHistory(other.m_menuHistory), m_menuLines(other.m_menuLines),
      m_acceleratorKey(other.m_acceleratorKey), m_labelWidth(other.m_labelWidth), m_family(other.m_family),
      m_menuMouseButton(other.m_menuMouseButton), m_menuMode(other.m_menuMode),
      m_acceleratorModifiers(other.m_acceleratorModifiers), m_mnemonic(other.m_mnemonic), m_itemKind(other.m_itemKind),
      m_gravityAndReportName(other.m_gravityAndReportName)
{
    // Only the ids are taken, not the current image. The copy is not yet among that image's
    // referrers, so holding the pointer would break the pairing that showIconImage keeps.
    if (other.m_icons) {
        m_icons = std::make_unique<ZKButtonIcons>();
        m_icons->ids = other.m_icons->ids;
    }
    // Each record is owned by one button, so the copy gets records of its own, in the same order.
    for (const std::unique_ptr<ZKButtonData>& data : other.m_cardHilites)
        m_cardHilites.push_back(std::make_unique<ZKButtonData>(*data));
    // A press or an open menu belongs to the original; the copy starts without them.
    setState(ZKBits(ZKButtonState::Pressed, ZKButtonState::Armed, ZKButtonState::MenuOpen, ZKButtonState::DefaultLook,
                    ZKButtonState::PressInEntry, ZKButtonState::StaysOpen),
             false);
}

ZKButton::~ZKButton()
{
    // Opens are counted, so closing repeats until none is left. The last close takes back what the
    // first open registered.
    while (isOpen())
        close();
    showIconImage(nullptr);
    // close() keeps the submenu of a menu item, so it has to be released here.
    freeMenu(true);
    if (m_acceleratorKey != 0)
        gZKOpenStacks.removeAccelerators(this);
    gZKOpenStacks.removeMenu(this);
}

ZKControl* ZKButton::clone(ZKCloneOwner ownedBy, ZKPlacement placement, ZKAttachVisibility visibility)
{
    // What was typed into a combo box is its label, which the copy takes.
    refreshLabelFromEntryField();
    auto* copy = new ZKButton(*this);
    // For any other owner the copy comes back unattached, and the caller has to place it.
    if (ownedBy == ZKCloneOwner::Card)
        copy->attach(placement, visibility);
    return copy;
}

bool ZKButton::visitSelf(ZKObjectVisitor& visitor)
{
    return visitor.onButton(*this);
}

void ZKButton::removeReferenceTo(ZKObject* object)
{
    // The items of a named stack that goes take their accelerator entries with them.
    if (object == m_menu) {
        // Only the pointer is dropped: the stack is going by itself and must not be freed from
        // here. The built flag goes with it, since setRect rebuilds a menu that is marked as
        // built.
        m_menu = nullptr;
        m_menuIsBuilt = false;
        m_namedMenuAcceleratorsRegistered = false;
    }
}

void ZKButton::setMenuItemLook()
{
    // Assigned rather than added, so the constructor's defaults that are not in the mask, such as
    // SharedHilite and AutoHilite, are dropped.
    m_flags = kMenuItemFlags.mask;
}

// Style

ZKButtonStyle ZKButton::getStyle() const
{
    // The style is not stored but worked out from the kind and a few flags, which makes this the
    // inverse of applyStyle. A new style has to be added to both.
    switch (kind()) {
    case ZKButtonKind::Standard:
        if (!hasFlag(ZKObjectFlag::Opaque))
            return ZKButtonStyle::Transparent;
        // Tested before the border, because applyStyle gives Shadow a border too: in the other
        // order a shadow button would read back as Standard.
        if (hasFlag(ZKObjectFlag::Shadow))
            return ZKButtonStyle::Shadow;
        return hasFlag(ZKObjectFlag::ShowBorder) ? ZKButtonStyle::Standard : ZKButtonStyle::Opaque;
    case ZKButtonKind::Menu:
        // One kind serves two styles, and the stack decides the name: Menu applied in a stack with
        // HyperCard addressing reads back as Popup. The button must be in a stack here.
        return getStack()->usesHyperCardAddressing() ? ZKButtonStyle::Popup : ZKButtonStyle::Menu;
    default:
        // The cast relies on the remaining kinds having the same values as their styles.
        return static_cast<ZKButtonStyle>(kind());
    }
}

// Clears the bits that define a style, then adds those of the new one. Flags outside kStyleBits
// survive unless a case touches them, so hilite and arm flags carry over from the old style.
void ZKButton::applyStyle(ZKButtonStyle style)
{
    using enum ZKButtonStyle;
    constexpr ZKBits kStyleBits = ZKBits(ZKButtonFlag::StyleField, ZKObjectFlag::ShowBorder, ZKObjectFlag::Opaque,
                                         ZKObjectFlag::Shadow, ZKObjectFlag::Alignment);
    // Centring is part of the frame. The old alignment is cleared along with the style bits, so
    // the two do not mix.
    constexpr ZKBits kFramed{ZKObjectFlag::ShowBorder, ZKObjectFlag::Opaque, ZKTextAlign::Center};
    constexpr ZKBits kFullHilite{ZKButtonFlag::ArmBorder, ZKButtonFlag::HiliteFill, ZKButtonFlag::HiliteBorder};
    auto kindBits = [](ZKButtonKind kind) { return ZKBits(static_cast<uint32_t>(kind)); };

    // Comes before the flags change, while the entry field of the old style may still hold typed
    // text.
    takeEntryFieldText();
    setFlag(kStyleBits, false);
    switch (style) {
    case Standard:
        // Standard, Transparent, Shadow and Opaque set no kind bits: the cleared field already
        // means the Standard kind, and the flags alone tell the four apart.
        setFlag(kFramed | kFullHilite, true);
        break;
    case RoundRect:
        setFlag(kindBits(ZKButtonKind::RoundRect) | kFramed | ZKButtonFlag::HiliteFill, true);
        break;
    case Checkbox:
        setFlag(kindBits(ZKButtonKind::Checkbox), true);
        break;
    case RadioButton:
        setFlag(kindBits(ZKButtonKind::RadioButton), true);
        // From here on hiliteCardId files the hilite under a card instead of under 0, so each card
        // can have its own choice.
        setFlag(ZKButtonFlag::SharedHilite, false);
        break;
    case Menu:
    case Popup:
        setFlag(kindBits(ZKButtonKind::Menu) | kFramed | ZKButtonFlag::ArmBorder, true);
        if (m_menuMode == ZKMenuMode::Tabbed)
            splitTabItems();
        createEntryField();
        break;
    case Oval:
        setFlag(kindBits(ZKButtonKind::Oval) | ZKButtonFlag::HiliteFill, true);
        break;
    case Rectangle:
        setFlag(kindBits(ZKButtonKind::Rectangle) | kFramed | kFullHilite, true);
        break;
    case Transparent:
        setFlag(ZKTextAlign::Center, true);
        break;
    case Shadow:
        setFlag(kFramed | kFullHilite | ZKObjectFlag::Shadow, true);
        break;
    case Opaque:
        setFlag(ZKBits(ZKObjectFlag::Opaque, ZKTextAlign::Center, ZKButtonFlag::ArmBorder, ZKButtonFlag::HiliteFill),
                true);
        break;
    }
    // Has to precede prepareMenu, so that a menu made for the old style is not taken for the new
    // one.
    freeMenu(false);
    // As after a change of the text or the menu mode, a pulldown's items answer their accelerators at once.
    prepareMenu();
    // The kind decides which of the theme's fonts the button takes.
    fontAttributesChanged(false);
}

// Life

void ZKButton::open()
{
    // Read before the base class opens the control, as afterwards the button counts as open either
    // way.
    bool isFirst = !isOpen();
    uint32_t before = m_state;
    ZKControl::open();
    // Done on every open, not just the first, so that the state follows the record that applies
    // now. Card 0 resolves to the shared record or to the current card's.
    applyHiliteToState(getCardHilite(0));
    if (isFirst || before != m_state)
        updateIcon();
    if (!isFirst)
        return;

    // From here on the work is done once, however often the button is opened; close() undoes it at
    // the last close.
    if (hasFlag(ZKButtonFlag::Default)) {
        if (ZKCard* card = getCard()) {
            card->setDefaultButton(this);
            setState(ZKButtonState::DefaultLook, true);
        }
    }
    registerMnemonic();
    if (kind() == ZKButtonKind::Menu) {
        if (m_menuMode == ZKMenuMode::Tabbed)
            splitTabItems();
        else if (m_menuMode == ZKMenuMode::ComboBox)
            createEntryField();
        else if (m_menuMode == ZKMenuMode::None || m_menuMode == ZKMenuMode::Pulldown)
            prepareMenu();
    }
    if (m_acceleratorKey != 0)
        gZKOpenStacks.addAccelerator(this, getStack(), m_acceleratorKey, m_acceleratorModifiers);
}

void ZKButton::close()
{
    // The last close. The clean-up runs before the base class closes the control, while isOpen()
    // still holds for the methods called here.
    if (openCount() == 1) {
        showIconImage(nullptr);
        if (hasState(ZKButtonState::DefaultLook)) {
            // Only the look goes. The Default flag stays, so the next first open makes this the
            // card's default button again.
            setState(ZKButtonState::DefaultLook, false);
            if (ZKCard* card = getCard())
                card->forgetButton(this);
        }
        unregisterMnemonic();
        m_tabItems.clear();
        // An open menu is closed before freeMenu may release it.
        if (hasState(ZKButtonState::MenuOpen))
            closeMenu();
        // The submenu of an item was built from the text of the menu that holds the item, and the item has none to
        // build it again from: it stays for the next time the menu shows, and goes with the item.
        freeMenu(m_itemKind != ZKMenuItemKind::Item);
        takeEntryFieldText();
        if (m_acceleratorKey != 0)
            gZKOpenStacks.removeAccelerators(this);
        m_hovering = false;
    }
    ZKControl::close();
}

void ZKButton::setRect(const ZKRectangle& rect)
{
    ZKControl::setRect(rect);
    placeEntryField();
    // A menu that is already built is thrown away and prepared again for the new rectangle;
    // without one there is nothing to redo.
    if (m_menu && m_menuIsBuilt) {
        freeMenu(true);
        prepareMenu();
    }
}

bool ZKButton::imageChanged(ZKImage* image, bool deleting)
{
    // True only for the image on show; an image that merely has its id in another slot is not this
    // button's concern.
    if (!m_icons || m_icons->current != image)
        return false;
    // The pointer is cleared without removeReferrer, since the image itself is going. The redraw
    // below then no longer finds it.
    if (deleting)
        m_icons->current = nullptr;
    redrawIfOpen();
    return true;
}

// Finding

ZKControl* ZKButton::findByNumber(ZKObjectType type, uint32_t& counter)
{
    // Only pulldown menus use up the counter. With a counter of 1 the first pulldown lowers it to
    // 0 and the second is the match. The match wraps the unsigned counter, so the search must end
    // there.
    if (type == ZKObjectType::Menu)
        return isMenu(ZKMenuMode::Pulldown) && counter-- == 0 ? this : nullptr;
    return ZKControl::findByNumber(type, counter);
}

ZKControl* ZKButton::findByName(ZKObjectType type, ZKNameRef reference)
{
    if (type != ZKObjectType::Menu)
        return ZKControl::findByName(type, reference);
    return isMenu(ZKMenuMode::Pulldown) && ZKObjectNameMatches(name(), ZKObjectType::Menu, reference) ? this : nullptr;
}

bool ZKButton::count(ZKObjectType type, const ZKObject* stop, uint32_t& counter)
{
    // The button is counted before it is compared with the stop object, so a pulldown that is the
    // stop is included in its own number. Other buttons still end the count when they are the
    // stop.
    if (type == ZKObjectType::Menu) {
        if (isMenu(ZKMenuMode::Pulldown))
            ++counter;
        return stop == this;
    }
    return ZKControl::count(type, stop, counter);
}

// Hilite, per card

uint32_t ZKButton::hiliteCardId(uint32_t cardId) const
{
    // Gives the key under which a hilite is filed. Asked for card 12, a shared hilite gives 0 and
    // an unshared one 12; asked for 0, an unshared one gives the current card's id, or 0 when
    // there is no card.
    if (hasFlag(ZKButtonFlag::SharedHilite))
        return 0;
    if (cardId != 0)
        return cardId;
    ZKCard* card = getCard();
    return card ? card->id() : 0;
}

// Moves the record it finds to the front, which getCardData and collapseCardData rely on. Only the
// owning pointers move, so references to records stay valid.
ZKButtonData* ZKButton::findCardData(uint32_t cardId)
{
    uint32_t id = hiliteCardId(cardId);
    auto found = std::find_if(m_cardHilites.begin(), m_cardHilites.end(),
                              [&](const std::unique_ptr<ZKButtonData>& data) { return data->cardId() == id; });
    if (found == m_cardHilites.end())
        return nullptr;
    // The card that was asked for last is the likeliest to be asked for next.
    std::rotate(m_cardHilites.begin(), found, found + 1);
    return m_cardHilites.front().get();
}

// Creates a blank record when the card has none, so the caller always has one to write to.
ZKButtonData& ZKButton::cardData(uint32_t cardId)
{
    if (ZKButtonData* found = findCardData(cardId))
        return *found;
    m_cardHilites.insert(m_cardHilites.begin(), std::make_unique<ZKButtonData>(hiliteCardId(cardId)));
    return *m_cardHilites.front();
}

// Reading can add a record, because cardData makes a missing one.
ZKHilite ZKButton::getCardHilite(uint32_t cardId)
{
    return cardData(cardId).hilite();
}

// The two bits are never set together: On sets the first, Mixed the second, and any other value
// clears both.
void ZKButton::applyHiliteToState(ZKHilite hilite)
{
    setState(ZKButtonState::Hilited, hilite == ZKHilite::On);
    setState(ZKButtonState::Mixed, hilite == ZKHilite::Mixed);
}

// Returns whether the state of the open button changed, not whether the record did. For a button
// open on card 5, an unshared hilite set for card 7 is stored but returns false, so nothing is
// redrawn.
bool ZKButton::setHiliteState(uint32_t cardId, ZKHilite hilite)
{
    ZKButtonData& data = cardData(cardId);
    // Compared before the write, as listeners are told of a new value even when it belongs to a
    // card that is not showing.
    bool changedValue = data.hilite() != hilite;
    data.setHilite(hilite);
    bool changedState = false;
    ZKCard* card = getCard();
    if (isOpen() && (cardId == 0 || hasFlag(ZKButtonFlag::SharedHilite) || (card && card->id() == cardId))) {
        uint32_t before = m_state;
        applyHiliteToState(hilite);
        changedState = before != m_state;
    }
    if (changedValue)
        markForListeners();
    return changedState;
}

void ZKButton::setHiliteForCard(uint32_t cardId, ZKHilite hilite)
{
    if (!setHiliteState(cardId, hilite))
        return;
    updateIcon();
    redrawIfOpen();
}

// Switches off the other members of a radio family, those with the same number and the same owner.
// Family 0 means none. This button's own hilite is left to the caller.
void ZKButton::unhiliteFamily()
{
    ZKObject* container = owner();
    if (m_family == 0 || !container)
        return;
    auto unhilite = [&](ZKControl* control) {
        ZKButton* other = ZKAsButton(control);
        // A button of the same number inside a group on the card is of another family.
        if (other && other != this && other->m_family == m_family && other->owner() == container)
            other->setHiliteForCard(0, ZKHilite::Off);
    };
    if (ZKGroup* group = ZKAsGroup(container)) {
        // Walks a copy of the list, so that a change to the group's children during the loop
        // cannot invalidate the iteration.
        for (ZKControl* child : std::vector<ZKControl*>(group->children().begin(), group->children().end()))
            unhilite(child);
        return;
    }
    if (ZKCard* card = container->is(ZKObjectType::Card) ? static_cast<ZKCard*>(container) : nullptr) {
        // Numbers run from the count down to 1, and the count is taken once, before the loop.
        for (uint32_t number = card->countControls(ZKObjectType::Button, ZKObjectType::Card); number > 0; --number)
            unhilite(card->findControlByNumber(number, ZKObjectType::Button, ZKObjectType::Card));
    }
}

// Appends exactly one record in every case, a blank one if need be. setCardData takes them back by
// position, so a skipped button would shift the records of all the controls after it.
void ZKButton::getCardData(uint32_t cardId, ZKCardDataTransfer transfer, ZKCardDataList& list)
{
    ZKButtonData* data = hasFlag(ZKButtonFlag::SharedHilite) ? nullptr : findCardData(cardId);
    if (!data) {
        list.push_back(std::make_unique<ZKButtonData>(cardId));
        return;
    }
    if (transfer == ZKCardDataTransfer::Copy) {
        list.push_back(data->clone());
        // Without Copy the record itself changes hands: ownership passes to the list and the
        // emptied slot is erased.
        return;
    }
    // findCardData brought the record to the front.
    list.push_back(std::move(m_cardHilites.front()));
    m_cardHilites.erase(m_cardHilites.begin());
}

void ZKButton::setCardData(ZKCardDataList& list, uint32_t cardId)
{
    if (list.empty())
        return;
    // The card hands each control the record it took from it, in the same order.
    std::unique_ptr<ZKFieldData> front = std::move(list.front());
    // The record is taken off the list before the shared test, so that the next control finds its
    // own at the front even when this button discards it.
    list.erase(list.begin());
    // A shared hilite belongs to no card: the record that a card hands back is a blank, and the button keeps its own.
    if (hasFlag(ZKButtonFlag::SharedHilite))
        return;
    // The downcast holds only while the list is in step with the controls, as getCardData puts a
    // ZKButtonData there for a button.
    auto data = std::unique_ptr<ZKButtonData>(static_cast<ZKButtonData*>(front.release()));
    data->setCardId(cardId);
    // An earlier record for the card goes first, which keeps one record per card.
    std::erase_if(m_cardHilites, [&](const std::unique_ptr<ZKButtonData>& each) { return each->cardId() == cardId; });
    // Read now, because the record is moved into the list on the next line.
    ZKHilite hilite = data->hilite();
    m_cardHilites.insert(m_cardHilites.begin(), std::move(data));
    if (isOpen() && !hasFlag(ZKButtonFlag::SharedHilite) && getCard() && getCard()->id() == cardId) {
        applyHiliteToState(hilite);
        updateIcon();
        redrawIfOpen();
    }
}

void ZKButton::pruneCardData()
{
    if (hasFlag(ZKButtonFlag::SharedHilite))
        return;
    ZKObject* outer = owner();
    // Climbs through nested groups to the outermost one, since that is the group a card places.
    // For a button directly on a card the result is no group, and nothing is pruned.
    while (outer && ZKAsGroup(outer->owner()))
        outer = outer->owner();
    ZKGroup* background = ZKAsGroup(outer);
    ZKStack* stack = getStack();
    if (!background || !stack)
        return;
    // Drops the records of cards that are gone or no longer place the group. A record for 0 names
    // no card and is kept.
    std::erase_if(m_cardHilites, [&](const std::unique_ptr<ZKButtonData>& data) {
        if (data->cardId() == 0)
            return false;
        ZKCard* card = stack->findCardById(data->cardId());
        return !card || !card->placesId(background->id());
    });
}

void ZKButton::collapseCardData()
{
    // The shared hilite is the one to keep; finding it brings it to the front.
    if (hasFlag(ZKButtonFlag::SharedHilite))
        findCardData(0);
    // Keeps the front record, which for an unshared hilite is the one last looked up or added.
    if (m_cardHilites.size() > 1)
        m_cardHilites.resize(1);
    // The survivor is filed under the current card, or 0 without one, so that hiliteCardId finds
    // it again.
    if (!m_cardHilites.empty() && !hasFlag(ZKButtonFlag::SharedHilite)) {
        ZKCard* card = getCard();
        m_cardHilites.front()->setCardId(card ? card->id() : 0);
    }
}

// A shared hilite is held for card 0 and stays so; pasted hilites come for card 0 too, and go to the card given.
void ZKButton::changeCardDataId(uint32_t oldId, uint32_t newId)
{
    if (hasFlag(ZKButtonFlag::SharedHilite))
        return;
    for (const std::unique_ptr<ZKButtonData>& data : m_cardHilites) {
        if (data->cardId() == oldId)
            data->setCardId(newId);
    }
}

// Label, icons and keys

ZKRef<ZKStringRef> ZKButton::getLabelText()
{
    // Typing in a combo box may be newer than the stored label, so it is fetched before the label
    // is read. Without a label the button's name stands in.
    refreshLabelFromEntryField();
    if (hasFlag(ZKButtonFlag::HasLabel))
        return m_label;
    ZKRef<ZKStringRef> text;
    ZKStringCopy(ZKNameGetString(name()), text.out());
    return text;
}

void ZKButton::storeLabel(ZKStringRef label)
{
    m_label = ZKRetain(label);
    // An empty label counts as none, which makes getLabelText fall back to the name.
    setFlag(ZKButtonFlag::HasLabel, !ZKStringIsEmpty(label));
    // The field is written only when its text differs, so storing the text it already shows leaves
    // the selection alone.
    if (m_entryField &&
        !ZKStringIsEqualTo(m_entryField->getParagraphsOfPart(0).text(), label, kZKStringOptionCompareExact)) {
        m_entryField->setPlainText(0, label);
        // Typing goes on after the new text.
        if (m_entryField->hasState(ZKObjectState::Focused)) {
            int32_t end = m_entryField->getParagraphsOfPart(0).length();
            m_entryField->setSelectionRange(end, end, {});
        }
        m_entryField->invalidateAll();
    }
}

uint32_t ZKButton::iconId(ZKButtonIconSlot slot) const
{
    return m_icons ? m_icons->ids[static_cast<size_t>(slot)] : 0;
}

// The record of ids is made for the first icon and dropped with the last. Returns whether any icon
// is left.
bool ZKButton::storeIconId(ZKButtonIconSlot slot, uint32_t id)
{
    if (!m_icons)
        m_icons = std::make_unique<ZKButtonIcons>();
    m_icons->ids[static_cast<size_t>(slot)] = id;
    bool hasIcons = !m_icons->isEmpty();
    if (!hasIcons) {
        // Has to come before the reset: the record holds the image pointer, and without this the
        // image would go on listing the button as a referrer.
        showIconImage(nullptr);
        m_icons.reset();
    }
    setFlag(ZKBits(ZKButtonFlag::ShowIcon, ZKButtonFlag::HasIcons), hasIcons);
    if (hasIcons)
        updateIcon();
    return hasIcons;
}

void ZKButton::setVisited(bool on)
{
    if (!changeState(ZKButtonState::Visited, on))
        return;
    updateIcon();
    redrawIfOpen();
}

// Picks the slot by rank: disabled, then armed, then hilited, then at rest. Hovering counts only
// for an armed or resting button that has a hover icon. Callers redraw themselves where they need
// to.
void ZKButton::updateIcon()
{
    if (!isOpen() || !m_icons)
        return;
    using enum ZKButtonIconSlot;
    // The flag alone is not enough: the last known mouse position must also lie within the button.
    bool hovering = m_hovering && isMousePointInside();
    bool hasHover = iconId(Hover) != 0;
    ZKButtonIconSlot slot = Normal;
    if (isDisabled())
        slot = Disabled;
    else if (hasState(ZKButtonState::Armed))
        slot = gZKInput.buttons != 0 ? Hilited : (hovering && hasHover ? Hover : Armed);
    else if (isHilited())
        slot = Hilited;
    else
        slot = hovering && hasHover ? Hover : (hasState(ZKButtonState::Visited) ? Visited : Normal);
    // An empty slot falls back to the normal icon. With Visited at 0 and Normal at 1004 a visited
    // button shows 1004; with both at 0 it shows none.
    uint32_t id = iconId(slot) != 0 ? iconId(slot) : iconId(Normal);
    ZKImage* image = id != 0 ? ZKAsImage(resolveImageById(id)) : nullptr;
    // An unchanged image is left alone, which saves taking the button off its list and adding it
    // again.
    if (image != m_icons->current)
        showIconImage(image);
}

// The button is among the users of the image that it shows, so that it hears of changes and of its deletion.
void ZKButton::showIconImage(ZKImage* image)
{
    if (!m_icons)
        return;
    // The exchange stores the new image first, so the button no longer names the old one when that
    // one drops it.
    if (ZKImage* previous = std::exchange(m_icons->current, image))
        previous->removeReferrer(this);
    if (image)
        image->addReferrer(this);
}

ZKIconGravity ZKButton::iconGravity() const
{
    return static_cast<ZKIconGravity>(m_gravityAndReportName & kGravityMask);
}

void ZKButton::setIconGravity(ZKIconGravity gravity)
{
    // The byte is shared with the report name setting, so only the bits under the mask are
    // replaced.
    m_gravityAndReportName =
        static_cast<uint8_t>((m_gravityAndReportName & ~kGravityMask) | (static_cast<uint8_t>(gravity) & kGravityMask));
}

void ZKButton::setDefaultLook(bool on)
{
    if (hasState(ZKButtonState::DefaultLook) == on)
        return;
    // The look can alter the border's width, so it is measured before and after. The wider one is
    // invalidated, or the remains of a thicker border would stay on screen.
    uint16_t border = getFocusBorderWidth();
    setState(ZKButtonState::DefaultLook, on);
    invalidateOutset(std::max(border, getFocusBorderWidth()));
}

void ZKButton::registerMnemonic()
{
    if (!isOpen() || m_mnemonic == 0 || isDisabled())
        return;
    ZKRef<ZKStringRef> label = getLabelText();
    // The mnemonic is a position in the label counted from 1, with 0 for none. In "Open" 1 is
    // index 0 and registers the lower-case o, while 5 lies past the end and registers nothing.
    if (m_mnemonic > ZKStringGetLength(label))
        return;
    uint32_t key = ZKKeyCodeToLower(ZKStringGetCharAtIndex(label, m_mnemonic - 1u));
    getStack()->addMnemonic(this, key);
    // A button with a menu is entered in the list of open stacks too, and unregisterMnemonic takes
    // it out of both.
    if (hasMenu())
        gZKOpenStacks.addMenu(this, key);
}

void ZKButton::unregisterMnemonic()
{
    // The button may already be without a stack, but its menu entry still has to go.
    if (ZKStack* stack = getStack())
        stack->removeMnemonic(this);
    gZKOpenStacks.removeMenu(this);
}

// Registers for the stack that is passed in, where open() uses the button's own.
void ZKButton::registerAccelerator(ZKStack* stack)
{
    if (m_acceleratorKey != 0)
        gZKOpenStacks.addAccelerator(this, stack, m_acceleratorKey, m_acceleratorModifiers);
}

void ZKButton::unregisterAccelerator(ZKStack* stack)
{
    if (m_acceleratorKey != 0)
        gZKOpenStacks.removeAccelerators(this, stack);
}

bool ZKButton::isMousePointInside() const
{
    // Tests the position the button last recorded and does not ask for the current one.
    return ZKRectangleContainsPoint(m_rect, m_mousePosition.x, m_mousePosition.y);
}
