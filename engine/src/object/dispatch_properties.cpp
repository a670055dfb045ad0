// What the inherited properties come to at the root, where nothing can be set.
#include "foundation/name.h"
#include "lang/property_table.h"
#include "object/dispatch.h"
#include "object/object_properties.h"
#include "runloop/display_connection.h"
#include "runloop/runloop_globals.h"

namespace {

using Code = ZKPropertyCode;
using enum ZKColorSlot;

bool isWhiteByDefault(ZKColorSlot slot)
{
    return slot == Background || slot == Hilite;
}

// The rows take their getters as template arguments, so a fixed value has to be wrapped in a
// function that returns it.
template <auto value>
auto constant()
{
    return value;
}

ZKTextStyle defaultTextStyle()
{
    return {kZKTextStylePlain};
}

std::optional<uint32_t> noPattern()
{
    return std::nullopt;
}

// Binds a slot to a getter that needs one, which leaves a function without parameters. With
// getDefaultPixel and Top, it calls getDefaultPixel(Top).
template <auto get, ZKColorSlot slot>
auto ofSlot()
{
    return get(slot);
}

// Gives the three rows of one colour slot. The argument order must be pixel, colour, pattern,
// since each code is tied to its getter by position alone.
template <ZKColorSlot slot>
constexpr auto paints(Code pixel, Code color, Code pattern)
{
    return std::array{readOnly<ofSlot<ZKDispatch::getDefaultPixel, slot>>(pixel),
                      readOnly<ofSlot<ZKDispatch::getDefaultNamedColor, slot>>(color), readOnly<noPattern>(pattern)};
}

// Five text rows and three for each of the eight slots make 29. The table is built at compile
// time, but the getters run when a property is read, so pixels come from the display as it is
// then.
constexpr auto kRows = joinRows(
    // clang-format off
    readOnly<ZKDefaultTextFont>(Code::TextFont),
    readOnly<constant<kZKDefaultTextSize>>(Code::TextSize),
    readOnly<constant<ZKTextAlign::Left>>(Code::TextAlign),
    readOnly<defaultTextStyle>(Code::TextStyle),
    readOnly<constant<kZKDefaultTextHeight>>(Code::TextHeight),
    paints<Foreground>(Code::ForePixel, Code::ForegroundColor, Code::ForegroundPattern),
    paints<Background>(Code::BackPixel, Code::BackgroundColor, Code::BackgroundPattern),
    paints<Hilite>(Code::HilitePixel, Code::HiliteColor, Code::HilitePattern),
    paints<Border>(Code::BorderPixel, Code::BorderColor, Code::BorderPattern),
    paints<Top>(Code::TopPixel, Code::TopColor, Code::TopPattern),
    paints<Bottom>(Code::BottomPixel, Code::BottomColor, Code::BottomPattern),
    paints<Shadow>(Code::ShadowPixel, Code::ShadowColor, Code::ShadowPattern),
    paints<Focus>(Code::FocusPixel, Code::FocusColor, Code::FocusPattern)
    // clang-format on
);

// Being initialised at compile time, the table is ready before any code that runs at startup could
// ask for it.
constinit const ZKPropertyTable kTable = {&kZKObjectPropertyTable, kRows};

} // namespace

const ZKPropertyTable* ZKDispatch::getPropertyTable() const
{
    return &kTable;
}

ZKStringRef ZKDispatch::getDefaultColorName(ZKColorSlot slot)
{
    return isWhiteByDefault(slot) ? ZKSTR("white") : ZKSTR("black");
}

// Value and name both depend on isWhiteByDefault, so they agree: Hilite gives white with the name
// "white", Focus gives black with "black".
ZKNamedColor ZKDispatch::getDefaultNamedColor(ZKColorSlot slot)
{
    return ZKInterfaceMakeNamedColor(isWhiteByDefault(slot) ? kZKColorWhite : kZKColorBlack, getDefaultColorName(slot));
}

// Needs an open display. Background follows the display's own background colour rather than a
// fixed white.
uint32_t ZKDispatch::getDefaultPixel(ZKColorSlot slot)
{
    if (slot == Background)
        return ZKColorToPixel(gZKDisplay->background());
    return ZKColorToPixel(slot == Top ? gZKDisplay->white() : gZKDisplay->black());
}
