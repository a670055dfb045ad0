// The interface of a native theme, which draws the parts of controls. The base class supports nothing, so that with it
// every control draws itself. The theme in use, if any, is gZKAppearance.theme.
#pragma once

#include "foundation/ref.h"
#include "render/appearance_globals.h"
#include "support/geometry.h"

#include <variant>

class ZKGraphicsContext;
class ZKObject;

// Controls adjust some of their geometry to the theme in use. Ours is Native.
enum class ZKThemeId : uint32_t { None = 0, NativeWindows = 6, Native = 7, NativeToolkit = 8 };

enum class ZKWidgetType : uint32_t {
    None = 0,
    Checkbox = 2,
    PushButton = 3,
    BevelButton = 4,
    RadioButton = 5,
    OptionButton = 6,
    FocusRing = 8,
    ComboBox = 9,
    ComboButton = 10,
    ComboText = 11,
    Pulldown = 13,
    TabPane = 14,
    Tab = 15,
    TextFieldFrame = 17,
    SmallScrollbar = 19,
    Scrollbar = 24,
    ListBoxFrame = 40,
    ProgressBar = 44,
    Slider = 49,
    GroupFrame = 56,
    GroupFill = 57,
    SecondaryGroupFrame = 58,
    SecondaryGroupFill = 59,
};

// The bits of ZKWidgetInfo::state.
constexpr uint32_t kZKWidgetStateDisabled = 1u << 0;
constexpr uint32_t kZKWidgetStatePressed = 1u << 1;
constexpr uint32_t kZKWidgetStateOn = 1u << 2;
constexpr uint32_t kZKWidgetStateDefault = 1u << 3;
constexpr uint32_t kZKWidgetStateHover = 1u << 4;
constexpr uint32_t kZKWidgetStateFocused = 1u << 5;
constexpr uint32_t kZKWidgetStateReadOnly = 1u << 6;     // Fields.
constexpr uint32_t kZKWidgetStateControlHover = 1u << 6; // Scrollbars.
constexpr uint32_t kZKWidgetStateInactive = 1u << 7;

// The bits of ZKWidgetInfo::attributes: for scrollbars, and then for tabs.
constexpr uint32_t kZKWidgetAttributeShowValue = 1u << 13;
constexpr uint32_t kZKWidgetAttributeVertical = 1u << 14;
constexpr uint32_t kZKWidgetAttributePreviousTabSelected = 1u << 13;
constexpr uint32_t kZKWidgetAttributeNextTabSelected = 1u << 14;
constexpr uint32_t kZKWidgetAttributeTabAtLeftEdge = 1u << 15;
constexpr uint32_t kZKWidgetAttributeFirstTab = 1u << 21;
constexpr uint32_t kZKWidgetAttributeLastTab = 1u << 22;
// A check box that is neither checked nor clear.
constexpr uint32_t kZKWidgetAttributeMixed = 1u << 0;

enum class ZKWidgetPart : uint32_t {
    None,
    All,
    DecreaseArrow,
    IncreaseArrow,
    DecreaseTrack,
    IncreaseTrack,
    Thumb,
    ComboButton,
    ComboText,
};

enum class ZKThemeMetric : uint32_t {
    TabOverlap = 0,
    TabRightMargin = 1,
    TabLeftMargin = 2,
    TabUnselectedOffset = 3,
    TabStartOffset = 4,
    ComboButtonSize = 5,
    PartRect = 10, // For getWidgetRect.
    ScrollbarThickness = 11,
    OptionButtonArrowSize = 12,
    CheckboxSize = 13,
    RadioButtonSize = 14,
    TabHeight = 17,
};

enum class ZKThemeProperty : uint32_t {
    DrawsArrows = 1,
    DrawsHover = 2,
    DrawsTabPaneFirst = 3,
    TabsOverlapPane = 4,
    MenuBackColor,
    MenuBorderColor,
    MenuTextColor,
    MenuHiliteColor,
    // Its progress bars move by themselves, so that they are drawn again about 30 times a second.
    AnimatesProgress,
};

struct ZKWidgetScrollData {
    double start = 0;
    double position = 0;
    double end = 0;
    double thumbSize = 0;
    double pageIncrement = 0;
    double lineIncrement = 0;
};

// Where the selected tab meets the pane, from the pane's left edge.
struct ZKWidgetTabPaneData {
    int16_t gapStart = 0;
    int16_t gapLength = 0;
};

// What a control asks the theme about.
struct ZKWidgetInfo {
    ZKWidgetType type = ZKWidgetType::None;
    uint32_t state = 0;
    uint32_t attributes = 0;
    ZKWidgetPart part = ZKWidgetPart::None;
    // The rectangle is that of a group box's label.
    std::variant<std::monostate, ZKWidgetScrollData, ZKWidgetTabPaneData, ZKRectangle> data{};
    ZKObject* object = nullptr;
};

// The operations that draw answer whether they did; when they did not, the caller draws.
class ZKTheme {
public:
    virtual ~ZKTheme() = default;

    virtual bool load() { return false; }
    virtual void unload() {}
    virtual ZKThemeId getThemeId() const { return ZKThemeId::None; }
    virtual ZKLookAndFeel getThemeFamilyId() const { return {}; }
    virtual int32_t getMetric(ZKThemeMetric) const { return 0; }
    virtual bool isWidgetSupported(ZKWidgetType) const { return false; }
    // The rectangle of the part that the widget record names; `result` is left alone when the theme has none.
    virtual void getWidgetRect(const ZKWidgetInfo&, ZKThemeMetric, const ZKRectangle&, ZKRectangle& /*result*/) const {}
    virtual bool drawWidget(ZKGraphicsContext&, const ZKWidgetInfo&, const ZKRectangle&) { return false; }
    virtual ZKWidgetPart hitTest(const ZKWidgetInfo&, int16_t /*x*/, int16_t /*y*/, const ZKRectangle&)
    {
        return ZKWidgetPart::None;
    }
    virtual bool getThemePropBool(ZKThemeProperty) const { return false; }
    virtual ZKRef<ZKStringRef> getThemePropString(ZKThemeProperty) const;

    // The height of a tooltip without its text.
    virtual int32_t getTooltipStartingHeight() const { return 0; }
    virtual bool styleTooltipWindow(ZKObject& /*tooltip*/, const ZKRectangle&) { return false; }
    virtual bool drawTooltipBackground(ZKGraphicsContext&, const ZKRectangle&) { return false; }
    virtual bool drawMenuBackground(ZKGraphicsContext&, const ZKRectangle& /*dirty*/, const ZKRectangle&)
    {
        return false;
    }
    virtual bool drawMenuScrollStrip(ZKGraphicsContext&, const ZKRectangle& /*strip*/, const ZKRectangle& /*card*/)
    {
        return false;
    }
    virtual bool drawMenuBarBackground(ZKGraphicsContext&, const ZKRectangle& /*dirty*/, const ZKRectangle&,
                                       bool /*current*/)
    {
        return false;
    }

    virtual bool drawFocusBorder(ZKGraphicsContext&, ZKObject&, const ZKRectangle&) { return false; }
    // The window's background, behind an object that has no background colour or pattern of its own.
    virtual bool drawBackground(ZKGraphicsContext&, const ZKRectangle&, const ZKRectangle& /*dirty*/, ZKObject&)
    {
        return false;
    }
};

// The theme in use when it draws that widget, else null.
inline ZKTheme* ZKThemeForWidget(ZKWidgetType type)
{
    ZKTheme* theme = gZKAppearance.theme;
    return theme && theme->isWidgetSupported(type) ? theme : nullptr;
}

inline bool ZKThemeIs(ZKThemeId id)
{
    return gZKAppearance.theme && gZKAppearance.theme->getThemeId() == id;
}

// The look of that name, whether emulated or given by a theme.
inline bool ZKLookIsMacintosh()
{
    const ZKTheme* theme = gZKAppearance.theme;
    return gZKAppearance.lookAndFeel == ZKLookAndFeel::Macintosh ||
           (theme && theme->getThemeFamilyId() == ZKLookAndFeel::Macintosh);
}

inline bool ZKLookIsEmulatedMacintosh()
{
    return gZKAppearance.lookAndFeel == ZKLookAndFeel::Macintosh && !gZKAppearance.theme;
}
