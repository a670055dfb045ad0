// An object's own colours and patterns, and what it inherits where it has none.
#include "controls/image/image_patterns.h"
#include "foundation/string.h"
#include "object/control.h"
#include "object/dispatch.h"
#include "object/object_defaults.h"
#include "render/appearance_globals.h"
#include "render/graphics_context.h"
#include "render/theme_style.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"
#include "stack/group.h"
#include "support/error_list.h"
#include "support/numbers.h"
#include "support/text_bridge.h"

namespace {

using enum ZKColorSlot;

// For each purpose: the slot that it reads, and how it asks the theme.
struct Purpose {
    // Several purposes may read the same slot, so one stored colour can serve them all and they
    // differ only in what they ask of the theme.
    ZKColorSlot slot;
    ZKThemeColorKind themeKind;
    bool isSelected = false;
};

// The rows are indexed by the numeric value of ZKColorSlot, so they must stay in the order of its
// enumerators. A purpose added there needs its row at the same position, since describe does not
// check the range.
constexpr Purpose kPurposes[] = {
    {Foreground, ZKThemeColorKind::Text},
    {Background, ZKThemeColorKind::Background},
    {Hilite, ZKThemeColorKind::Background, true},
    {Border, ZKThemeColorKind::Border},
    {Top, ZKThemeColorKind::Top},
    {Bottom, ZKThemeColorKind::Bottom},
    {Shadow, ZKThemeColorKind::Shadow},
    {Focus, ZKThemeColorKind::Focus},
    {Foreground, ZKThemeColorKind::Text},
    {Background, ZKThemeColorKind::Background},
    {Foreground, ZKThemeColorKind::Text, true},
    {Background, ZKThemeColorKind::Text, true},
    {Hilite, ZKThemeColorKind::Background, true},
    {Foreground, ZKThemeColorKind::Text},
    {Background, ZKThemeColorKind::Text, true},
};

const Purpose& describe(ZKColorSlot purpose)
{
    return kPurposes[static_cast<size_t>(purpose)];
}

ZKPaint solid(ZKColor color)
{
    return {.color = color};
}

// What a slot's colour depends on when nothing sets it: whether the object is drawn inverted, and whether it is a
// button, whose hilite takes the accent colour.
struct DefaultColorUse {
    bool inverted = false;
    bool isButton = false;
};

// Inversion affects only foreground, bottom and top; the others ignore it. Border and shadow have
// no case of their own and come out black.
ZKColor defaultColor(ZKColorSlot slot, DefaultColorUse use)
{
    const bool inverted = use.inverted;
    switch (slot) {
    case Foreground:
    case Bottom:
        return inverted ? kZKColorWhite : kZKColorBlack;
    case Top:
        return inverted ? kZKColorBlack : kZKColorWhite;
    case Background:
        return gZKDisplay->background();
    case Hilite:
        return use.isButton ? gZKAppearance.accentColor.color : gZKAppearance.hiliteColor.color;
    case Focus:
        return gZKAppearance.accentColor.color;
    default:
        return kZKColorBlack;
    }
}

ZKColorSlot hilitedPurpose(ZKColorSlot purpose)
{
    switch (purpose) {
    case Background:
    case ButtonBackground:
        return Hilite;
    case Top:
        return Bottom;
    case Bottom:
        return Top;
    default:
        return purpose;
    }
}

// Patterns are passed over, so a pattern on the object does not hide a colour further up. The
// pointer leads into the paints of whichever object had the colour and must not be kept once that
// slot may change.
const ZKNamedColor* inheritedColor(const ZKObject* object, ZKColorSlot slot)
{
    for (; object; object = object->owner()) {
        if (const ZKNamedColor* color = object->ownColor(slot))
            return color;
    }
    return nullptr;
}

// Such a layer moves as a whole, so its patterns cannot be anchored outside it.
bool hasMovableLayer(const ZKObject* object)
{
    // The walk ends at the first owner that is no control, which also makes the cast valid.
    for (; object && object->isControl(); object = object->owner()) {
        if (static_cast<const ZKControl*>(object)->layerState().requestedMode != ZKLayerMode::Static)
            return true;
    }
    return false;
}

} // namespace

// The array is made on first use, so objects without colours or patterns carry none. Code that
// only reads or removes tests m_paints first, to avoid creating it for nothing.
ZKObject::PaintSlot& ZKObject::paintSlot(ZKColorSlot slot)
{
    if (!m_paints)
        m_paints = std::make_unique<PaintSlots>();
    return (*m_paints)[static_cast<size_t>(slot)];
}

void ZKObject::holdPatterns(bool hold)
{
    // Holding is a switch, not a count: a second call with the same value does nothing, and one
    // release undoes any number of holds. The flag is updated even without paints, so that
    // storePattern acquires later patterns at once.
    if (std::exchange(m_holdsPatterns, hold) == hold || !m_paints)
        return;
    for (PaintSlot& slot : *m_paints) {
        if (hold && slot.patternId)
            slot.pattern = ZKPatternCacheAcquire(*slot.patternId, *this);
        else if (slot.pattern)
            ZKPatternCacheRelease(slot.pattern);
    }
}

const ZKNamedColor* ZKObject::ownColor(ZKColorSlot slot) const
{
    if (!m_paints)
        return nullptr;
    const std::optional<ZKNamedColor>& color = (*m_paints)[static_cast<size_t>(slot)].color;
    return color ? &*color : nullptr;
}

void ZKObject::storeColor(ZKColorSlot slot, const ZKNamedColor& color)
{
    // A slot has either a colour or a pattern. The pattern goes first so that one acquired from
    // the cache is given back.
    removePattern(slot);
    paintSlot(slot).color = color;
}

void ZKObject::removeColor(ZKColorSlot slot)
{
    if (m_paints)
        paintSlot(slot).color.reset();
}

std::optional<uint32_t> ZKObject::ownPatternId(ZKColorSlot slot) const
{
    return m_paints ? (*m_paints)[static_cast<size_t>(slot)].patternId : std::nullopt;
}

void ZKObject::storePattern(ZKColorSlot slot, uint32_t imageId)
{
    // This must come before the assignment below, which would overwrite the pointer to an acquired
    // pattern without releasing it.
    removePattern(slot);
    // The assignment clears the colour. While patterns are not held only the id is kept, and
    // holdPatterns acquires the pattern later.
    paintSlot(slot) = {std::nullopt, imageId, m_holdsPatterns ? ZKPatternCacheAcquire(imageId, *this) : nullptr};
}

void ZKObject::removePattern(ZKColorSlot slot)
{
    if (!m_paints)
        return;
    PaintSlot& paint = paintSlot(slot);
    paint.patternId.reset();
    if (paint.pattern)
        ZKPatternCacheRelease(paint.pattern);
}

// Text that is neither empty nor a number adds an error and leaves the slot alone. Unlike
// setPatternProperty, this neither redraws nor reports a change of appearance.
bool ZKObject::setPatternByIndex(ZKColorSlot slot, ZKStringRef text)
{
    uint32_t number;
    if (ZKStringIsEmpty(text)) {
        removePattern(slot);
    } else if (ZKStringToUnsigned(text, number)) {
        storePattern(slot, ZKPatternIdFromNumber(number));
    } else {
        gZKExecErrors.addWithValue(ZKExecError::ObjectPixmapNotInteger, 0, 0, text);
        return false;
    }
    return true;
}

std::optional<ZKColor> ZKObject::getThemeColor(ZKColorSlot purpose, bool alternate) const
{
    uint32_t state = getThemeState() | (alternate || describe(purpose).isSelected ? kZKThemeStateSelected : 0);
    ZKColor color;
    if (!ZKMacGetThemeColor(getThemeControlType(), getThemePart(), state, describe(purpose).themeKind, color))
        return std::nullopt;
    return color;
}

// Each object from this one upwards is tested for an own colour, then a pattern, then being
// disabled, then being opaque; the first hit wins. An own colour thus beats the grey of a disabled
// object, but that grey beats a colour set on an owner. The theme and the defaults come last.
ZKPaint ZKObject::getColorOrPattern(ZKColorSlot purpose, bool inverted, bool useTheme, bool alternate) const
{
    ZKColorSlot slot = describe(purpose).slot;
    bool opaqueIsThemed = useTheme && purpose == Background && gZKAppearance.lookAndFeel != ZKLookAndFeel::Motif;
    for (const ZKObject* object = this; object && object != gZKDispatch; object = object->m_owner) {
        if (const ZKNamedColor* color = object->ownColor(slot))
            return solid(color->color);
        if (object->ownPatternId(slot)) {
            // The origin belongs to the object that has the pattern, not the one being drawn, so
            // that controls inheriting it show tiles that line up. A stack's pattern starts at
            // 0,0.
            ZKPoint origin = object->is(ZKObjectType::Stack) ? ZKPoint{} : ZKPoint{object->m_rect.x, object->m_rect.y};
            return {true, {}, (*object->m_paints)[static_cast<size_t>(slot)].pattern, origin};
        }
        if (slot == Foreground && object->isDisabled())
            return solid(gZKDisplay->gray());
        // The object found here only decides that the themed background applies; the theme itself
        // is asked on behalf of the object being drawn.
        if (opaqueIsThemed && object->hasFlag(ZKObjectFlag::Opaque) && !object->isDisabled())
            return solid(getThemeColor(Background, alternate).value_or(kZKColorWhite));
    }
    return solid(getThemeColor(purpose, alternate)
                     .value_or(defaultColor(slot, {.inverted = inverted, .isButton = is(ZKObjectType::Button)})));
}

ZKNamedColor ZKObject::getEffectiveColor(ZKColorSlot slot) const
{
    if (const ZKNamedColor* color = inheritedColor(this, slot))
        return *color;
    if (std::optional<ZKColor> color = getThemeColor(slot))
        return ZKInterfaceMakeNamedColor(*color);
    return ZKDispatch::getDefaultNamedColor(slot);
}

// The theme is not consulted, and slots other than focus, hilite and background give no value
// unless a colour is set or inherited. The top byte is always filled: pixel 0x336699 becomes
// 0xFF336699.
std::optional<uint32_t> ZKObject::getEffectiveColorValue(ZKColorSlot slot) const
{
    constexpr uint32_t kOpaque = 0xFF000000;
    if (const ZKNamedColor* color = inheritedColor(this, slot))
        return kOpaque | ZKColorToPixel(color->color);
    // The empty braces leave isButton false, so even a button gets the general hilite colour here,
    // not the accent colour.
    if (slot == Focus || slot == Hilite)
        return kOpaque | ZKColorToPixel(defaultColor(slot, {}));
    if (slot == Background)
        return kOpaque | ZKColorToPixel(kZKColorWhite);
    return std::nullopt;
}

void ZKObject::setForegroundForDrawing(ZKGraphicsContext& context, ZKColorSlot purpose, ZKPaintChoice choice) const
{
    const bool hilited = choice.hilited;
    if (hilited)
        purpose = hilitedPurpose(purpose);
    // Exchanging top and bottom is all that hilited does to them: defaults inverted as well would exchange them back,
    // and a sunken bevel would be drawn raised.
    constexpr bool kInvertedDefaults = false;
    ZKPaint paint = getColorOrPattern(purpose, kInvertedDefaults, choice.useTheme, choice.alternate);
    if (paint.isPattern) {
        // Inside a moving layer the object's own corner replaces the origin found with the
        // pattern.
        ZKPoint origin = hasMovableLayer(this) ? ZKPoint{m_rect.x, m_rect.y} : paint.patternOrigin;
        // A pattern whose id is set but which is not held has a null pointer, and is drawn
        // stippled instead of tiled.
        context.setFillStyle(paint.pattern ? ZKFillStyle::Tiled : ZKFillStyle::Stippled, paint.pattern, origin.x,
                             origin.y);
        return;
    }

    // With only two colours, one that is also the background's would not show.
    if (context.getDepth() == 1 && purpose != Background) {
        uint32_t pixel = ZKColorToPixel(paint.color);
        if (pixel == ZKColorToPixel(getColorOrPattern(hilited ? Hilite : Background).color))
            paint.color = ZKColorFromPixel(~pixel);
    }
    context.setForeground(paint.color);
    context.setFillStyle(ZKFillStyle::Solid);
}

void ZKObjectUpdateDisplayMetrics()
{
    // Without metrics the accents already known stay in use.
    if (const ZKDisplayMetrics* metrics = gZKDisplay->getMetrics())
        gZKAppearance.systemAccents = metrics->accents;
}
