// The fonts and colours of the native theme. The fonts are named by kind, and the font system makes them; the
// colours have not been built yet.
#include "render/theme_style.h"

#include "foundation/name.h"
#include "support/unavailable.h"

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

bool ZKMacGetThemeColor(ZKThemeControlType, uint32_t, uint32_t, ZKThemeColorKind, ZKColor&)
{
    return ZKUnavailable("the native theme");
}
