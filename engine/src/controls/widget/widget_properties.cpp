// The properties of widgets. The properties that every control has are the control's; every other property word,
// and every custom property of the default set, reaches the widget module's property of that name.
#include "controls/widget/widget.h"

#include "controls/widget/widget_bridge.h"
#include "foundation/name.h"
#include "foundation/proper_list.h"
#include "lang/execution_context.h"
#include "lang/extension_values.h"
#include "lang/keywords.h"
#include "lang/property_table.h"
#include "object/deletion_pool.h"
#include "object/object_properties.h"

#include <algorithm>

namespace {

using Code = ZKPropertyCode;

// The codes that the object's property tables serve, as for every control.
constexpr Code kControlCodes[] = {
    Code::Name,
    Code::ShortName,
    Code::AbbreviatedName,
    Code::LongName,
    Code::Id,
    Code::ShortId,
    Code::AbbreviatedId,
    Code::LongId,
    Code::AltId,
    Code::Number,
    Code::Bottom,
    Code::BottomLeft,
    Code::BottomRight,
    Code::ForePixel,
    Code::BackPixel,
    Code::HilitePixel,
    Code::BorderPixel,
    Code::TopPixel,
    Code::BottomPixel,
    Code::ShadowPixel,
    Code::FocusPixel,
    Code::ForegroundColor,
    Code::BackgroundColor,
    Code::HiliteColor,
    Code::BorderColor,
    Code::TopColor,
    Code::BottomColor,
    Code::ShadowColor,
    Code::FocusColor,
    Code::Colors,
    Code::ForegroundPattern,
    Code::BackgroundPattern,
    Code::HilitePattern,
    Code::BorderPattern,
    Code::TopPattern,
    Code::BottomPattern,
    Code::ShadowPattern,
    Code::FocusPattern,
    Code::Patterns,
    Code::Height,
    Code::Left,
    Code::Location,
    Code::LockLoc,
    Code::Disabled,
    Code::Enabled,
    Code::Rect,
    Code::Right,
    Code::Top,
    Code::TopLeft,
    Code::TopRight,
    Code::Invisible,
    Code::Visible,
    Code::Width,
    Code::Selected,
    Code::BrushColor,
    Code::PenColor,
    Code::Ink,
    Code::TextFont,
    Code::TextSize,
    Code::CantSelect,
    Code::Script,
    Code::Owner,
    Code::ShortOwner,
    Code::AbbreviatedOwner,
    Code::LongOwner,
    Code::CustomPropertySet,
    Code::CustomPropertySets,
    Code::Properties,
    Code::Tooltip,
    Code::UnicodeTooltip,
    Code::Layer,
    Code::TraversalOn,
    Code::BlendLevel,
    Code::Behavior,
    Code::LayerMode,
    Code::CustomKeys,
    Code::CustomProperties,
    Code::TextStyle,
    Code::Kind,
    Code::ThemeClass,
};
// These only for reading.
constexpr Code kReadOnlyCodes[] = {Code::KivAvailableHandlers, Code::KivAvailableVariables};

// Decides who answers a property code: true sends it to ZKControl, false lets it go on by word to
// the widget module. The use matters for two codes only. KivAvailableHandlers is served by the
// control when read, but a write of it finds no match here and is offered to the module instead.
bool servedByTables(Code code, ZKWidgetPropertyUse use)
{
    return std::ranges::find(kControlCodes, code) != std::end(kControlCodes) ||
           (use == ZKWidgetPropertyUse::Read && std::ranges::find(kReadOnlyCodes, code) != std::end(kReadOnlyCodes));
}

// The first word of the keyword table with that code; the url property alone has a word of its own for want of one.
ZKRef<ZKNameRef> propertyWord(Code code)
{
    // Stays null when no keyword carries the code; callers test for that before they use the word.
    ZKRef<ZKNameRef> word;
    for (const ZKKeyword& keyword : ZKKeywordTableGetEntries(kZKTableFactor)) {
        // The family is tested first, so codeAs is reached only for entries that belong to the
        // property codes. Where several words share a code, the earliest entry in the table wins.
        if (ZKKeywordFamilyOf(Code{}).contains(keyword) && keyword.codeAs<Code>() == code) {
            ZKNameCreateWithNativeChars(keyword.name, word.out());
            return word;
        }
    }
    if (code == Code::Url)
        word.assign(ZKNAME("url"));
    return word;
}

// A widget that has not been through bind() has a null kind, which reads as the empty name rather
// than as null.
ZKNameRef getKind(ZKWidget& widget)
{
    return widget.kind() ? widget.kind() : kZKEmptyName;
}

// Kind is also listed in kControlCodes, for both uses, so a write of it goes to the control and
// never reaches a module property with the same name.
constexpr ZKPropertyEntry kRows[] = {readOnly<getKind>(Code::Kind)};

} // namespace

// Chained to the control's table, so that the widget adds just its own row. As constinit it is
// filled in before any dynamic initialisation runs.
constinit const ZKPropertyTable kZKWidgetPropertyTable = {&kZKControlPropertyTable, kRows};

const ZKPropertyTable* ZKWidget::getPropertyTable() const
{
    return &kZKWidgetPropertyTable;
}

bool ZKWidget::copyState(ZKExecutionContext& context, ZKRef<ZKValueRef>& state) const
{
    ZKWidgetBridge* bridge = boundBridge();
    if (!bridge)
        return false;
    // A failing OnSave has told the control's script; one that answers nothing leaves the state null.
    if (!bridge->save(m_implementation, state.out()))
        return false;
    // A null state succeeds without conversion. Otherwise the value is converted in place, and a
    // failed conversion is reported into the context.
    return !state || ZKEngineConvertValueFromExtension(context, state) || context.reportPendingError();
}

// Codes outside the tables are turned back into their word and read as a custom property of the
// default set. Code::Url, for example, is in neither list, becomes the word "url", and is asked of
// the module under that name.
bool ZKWidget::getProperty(ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, ZKNameRef key,
                           ZKPropertyForm form, ZKExecValue& value)
{
    if (servedByTables(code, ZKWidgetPropertyUse::Read))
        return ZKControl::getProperty(context, part, code, key, form, value);
    ZKRef<ZKNameRef> word = propertyWord(code);
    // The empty set name is what lets getCustomProperty try the module. A code without a word
    // gives false here, with no error reported.
    return word && getCustomProperty(context, kZKEmptyName, word, nullptr, value);
}

// Mirrors getProperty, but tests the code for writing, so the read-only codes take the path by
// word.
bool ZKWidget::setProperty(ZKExecutionContext& context, uint32_t part, ZKPropertyCode code, ZKNameRef key,
                           ZKPropertyForm form, ZKExecValue& value)
{
    if (servedByTables(code, ZKWidgetPropertyUse::Write))
        return ZKControl::setProperty(context, part, code, key, form, value);
    ZKRef<ZKNameRef> word = propertyWord(code);
    return word && setCustomProperty(context, kZKEmptyName, word, nullptr, value);
}

bool ZKWidget::getCustomProperty(ZKExecutionContext& context, ZKNameRef setName, ZKNameRef key,
                                 ZKProperListRef selector, ZKExecValue& value)
{
    ZKWidgetBridge* bridge = boundBridge();
    // Only the first element of the selector counts, and an empty list is the same as none. A
    // non-null element also makes the lookup below a keyed one.
    ZKValueRef element =
        selector && ZKProperListGetLength(selector) != 0 ? ZKProperListFetchElementAtIndex(selector, 0) : nullptr;
    ZKTypeInfoRef type = nullptr;
    // The control's own custom properties serve three cases: an unbound widget, a named set, and a
    // property that the module does not have for this use. The bridge is tested first because it
    // is null while unbound.
    if (!bridge || !ZKNameIsEmpty(setName) ||
        !bridge->hasProperty(*this, key, element, ZKWidgetPropertyUse::Read, type))
        return ZKControl::getCustomProperty(context, setName, key, selector, value);
    ZKObjectPin pin(this);
    ZKRef<ZKValueRef> answer;
    // The conversion runs only after the getter succeeded; a failure of either takes the same way
    // out through the pending error.
    if (!bridge->getProperty(*this, key, element, answer.out()) || !ZKEngineConvertValueFromExtension(context, answer))
        return context.reportPendingError();
    // A getter that answers nothing reads as the empty string.
    value.set(answer.get() ? answer.get() : kZKEmptyString);
    return true;
}

bool ZKWidget::setCustomProperty(ZKExecutionContext& context, ZKNameRef setName, ZKNameRef key,
                                 ZKProperListRef selector, ZKExecValue& value)
{
    ZKWidgetBridge* bridge = boundBridge();
    ZKValueRef element =
        selector && ZKProperListGetLength(selector) != 0 ? ZKProperListFetchElementAtIndex(selector, 0) : nullptr;
    ZKTypeInfoRef type = nullptr;
    if (!bridge || !ZKNameIsEmpty(setName) ||
        !bridge->hasProperty(*this, key, element, ZKWidgetPropertyUse::Write, type))
        return ZKControl::setCustomProperty(context, setName, key, selector, value);
    // The conversion below replaces the value in place, so it works on this reference and not on
    // the caller's value.
    ZKRef<ZKValueRef> boxed = value.copyValue();
    if (!boxed)
        return false;
    // A property without a declared type takes the script value unconverted. With one, a value
    // that cannot be converted stops here, before the module's setter runs.
    if (type && !ZKEngineConvertValueToExtension(context, type, boxed))
        return context.reportPendingError();
    ZKObjectPin pin(this);
    if (!bridge->setProperty(*this, key, element, boxed))
        return context.reportPendingError();
    return true;
}
