// The fonts and colours of the native theme. The fonts are named by kind, and the font system makes them; the colours
// are the theme's own fixed palette: white controls and windows, near-black text, and one accent colour.
#include "render/theme_style.h"

#include "foundation/name.h"

#include "render/appearance_globals.h"
#include <optional>

namespace {

using enum ZKThemeControlType;

// The desktop's usual sizes for each kind of font.
constexpr uint16_t kMessageFontSize = 13;
constexpr uint16_t kTextFontSize = 13;
constexpr uint16_t kMenuFontSize = 14;
constexpr uint16_t kStyledTextFontSize = 12;
constexpr uint16_t kTooltipFontSize = 11;
constexpr uint16_t kSystemFontSize = 13;

} // namespace

ZKThemeFont ZKMacGetThemeFont(ZKThemeControlType type, uint32_t)
{
    switch (type) {
    case Button:
    case Checkbox:
    case RadioButton:
    case TabButton:
    case TabPane:
    case Label:
    case List:
    case MessageBox:
        return {ZKNAME("(Message)"), kMessageFontSize};
    case InputField:
    case ComboBox:
        return {ZKNAME("(Text)"), kTextFontSize};
    case Menu:
    case MenuItem:
    case OptionMenu:
    case PulldownMenu:
    case PopupMenu:
        return {ZKNAME("(Menu)"), kMenuFontSize};
    case RichText:
        return {ZKNAME("(Styled Text)"), kStyledTextFontSize};
    case Tooltip:
        return {ZKNAME("(Tooltip)"), kTooltipFontSize};
    default:
        return {ZKNAME("(System)"), kSystemFontSize};
    }
}

namespace {

constexpr ZKColor kTextColor = ZKColorFromBytes(29, 29, 31);
constexpr ZKColor kDisabledTextColor = ZKColorFromBytes(150, 150, 156);
constexpr ZKColor kControlColor = ZKColorFromBytes(255, 255, 255);
constexpr ZKColor kSelectedTextBackground = ZKColorFromBytes(179, 207, 250);
constexpr ZKColor kTooltipColor = ZKColorFromBytes(255, 255, 240);
constexpr ZKColor kShadowColor = ZKColorFromBytes(160, 160, 166);
constexpr ZKColor kBorderColor = ZKColorFromBytes(190, 190, 196);
constexpr ZKColor kTopColor = ZKColorFromBytes(255, 255, 255);
constexpr ZKColor kBottomColor = ZKColorFromBytes(172, 172, 178);

bool isSelected(uint32_t state)
{
    return (state & kZKThemeStateSelected) != 0;
}

// Menus and lists show their chosen item in the accent colour, with white text on it.
bool showsSelection(ZKThemeControlType type)
{
    switch (type) {
    case List:
    case Menu:
    case MenuItem:
    case OptionMenu:
    case PulldownMenu:
    case PopupMenu:
    case TabButton:
    case TabPane:
        return true;
    default:
        return false;
    }
}

ZKColor textColor(ZKThemeControlType type, uint32_t state)
{
    if ((state & kZKThemeStateDisabled) != 0)
        return kDisabledTextColor;
    if (isSelected(state) && showsSelection(type) && type != TabButton && type != TabPane)
        return kZKColorWhite;
    return kTextColor;
}

std::optional<ZKColor> backgroundColor(ZKThemeControlType type, uint32_t state)
{
    if (isSelected(state))
        return type == InputField || type == RichText ? kSelectedTextBackground : kZKThemeAccentColor;
    if (type == Tooltip)
        return kTooltipColor;
    return kControlColor;
}

} // namespace

bool ZKMacGetThemeColor(ZKThemeControlType type, uint32_t, uint32_t state, ZKThemeColorKind kind, ZKColor& color)
{
    // The emulated looks keep the engine's own colours, and so does an object that asks for the legacy theme.
    if (!gZKAppearance.theme || (state & kZKThemeStateLegacy) != 0)
        return false;
    std::optional<ZKColor> answer;
    switch (kind) {
    case ZKThemeColorKind::Text:
        answer = textColor(type, state);
        break;
    case ZKThemeColorKind::Background:
        answer = backgroundColor(type, state);
        break;
    case ZKThemeColorKind::Shadow:
        answer = kShadowColor;
        break;
    case ZKThemeColorKind::Border:
        answer = kBorderColor;
        break;
    case ZKThemeColorKind::Focus:
        answer = kZKThemeAccentColor;
        break;
    case ZKThemeColorKind::Top:
    case ZKThemeColorKind::Left:
        answer = kTopColor;
        break;
    case ZKThemeColorKind::Bottom:
    case ZKThemeColorKind::Right:
        answer = kBottomColor;
        break;
    }
    if (answer)
        color = *answer;
    return answer.has_value();
}
