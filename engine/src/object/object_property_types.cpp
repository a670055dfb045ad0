// How the values of the common properties are written in scripts.
#include "foundation/string.h"
#include "graphics/blend/ink.h"
#include "lang/enum_type.h"
#include "lang/execution_context.h"
#include "object/object_properties.h"
#include "render/theme_style.h"
#include "support/exec_errors.h"
#include "support/numbers.h"

namespace {

constexpr ZKEnumTypeElement kInks[] = {
#define ZK_INK(number, name, text, mode) {text, ZKInk::name},
#include "graphics/blend/inks.def"
#undef ZK_INK
};

constexpr ZKEnumTypeElement kLayerModes[] = {
    {"static", ZKLayerMode::Static},
    {"dynamic", ZKLayerMode::Dynamic},
    {"scrolling", ZKLayerMode::Scrolling},
    {"container", ZKLayerMode::Container},
};

constexpr ZKEnumTypeElement kThemes[] = {
    {"", ZKObjectTheme::Inherit},
    {"native", ZKObjectTheme::Native},
    {"legacy", ZKObjectTheme::Legacy},
};

constexpr ZKEnumTypeElement kAlignments[] = {
    {"left", ZKTextAlign::Left},   {"", ZKTextAlign::Left},           {"center", ZKTextAlign::Center},
    {"right", ZKTextAlign::Right}, {"justify", ZKTextAlign::Justify},
};

constexpr ZKEnumTypeElement kEncodings[] = {
    {"native", ZKTextEncodingKind::Native, kZKReadOnlyTag},
    {"unicode", ZKTextEncodingKind::Unicode, kZKReadOnlyTag},
    {"mixed", ZKTextEncodingKind::Mixed, kZKReadOnlyTag},
};

constexpr ZKEnumTypeElement kControlTypes[] = {
    {"", ZKThemeControlType::None},
    {"button", ZKThemeControlType::Button},
    {"checkbox", ZKThemeControlType::Checkbox},
    {"radiobutton", ZKThemeControlType::RadioButton},
    {"tabbutton", ZKThemeControlType::TabButton},
    {"tabpane", ZKThemeControlType::TabPane},
    {"label", ZKThemeControlType::Label},
    {"inputfield", ZKThemeControlType::InputField},
    {"list", ZKThemeControlType::List},
    {"menu", ZKThemeControlType::Menu},
    {"menuitem", ZKThemeControlType::MenuItem},
    {"optionmenu", ZKThemeControlType::OptionMenu},
    {"pulldownmenu", ZKThemeControlType::PulldownMenu},
    {"combobox", ZKThemeControlType::ComboBox},
    {"popupmenu", ZKThemeControlType::PopupMenu},
    {"progressbar", ZKThemeControlType::ProgressBar},
    {"scrollbar", ZKThemeControlType::Scrollbar},
    {"slider", ZKThemeControlType::Slider},
    {"spinarrows", ZKThemeControlType::SpinArrows},
    {"window", ZKThemeControlType::Window},
    {"messagebox", ZKThemeControlType::MessageBox},
    {"richtext", ZKThemeControlType::RichText},
    {"tooltip", ZKThemeControlType::Tooltip},
};

bool isWord(ZKStringRef text, const char* word)
{
    return ZKStringIsEqualToCString(text, word, kZKStringOptionCompareCaseless);
}

} // namespace

ZK_DEFINE_ENUM_TYPE(ZKInk, "Interface.InkNames", kInks)
ZK_DEFINE_ENUM_TYPE(ZKLayerMode, "Interface.LayerMode", kLayerModes)
ZK_DEFINE_ENUM_TYPE(ZKObjectTheme, "Interface.Theme", kThemes)
ZK_DEFINE_ENUM_TYPE(ZKTextAlign, "Interface.TextAlign", kAlignments)
ZK_DEFINE_ENUM_TYPE(ZKTextEncodingKind, "Interface.Encoding", kEncodings)
ZK_DEFINE_ENUM_TYPE(ZKThemeControlType, "Interface.ControlType", kControlTypes)

bool ZKCustomParse(ZKExecutionContext& context, ZKStringRef text, ZKLayerNumber& value)
{
    // Any layer beyond the last is the top.
    if (isWord(text, "top"))
        value.layer = INT32_MAX;
    else if (isWord(text, "bottom"))
        value.layer = 1;
    else if (!ZKStringToInteger(text, value.layer))
        return context.fail(ZKExecError::ObjectLayerNotInteger, text);
    return true;
}

void ZKCustomFormat(ZKExecutionContext&, const ZKLayerNumber& value, ZKRef<ZKStringRef>& text)
{
    ZKStringFormat(text.out(), "%d", value.layer);
}

bool ZKCustomParse(ZKExecutionContext& context, ZKStringRef text, ZKMargins& margins)
{
    if (int16_t all; ZKStringToInt16(text, all)) {
        margins = {all, all, all, all};
        return true;
    }
    return ZKStringToRectangleEdges(text, margins.left, margins.top, margins.right, margins.bottom) ||
           context.fail(ZKExecError::ObjectMarginNotInteger, text);
}

void ZKCustomFormat(ZKExecutionContext&, const ZKMargins& margins, ZKRef<ZKStringRef>& text)
{
    auto [left, top, right, bottom] = margins;
    ZKStringFormat(text.out(), margins == ZKMargins{left, left, left, left} ? "%d" : "%d,%d,%d,%d", left, top, right,
                   bottom);
}

bool ZKCustomParse(ZKExecutionContext& context, ZKStringRef text, ZKShadow& shadow)
{
    if (bool on; ZKStringToBoolean(text, on)) {
        shadow = {true, on};
        return true;
    }
    shadow.isBoolean = false;
    return ZKStringToInt16(text, shadow.value) || context.fail(ZKExecError::ObjectValueNotBoolean, text);
}

void ZKCustomFormat(ZKExecutionContext&, const ZKShadow& shadow, ZKRef<ZKStringRef>& text)
{
    if (shadow.isBoolean)
        text.assign(shadow.value ? kZKTrueString : kZKFalseString);
    else
        ZKStringFormat(text.out(), "%d", shadow.value);
}

bool ZKCustomParse(ZKExecutionContext& context, ZKStringRef text, ZKTextStyle& style)
{
    return ZKTextStyleParse(text, style.word) || context.fail(ZKExecError::ObjectNotTextStyle, text);
}

void ZKCustomFormat(ZKExecutionContext&, const ZKTextStyle& style, ZKRef<ZKStringRef>& text)
{
    text = style.word == 0 ? ZKRetain(kZKEmptyString) : ZKTextStyleFormat(style.word);
}
