// The properties that every control has: margins, tooltip, layer mode and bitmap effects.
#include "desktop/tooltip.h"
#include "foundation/scope_guard.h"
#include "foundation/string.h"
#include "lang/property_table.h"
#include "object/object_properties.h"
#include "render/bitmap_effects.h"
#include "stack/stack_globals.h"
#include "support/exec_errors.h"

namespace {

using Code = ZKPropertyCode;

// The property code is a template argument, so each property gets a plain function of its own to
// put in the table. The cast relies on the table being used for controls only.
template <Code code>
void getEffect(ZKExecutionContext& context, const ZKPropertyTarget& target, ZKExecValue& value)
{
    static_cast<ZKControl*>(target.object)->getEffect(context, code, target.key, value);
}

template <Code code>
void setEffect(ZKExecutionContext& context, const ZKPropertyTarget& target, const ZKExecValue& source)
{
    // The member takes a value it may change, while the source is const, hence the copy.
    ZKExecValue value = source;
    static_cast<ZKControl*>(target.object)->setEffect(context, code, target.key, value);
}

// One row for the whole array, and one for its elements.
template <Code code>
constexpr auto effect()
{
    return std::array{ZKPropertyEntry{code, getEffect<code>, setEffect<code>, false},
                      ZKPropertyEntry{code, getEffect<code>, setEffect<code>, true}};
}

// LayerMode appears twice: the plain row reads and writes the mode that was asked for, the
// effective row only reads the computed one. Each effect adds two rows.
constexpr auto kRows = joinRows(
    // clang-format off
    readWrite<&ZKControl::getLeftMargin, &ZKControl::setLeftMargin>(Code::LeftMargin),
    readWrite<&ZKControl::getRightMargin, &ZKControl::setRightMargin>(Code::RightMargin),
    readWrite<&ZKControl::getTopMargin, &ZKControl::setTopMargin>(Code::TopMargin),
    readWrite<&ZKControl::getBottomMargin, &ZKControl::setBottomMargin>(Code::BottomMargin),
    readWrite<&ZKControl::getMargins, &ZKControl::setMargins>(Code::Margins),
    readWrite<&ZKControl::getToolTip, &ZKControl::setToolTip>(Code::Tooltip),
    readWrite<&ZKControl::getUnicodeToolTip, &ZKControl::setUnicodeToolTip>(Code::UnicodeTooltip),
    readWrite<&ZKControl::getLayerMode, &ZKControl::setLayerMode>(Code::LayerMode).plain(),
    readOnly<&ZKControl::getEffectiveLayerModeProperty>(Code::LayerMode).effective(),
    effect<Code::DropShadow>(),
    effect<Code::InnerShadow>(),
    effect<Code::OuterGlow>(),
    effect<Code::InnerGlow>(),
    effect<Code::ColorOverlay>()
    // clang-format on
);

} // namespace

// Linked to the table of plain objects. Being constinit, it is set up before any dynamic
// initialisation runs, so other globals can refer to it whatever their order.
constinit const ZKPropertyTable kZKControlPropertyTable = {&kZKObjectPropertyTable, kRows};

const ZKPropertyTable* ZKControl::getPropertyTable() const
{
    return &kZKControlPropertyTable;
}

// The base class stores the value first, so whatever is worked out after the layer is marked stale
// sees the new one. The layer is marked even if the value did not change. The next four setters
// keep the same order.
void ZKControl::setShowBorder(ZKExecutionContext& context, bool on)
{
    ZKObject::setShowBorder(context, on);
    markLayerStale();
}

void ZKControl::setShowFocusBorder(ZKExecutionContext& context, bool on)
{
    ZKObject::setShowFocusBorder(context, on);
    markLayerStale();
}

void ZKControl::setOpaque(ZKExecutionContext& context, bool on)
{
    ZKObject::setOpaque(context, on);
    markLayerStale();
}

void ZKControl::setShadow(ZKExecutionContext& context, const ZKShadow& shadow)
{
    ZKObject::setShadow(context, shadow);
    markLayerStale();
}

void ZKControl::setInk(ZKExecutionContext& context, ZKInk ink)
{
    ZKObject::setInk(context, ink);
    markLayerStale();
}

void ZKControl::getLeftMargin(ZKExecutionContext&, int16_t& margin)
{
    margin = m_margins.left;
}

void ZKControl::setLeftMargin(ZKExecutionContext& context, int16_t margin)
{
    // The four sides all go through setMargin and on to setMargins, which leaves a single place
    // that stores margins and redraws.
    setMargin(context, &ZKMargins::left, margin);
}

void ZKControl::getRightMargin(ZKExecutionContext&, int16_t& margin)
{
    margin = m_margins.right;
}

void ZKControl::setRightMargin(ZKExecutionContext& context, int16_t margin)
{
    setMargin(context, &ZKMargins::right, margin);
}

void ZKControl::getTopMargin(ZKExecutionContext&, int16_t& margin)
{
    margin = m_margins.top;
}

void ZKControl::setTopMargin(ZKExecutionContext& context, int16_t margin)
{
    setMargin(context, &ZKMargins::top, margin);
}

void ZKControl::getBottomMargin(ZKExecutionContext&, int16_t& margin)
{
    margin = m_margins.bottom;
}

void ZKControl::setBottomMargin(ZKExecutionContext& context, int16_t margin)
{
    setMargin(context, &ZKMargins::bottom, margin);
}

void ZKControl::getMargins(ZKExecutionContext&, ZKMargins& margins)
{
    margins = m_margins;
}

// Redraws without comparing, so setting the same margins again also costs a redraw when the
// control is open.
void ZKControl::setMargins(ZKExecutionContext&, const ZKMargins& margins)
{
    m_margins = margins;
    redrawIfOpen();
}

// The member pointer picks the side. All four margins are copied and one is replaced: with 8 on
// every side, setting the left one to 4 leaves the other three at 8.
void ZKControl::setMargin(ZKExecutionContext& context, int16_t ZKMargins::*side, int16_t margin)
{
    ZKMargins margins = m_margins;
    margins.*side = margin;
    setMargins(context, margins);
}

void ZKControl::getToolTip(ZKExecutionContext&, ZKStringRef& text)
{
    // The caller receives a reference of its own, separate from the one the control keeps.
    text = m_tooltip.retained();
}

void ZKControl::setToolTip(ZKExecutionContext&, ZKStringRef text)
{
    // The comparison is exact, so a change of case alone still counts as a new text.
    if (ZKStringIsEqualTo(text, m_tooltip, kZKStringOptionCompareExact))
        return;
    ZKStringCopy(text, m_tooltip.out());
    // The pointer is already over the control, so handleMouseEnter will not run to show the new
    // text. The condition on the tool is the same as there.
    if (mouseControl() == this && currentTool() == ZKTool::Browse)
        gZKStacks.tooltip->setTip(m_tooltip);
}

void ZKControl::getUnicodeToolTip(ZKExecutionContext& context, ZKDataRef& units)
{
    context.check(ZKStringEncode(m_tooltip, kZKStringEncodingUTF16, units));
}

void ZKControl::setUnicodeToolTip(ZKExecutionContext& context, ZKDataRef units)
{
    // Decoded into a local first, so units that cannot be decoded leave the old tooltip in place.
    ZKRef<ZKStringRef> text;
    if (context.check(ZKStringDecode(units, kZKStringEncodingUTF16, text.out())))
        m_tooltip = std::move(text);
}

// Gives back what was asked for, which may differ from the mode that computeLayerMode arrives at.
void ZKControl::getLayerMode(ZKExecutionContext&, ZKLayerMode& mode)
{
    mode = m_layer.requestedMode;
}

void ZKControl::getEffectiveLayerModeProperty(ZKExecutionContext&, ZKLayerMode& mode)
{
    // Committing is for the renderer, which has to see the change, so the state is put back.
    ZKScopedValue unchanged(m_layer);
    mode = computeLayerMode(true);
}

void ZKControl::setLayerMode(ZKExecutionContext& context, ZKLayerMode mode)
{
    // Refused before anything is stored, so the previous mode stays in force.
    if (mode == ZKLayerMode::Container)
        return context.raiseError(ZKExecError::LayerModeMustBeStaticDynamicOrScrolling);
    // Stores the new mode and compares the old one in a single step. Setting the same mode again
    // ends here, with no stale layer and no redraw.
    if (std::exchange(m_layer.requestedMode, mode) == mode)
        return;
    markLayerStale();
    redrawIfOpen();
}

void ZKControl::getEffect(ZKExecutionContext& context, ZKPropertyCode code, ZKNameRef key, ZKExecValue& value)
{
    // Reading passes a bare pointer, which is null for a control without effects. Writing passes
    // the owning pointer itself, so the call can replace what it holds.
    ZKBitmapEffectsGetProperty(context, m_effects.get(), key, code, value);
}

void ZKControl::setEffect(ZKExecutionContext& context, ZKPropertyCode code, ZKNameRef key, ZKExecValue& value)
{
    // Taken before the change, because the old effects may reach further than the new ones. If a
    // shadow that extended 10 pixels beyond the control is removed, the new dirty rectangle no
    // longer includes that strip, and it would stay on the screen.
    ZKRectangle before = getDirtyRect();
    // When the property was not set, neither the layer nor the screen is touched.
    if (!ZKBitmapEffectsSetProperty(context, m_effects, key, code, value))
        return;
    markLayerStale();
    invalidateArea(before);
}
