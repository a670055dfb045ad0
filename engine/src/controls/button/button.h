// The button control: push buttons, check boxes, radio buttons, tabs and menus. One class covers every style; the
// style and the menu mode decide how it looks and what a click does.
#pragma once

#include "controls/button/button_data.h"
#include "object/control.h"

#include <array>
#include <vector>

class ZKButtonMenuBuilder;
class ZKField;
struct ZKMenuPick;
enum class ZKWindowMode : uint8_t;
struct ZKWidgetInfo;

// The button's bits of the flag word, which stack files store.
enum class ZKButtonFlag : uint32_t {
    StyleField = 7u << 0,
    AutoArm = 1u << 14,
    AutoHilite = 1u << 15,
    SharedHilite = 1u << 16,
    ShowIcon = 1u << 17,
    ShowName = 1u << 18,
    Default = 1u << 19,
    ShowHilite = 1u << 20,
    HasLabel = 1u << 21,
    StandardMargins = 1u << 22,
    HasMenuText = 1u << 23,
    HasLabelWidth = 1u << 24,
    HasIcons = 1u << 25,
    HasMenuLines = 1u << 26,
    ArmFill = 1u << 28,
    ArmBorder = 1u << 29,
    HiliteFill = 1u << 30,
    HiliteBorder = 1u << 31,
};

// The button's bits of the state word.
enum class ZKButtonState : uint32_t {
    Pressed = 1u << 5,
    Hilited = 1u << 6,
    Armed = 1u << 13,
    MenuOpen = 1u << 14,
    DefaultLook = 1u << 16,
    PressInEntry = 1u << 17,
    ListScrollbar = 1u << 18,
    SubmenuChosen = 1u << 19,
    Mixed = 1u << 20,
    StaysOpen = 1u << 21,
    Visited = 1u << 22,
};

// What the style field of the flag word holds. Code 2 is not assigned.
enum class ZKButtonKind : uint8_t {
    Standard = 0,
    RoundRect = 1,
    Checkbox = 3,
    RadioButton = 4,
    Menu = 5,
    Oval = 6,
    Rectangle = 7,
};

// The values of the style property: the kinds, and the looks of the standard family.
enum class ZKButtonStyle : uint32_t {
    Standard = 0,
    RoundRect = 1,
    Checkbox = 3,
    RadioButton = 4,
    Menu = 5,
    Oval = 6,
    Rectangle = 7,
    Popup = 8,
    Transparent = 9,
    Shadow = 10,
    Opaque = 11,
};

enum class ZKMenuMode : uint8_t {
    None = 0,
    Tabbed = 1,
    Pulldown = 7,
    Popup = 8,
    Option = 9,
    Cascade = 10,
    ComboBox = 11,
};

enum class ZKMenuItemKind : uint8_t { None, Item, Separator };
// How an opening menu holds the mouse: through the menu that it is a submenu of, by getting every event, or by
// grabbing the pointer as well.
enum class ZKMenuHold : uint8_t { ByParent, Routed, Grabbed };

enum class ZKIconGravity : uint8_t {
    None,
    Left,
    Top,
    Right,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    Center,
    Resize,
    ResizeAspect,
    ResizeAspectFill,
};

// The six pictures a button can show, by the state they are for.
enum class ZKButtonIconSlot : uint8_t { Armed, Disabled, Hilited, Normal, Visited, Hover };
inline constexpr size_t kZKButtonIconSlots = 6;

struct ZKButtonIcons {
    std::array<uint32_t, kZKButtonIconSlots> ids{};
    ZKImage* current = nullptr; // The image shown now; open while the button is.

    bool isEmpty() const;
};

// An object that is offered every choice of a button's menu before "menuPick" is sent.
class ZKMenuHandler {
public:
    virtual ~ZKMenuHandler() = default;
    // Answers whether it took the choice. `previous` is null when there is none.
    virtual bool onMenuChoice(ZKButton& button, ZKStringRef item, ZKStringRef previous) = 0;
};

// The pictures of a radio button that the Macintosh look draws.
enum class ZKRadioIcon : uint8_t { Off, OffPressed, On, OnPressed, Count };

// The width that a check box or radio button keeps free for its mark.
inline constexpr uint16_t kZKCheckMarkWidth = 13;

class ZKButton : public ZKControl {
public:
    ZKButton();
    ZKButton(const ZKButton& other);
    ~ZKButton() override;

    ZKObjectType getType() const override { return ZKObjectType::Button; }
    const char* getTypeName() const override { return "button"; }
    const ZKPropertyTable* getPropertyTable() const override;
    ZKControl* clone(ZKCloneOwner ownedBy, ZKPlacement placement = ZKPlacement::None,
                     ZKAttachVisibility visibility = ZKAttachVisibility::Kept) override;
    bool visitSelf(ZKObjectVisitor& visitor) override;
    void removeReferenceTo(ZKObject* object) override;
    // The whole flag word of an item of a menu that a script creates.
    void setMenuItemLook();
    // The pictures of radio buttons in the Macintosh look, which the program draws itself; made on first use.
    static void createBuiltInIcons();

    // Style

    ZKButtonKind kind() const { return static_cast<ZKButtonKind>(m_flags & ZKBits(ZKButtonFlag::StyleField).mask); }
    bool isCheckOrRadio() const { return kind() == ZKButtonKind::Checkbox || kind() == ZKButtonKind::RadioButton; }
    ZKMenuMode menuMode() const { return m_menuMode; }
    bool isMenu(ZKMenuMode mode) const { return kind() == ZKButtonKind::Menu && m_menuMode == mode; }
    ZKButtonStyle getStyle() const;
    void applyStyle(ZKButtonStyle style);
    ZKMenuItemKind itemKind() const { return m_itemKind; }

    // Life

    void open() override;
    void close() override;
    void setRect(const ZKRectangle& rect) override;
    bool imageChanged(ZKImage* image, bool deleting) override;

    // Finding

    ZKControl* findByNumber(ZKObjectType type, uint32_t& counter) override;
    ZKControl* findByName(ZKObjectType type, ZKNameRef name) override;
    bool count(ZKObjectType type, const ZKObject* stop, uint32_t& counter) override;
    bool intersectsRect(const ZKRectangle& rect) override;

    // Hilite, per card

    ZKHilite getCardHilite(uint32_t cardId);
    // Answers whether the state word changed.
    bool setHiliteState(uint32_t cardId, ZKHilite hilite);
    // The same, then shows the change.
    void setHiliteForCard(uint32_t cardId, ZKHilite hilite);
    bool isHilited() const { return hasState(ZKButtonState::Hilited); }
    uint16_t family() const { return m_family; }
    void setFamily(uint16_t family) { m_family = family; }
    void unhiliteFamily();

    void getCardData(uint32_t cardId, ZKCardDataTransfer transfer, ZKCardDataList& list) override;
    void setCardData(ZKCardDataList& list, uint32_t cardId) override;
    void pruneCardData() override;
    void collapseCardData() override;
    void changeCardDataId(uint32_t oldId, uint32_t newId) override;

    // Combo box: the field in which the user types the choice, which the button owns while it is open.

    ZKField* entryField() const { return m_entryField.get(); }
    void createEntryField();
    // Copies the field's text into the label, then closes and deletes the field.
    void takeEntryFieldText();
    void refreshLabelFromEntryField();
    void placeEntryField();
    bool isInEntryField(int16_t x, int16_t y) const;
    void focusEntryField();
    void restoreEntryCaret();

    // Label, icons and keys

    ZKStringRef label() const { return m_label.get(); }
    // The label when it has one, else the name.
    ZKRef<ZKStringRef> getLabelText();
    void storeLabel(ZKStringRef label);
    ZKButtonIcons* icons() const { return m_icons.get(); }
    uint32_t iconId(ZKButtonIconSlot slot) const;
    // Answers whether the button still has icons.
    bool storeIconId(ZKButtonIconSlot slot, uint32_t id);
    void updateIcon();
    // Sets or clears the visited state, showing the visited icon at once when that changes it.
    void setVisited(bool on);
    ZKImage* iconImage() const { return m_icons ? m_icons->current : nullptr; }
    ZKIconGravity iconGravity() const;
    void setIconGravity(ZKIconGravity gravity);
    void setDefaultLook(bool on);
    void registerMnemonic();
    void unregisterMnemonic();
    void registerAccelerator(ZKStack* stack) override;
    void unregisterAccelerator(ZKStack* stack) override;

    // Input

    void gainKeyboardFocus() override;
    bool takeFocusForward(bool fromEnd) override;
    bool takeFocusBackward(bool fromEnd) override;
    void loseKeyboardFocus() override;
    bool handleKeyDown(ZKStringRef text, uint32_t key) override;
    bool handleKeyUp(ZKStringRef text, uint32_t key) override;
    bool handleMouseMove(int16_t x, int16_t y) override;
    void loseMouseFocus() override;
    bool handleMouseDown(uint16_t button) override;
    bool handleMouseUp(uint16_t button, ZKButtonRelease release) override;
    bool handleDoubleDown(uint16_t button) override;
    bool handleDoubleUp(uint16_t button) override;
    void handleTimerMessage(ZKNameRef name, ZKParameter* parameters) override;
    uint16_t getFocusBorderWidth() const override;
    // A click without the mouse: by the space or return key, an accelerator or a mnemonic.
    void activate(uint32_t key);

    // Menus

    // Whether the button is an item that opens a submenu.
    bool isCascade() const;
    bool hasMenu() const;
    // The stack that it shows as its menu, or null.
    ZKStack* menuStack() const;
    // Makes the menu ready, and answers whether the button has one.
    bool prepareMenu(bool force = false);
    void openMenu(ZKMenuHold hold);
    void closeMenu(ZKMenuClosing how = {}) override;
    void freeMenu(bool force);
    ZKStringRef menuText() const { return m_text.get(); }
    void setText(ZKStringRef text);
    void setMenuMode(ZKMenuMode mode);
    void setMenuName(ZKNameRef name);
    ZKNameRef menuName() const { return m_menuName.get(); }
    uint16_t menuHistory() const { return m_menuHistory; }
    void setMenuHistory(uint16_t number);
    void setMenuHistoryNumber(uint16_t number);
    uint16_t menuLines() const { return m_menuLines; }
    void setMenuLines(std::optional<uint16_t> lines);
    uint8_t menuMouseButton() const { return m_menuMouseButton; }
    uint16_t acceleratorKey() const { return m_acceleratorKey; }
    ZKStringRef acceleratorText() const { return m_acceleratorText.get(); }
    uint8_t acceleratorModifiers() const { return m_acceleratorModifiers; }
    // The choices of the menu report the item's name instead of its label.
    bool reportsName() const { return (m_gravityAndReportName & kReportNameBit) != 0; }
    void setMenuHandler(ZKMenuHandler* handler) { m_menuHandler = handler; }
    void sendMenuPick(ZKStringRef item, ZKStringRef previous);
    // The choice of an item of a menu that the engine built: a cascade's item goes to the top button as one path.
    void sendMenuPickForItem(ZKStringRef item);
    bool updateLabelFromMenu();
    ZKRef<ZKStringRef> getSelectedChunk();
    ZKRef<ZKStringRef> getSelectedLine();
    ZKRef<ZKStringRef> getSelectedText();
    const std::vector<ZKRef<ZKStringRef>>& tabItems() const { return m_tabItems; }
    // The 0-based tab under the mouse, or kZKNoTab.
    uint16_t findTabAt(int16_t x, int16_t y);
    uint16_t getTabbedWidth();
    bool usesThemeTabs() const;

    // Drawing

    void draw(ZKGraphicsContext& context, const ZKRectangle& dirty, ZKControlDrawing how) override;
    ZKPressedState getPressedState() const override;
    // The widget state bits for the theme.
    uint32_t getWidgetState(ZKWidgetInfo& widget) const;
    ZKThemeControlType getThemeControlType() const override;
    uint32_t getThemeState() const override;
    bool getShape(ZKObjectShape& shape) override;
    void redrawForHover();
    int16_t formattedWidth();
    int16_t formattedHeight();

    // Stack files

    ZKIOStatus save(ZKIOHandle& stream, uint32_t part, ZKExtendedData extended, uint32_t version) override;
    ZKIOStatus load(ZKIOHandle& stream, uint32_t version) override;
    ZKIOStatus saveExtendedData(ZKObjectWriter& writer, uint32_t part, uint32_t version) override;
    ZKIOStatus loadExtendedData(ZKObjectReader& reader, uint32_t version, uint32_t length) override;

    // Setters of the object and control that the button reacts to.

    void rename(ZKExecutionContext& context, ZKStringRef name) override;
    void setTextHeight(ZKExecutionContext& context, std::optional<uint16_t> height) override;
    void setTextFont(ZKExecutionContext& context, ZKStringRef font) override;
    void setTextSize(ZKExecutionContext& context, std::optional<uint16_t> size) override;
    void setTextStyle(ZKExecutionContext& context, const ZKTextStyle& style) override;
    void setEnabled(ZKExecutionContext& context, uint32_t part, bool on) override;
    void setDisabled(ZKExecutionContext& context, uint32_t part, bool on) override;
    void setShowBorder(ZKExecutionContext& context, bool on) override;
    void setCantSelect(ZKExecutionContext& context, bool on) override;
    void setMargins(ZKExecutionContext& context, const ZKMargins& margins) override;
    void rebuildMenu();
    void markMenuBarChanged();

private:
    friend class ZKButtonProperties;
    friend class ZKButtonRecord;
    friend class ZKButtonPainter;
    friend class ZKButtonMenuBuilder;

    // The record of a card's hilite, made when there is none; finding it brings it to the front.
    ZKButtonData& cardData(uint32_t cardId);
    ZKButtonData* findCardData(uint32_t cardId);
    uint32_t hiliteCardId(uint32_t cardId) const;
    void applyHiliteToState(ZKHilite hilite);
    bool isMousePointInside() const;
    bool takesFocusInMacLook() const;
    void showIconImage(ZKImage* image);
    void splitTabItems();
    bool isAcceleratorMenu() const;
    void chooseTab(uint16_t tab);
    bool stepTab(int step);
    bool pressMenu(uint16_t button);
    bool pressInOpenMenu(uint16_t button);
    bool pressInBrowseTool();
    bool moveInMenuMode(int16_t x, int16_t y);
    // An auto-arming button arms as the mouse comes in and disarms as it leaves.
    void armForMouse();
    void disarmForMouse();
    void followMouseWhilePressed(bool inside);
    // The hover icon or the theme's hover look, and the tab under the mouse.
    void trackHover(int16_t x, int16_t y, bool inside);
    bool releaseInBrowseTool(ZKButtonRelease release);
    void finishHiliteOnRelease();
    bool releaseMenu(uint16_t button);
    bool endGrabbedClick(uint16_t button);
    bool buildMenu();
    // The items of a menu stack named by menuName answer their accelerators in the button's stack while the button
    // is an open menu button that shows the stack as a pulldown, or with no menu of its own kind.
    bool answersNamedMenuAccelerators() const;
    void registerNamedMenuAccelerators();
    bool usesListMenu() const;
    bool buildListMenu();
    // The list field of a combo box's menu, while it is built.
    ZKField* listMenuField() const;
    void hiliteListLine(uint32_t number);
    uint32_t hilitedListLine() const;
    void trackListLine(int16_t x, int16_t y);
    void stepListLine(int32_t step);
    ZKWindowMode menuWindowMode() const;
    ZKRectangle optionMenuRect() const;
    static ZKButton* openCascadeIn(ZKStack& menu);
    // The cascade at the end of the chain of open submenus below the menu, if any.
    static ZKButton* deepestOpenCascadeIn(ZKStack& menu);
    // Whether the keys have moved to an item of this button's menu.
    bool hasFocusedMenuItem() const;
    bool isMouseOverMenu(const ZKStack& menu) const;
    bool closesOnSecondClick(uint16_t button);
    bool keepsMenuOpenOnRelease();
    void chooseMenuItem(const ZKMenuPick& pick);
    bool handleMenuKey(ZKStringRef text, uint32_t key);
    void forwardMoveToCascades(int16_t x, int16_t y);
    ZKButton* siblingPulldown(int step, const ZKPoint* point);
    void passMenuByMouseTo(ZKButton& other);
    void moveMenuTo(ZKButton* other);

    std::vector<std::unique_ptr<ZKButtonData>> m_cardHilites; // The most recently used first.
    std::unique_ptr<ZKButtonIcons> m_icons;
    std::unique_ptr<ZKField> m_entryField;
    ZKRef<ZKStringRef> m_label;
    ZKRef<ZKNameRef> m_menuName;
    ZKRef<ZKStringRef> m_text;
    ZKStack* m_menu = nullptr; // A stack that the button built and owns, or the named stack.
    ZKRef<ZKStringRef> m_acceleratorText;
    std::vector<ZKRef<ZKStringRef>> m_tabItems;
    ZKMenuHandler* m_menuHandler = nullptr;
    uint16_t m_menuHistory = 1;
    uint16_t m_menuLines = kZKDefaultMenuLines;
    uint16_t m_acceleratorKey = 0;
    uint16_t m_labelWidth = 0;
    uint16_t m_family = 0;
    uint16_t m_hoveredTab = kZKNoTab;
    uint32_t m_menuOpenedAt = 0; // The event time of the press that opened the menu.
    // Where the mouse was when the menu opened, in the button's stack, until it first moves.
    std::optional<ZKPoint> m_mouseAtMenuOpening;
    uint8_t m_menuDepth = 0;
    uint8_t m_menuMouseButton = 1;
    ZKMenuMode m_menuMode = ZKMenuMode::None;
    uint8_t m_acceleratorModifiers = 0;
    uint8_t m_mnemonic = 0;
    ZKMenuItemKind m_itemKind = ZKMenuItemKind::None;
    uint8_t m_gravityAndReportName = 0;
    bool m_hovering = false;
    bool m_pulsePending = false;
    bool m_menuIsBuilt = false; // The engine made the menu stack, and deletes it.
    bool m_namedMenuAcceleratorsRegistered = false;
    bool m_awaitsOpeningRelease = false;
    bool m_armedByMouse = false; // The mouse armed it and gave it the focus.

public:
    static constexpr uint16_t kZKNoTab = 65535;
    static constexpr uint16_t kZKDefaultMenuLines = 5;
    static constexpr uint8_t kReportNameBit = 1u << 5;
    static constexpr uint8_t kGravityMask = 0x1F;
};

// Null for anything but a button.
inline ZKButton* ZKAsButton(ZKObject* object)
{
    return object && object->is(ZKObjectType::Button) ? static_cast<ZKButton*>(object) : nullptr;
}
