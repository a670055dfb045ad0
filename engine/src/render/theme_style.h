// The fonts and colours that controls have when neither they nor their owners set any.
#pragma once

#include "foundation/base.h"
#include "support/color.h"

class ZKFont;

// The values of the themeClass property.
enum class ZKThemeControlType : uint32_t {
    None,
    Button,
    Checkbox,
    RadioButton,
    TabButton,
    TabPane,
    Label,
    InputField,
    List,
    Menu,
    MenuItem,
    OptionMenu,
    PulldownMenu,
    ComboBox,
    PopupMenu,
    ProgressBar,
    RichText,
    Scrollbar,
    Slider,
    SpinArrows,
    Tooltip,
    Window,
    MessageBox,
};

// The bits of an object's theme state.
constexpr uint32_t kZKThemeStateDisabled = 1u << 0;
constexpr uint32_t kZKThemeStateMouseOver = 1u << 2;
constexpr uint32_t kZKThemeStateMouseFocus = 1u << 3;
constexpr uint32_t kZKThemeStateSelected = 1u << 8;
constexpr uint32_t kZKThemeStateWindowActive = 1u << 9;
constexpr uint32_t kZKThemeStateLegacy = 1u << 31;

enum class ZKThemeColorKind : uint32_t {
    Text = 1,
    Background = 3, // With the selected state, the hilite colour.
    Shadow = 5,
    Border = 6,
    Focus = 7,
    Top = 8,
    Bottom = 9,
    Left = 10,
    Right = 11,
};

struct ZKThemeFont {
    ZKNameRef name; // Borrowed.
    uint16_t size;
};

ZKThemeFont ZKMacGetThemeFont(ZKThemeControlType type, uint32_t state);
bool ZKFontCreateThemeFont(ZKThemeControlType type, uint32_t part, uint32_t state, ZKFont*& font);

// False when the theme has no such colour.
bool ZKMacGetThemeColor(ZKThemeControlType type, uint32_t part, uint32_t state, ZKThemeColorKind kind, ZKColor& color);

// The colour of selections, default buttons and focus rings.
constexpr ZKColor kZKThemeAccentColor = ZKColorFromBytes(53, 120, 229);
// The accent as it shows while pressed.
constexpr ZKColor kZKThemeAccentPressedColor = ZKColorFromBytes(36, 94, 196);
