// The properties that every object has.
#include "graphics/blend/ink.h"
#include "lang/property_table.h"
#include "object/object_properties.h"
#include "render/theme_style.h"

namespace {

using Code = ZKPropertyCode;
using enum ZKColorSlot;

// Most inherited properties are a pair of rows: what the object sets itself, and what is in force.
template <auto GetOwn, auto Set, auto GetEffective>
constexpr auto inherited(Code code)
{
    return std::array{readWrite<GetOwn, Set>(code).plain(), readOnly<GetEffective>(code).effective()};
}

// Geometry can be set in either form.
template <auto Get, auto Set, auto GetEffective, auto SetEffective>
constexpr auto geometric(Code code)
{
    return std::array{readWrite<Get, Set>(code).plain(), readWrite<GetEffective, SetEffective>(code).effective()};
}

template <ZKColorSlot slot>
constexpr auto color(Code code)
{
    return inherited<&ZKObject::getColor<slot>, &ZKObject::setColor<slot>, &ZKObject::getColor<slot, true>>(code);
}

template <ZKColorSlot slot>
constexpr auto paints(Code pixel, Code named, Code pattern)
{
    return joinRows(
        inherited<&ZKObject::getPixel<slot>, &ZKObject::setPixel<slot>, &ZKObject::getPixel<slot, true>>(pixel),
        color<slot>(named),
        inherited<&ZKObject::getPattern<slot>, &ZKObject::setPattern<slot>, &ZKObject::getPattern<slot, true>>(
            pattern));
}

template <ZKEdge which>
constexpr auto edge(Code code)
{
    return geometric<&ZKObject::getEdge<which>, &ZKObject::setEdge<which>, &ZKObject::getEdge<which, true>,
                     &ZKObject::setEdge<which, true>>(code);
}

template <ZKAnchor which>
constexpr auto anchor(Code code)
{
    return geometric<&ZKObject::getAnchor<which>, &ZKObject::setAnchor<which>, &ZKObject::getAnchor<which, true>,
                     &ZKObject::setAnchor<which, true>>(code);
}

template <ZKObjectFlag which, auto Set = &ZKObject::setFlagProperty<which>>
constexpr ZKPropertyEntry flag(Code code)
{
    return readWrite<&ZKObject::getFlagProperty<which>, Set>(code);
}

constexpr auto kRows = joinRows(
    // clang-format off
    // Identity
    readWrite<&ZKObject::getId, &ZKObject::setId>(Code::Id),
    readWrite<&ZKObject::getId, &ZKObject::setId>(Code::ShortId),
    readOnly<&ZKObject::getName<ZKNameForm::AbbreviatedId>>(Code::AbbreviatedId),
    readOnly<&ZKObject::getName<ZKNameForm::LongId>>(Code::LongId),
    readWrite<&ZKObject::getName<ZKNameForm::Name>, &ZKObject::rename>(Code::Name),
    readOnly<&ZKObject::getName<ZKNameForm::AbbreviatedName>>(Code::AbbreviatedName),
    readOnly<&ZKObject::getName<ZKNameForm::ShortName>>(Code::ShortName),
    readOnly<&ZKObject::getName<ZKNameForm::LongName>>(Code::LongName),
    readOnly<&ZKObject::getOwner<ZKNameForm::Name>>(Code::Owner),
    readOnly<&ZKObject::getOwner<ZKNameForm::ShortName>>(Code::ShortOwner),
    readOnly<&ZKObject::getOwner<ZKNameForm::AbbreviatedName>>(Code::AbbreviatedOwner),
    readOnly<&ZKObject::getOwner<ZKNameForm::LongName>>(Code::LongOwner),
    readWrite<&ZKObject::getAltId, &ZKObject::setAltId>(Code::AltId),
    readWrite<&ZKObject::getLayer, &ZKObject::setLayer>(Code::Layer),
    readOnly<&ZKObject::getNumber>(Code::Number),
    readWrite<&ZKObject::getScript, &ZKObject::setScript>(Code::Script),
    readWrite<&ZKObject::getBehavior, &ZKObject::setBehavior>(Code::Behavior),
    inherited<&ZKObject::getProperties, &ZKObject::setProperties,
        &ZKObject::getEffectiveProperties>(Code::Properties),

    // Custom properties
    readWrite<&ZKObject::getCustomPropertySet, &ZKObject::setCustomPropertySet>(Code::CustomPropertySet),
    readWrite<&ZKObject::getCustomPropertySets, &ZKObject::setCustomPropertySets>(Code::CustomPropertySets),
    readWrite<&ZKObject::getCustomKeys, &ZKObject::setCustomKeys>(Code::CustomKeys),
    readWrite<&ZKObject::getCustomKeysOfSet, &ZKObject::setCustomKeysOfSet>(Code::CustomKeys),
    readWrite<&ZKObject::getCustomProperties, &ZKObject::setCustomProperties>(Code::CustomProperties),
    readWrite<&ZKObject::getCustomPropertiesOfSet, &ZKObject::setCustomPropertiesOfSet>(Code::CustomProperties),

    // Colours and patterns
    paints<Foreground>(Code::ForePixel, Code::ForegroundColor, Code::ForegroundPattern),
    paints<Background>(Code::BackPixel, Code::BackgroundColor, Code::BackgroundPattern),
    paints<Hilite>(Code::HilitePixel, Code::HiliteColor, Code::HilitePattern),
    paints<Border>(Code::BorderPixel, Code::BorderColor, Code::BorderPattern),
    paints<Top>(Code::TopPixel, Code::TopColor, Code::TopPattern),
    paints<Bottom>(Code::BottomPixel, Code::BottomColor, Code::BottomPattern),
    paints<Shadow>(Code::ShadowPixel, Code::ShadowColor, Code::ShadowPattern),
    paints<Focus>(Code::FocusPixel, Code::FocusColor, Code::FocusPattern),
    color<Foreground>(Code::PenColor),
    color<Background>(Code::BrushColor),
    readWrite<&ZKObject::getPenBack, &ZKObject::setPenBack>(Code::PenBack),
    readWrite<&ZKObject::getPenBack, &ZKObject::setPenBack>(Code::FillBack),
    readWrite<&ZKObject::getPenPattern, &ZKObject::setPattern<Foreground>>(Code::PenPattern),
    readWrite<&ZKObject::getPenPattern, &ZKObject::setPattern<Foreground>>(Code::BrushPattern),
    inherited<&ZKObject::getColors, &ZKObject::setColors, &ZKObject::getEffectiveColors>(Code::Colors),
    inherited<&ZKObject::getPatterns, &ZKObject::setPatterns, &ZKObject::getEffectivePatterns>(Code::Patterns),

    // Text and theme
    inherited<&ZKObject::getOwnTextHeight, &ZKObject::setTextHeight,
        &ZKObject::getEffectiveTextHeight>(Code::TextHeight),
    inherited<&ZKObject::getOwnTextFont, &ZKObject::setTextFont,
        &ZKObject::getEffectiveTextFont>(Code::TextFont),
    inherited<&ZKObject::getOwnTextSize, &ZKObject::setTextSize,
        &ZKObject::getEffectiveTextSize>(Code::TextSize),
    inherited<&ZKObject::getOwnTextStyle, &ZKObject::setTextStyle,
        &ZKObject::getEffectiveTextStyle>(Code::TextStyle),
    readWrite<&ZKObject::getTextStyleElement, &ZKObject::setTextStyleElement>(Code::TextStyle),
    inherited<&ZKObject::getTextAlign, &ZKObject::setTextAlign, &ZKObject::getTextAlign>(Code::TextAlign),
    readOnly<&ZKObject::getEncoding>(Code::Encoding),
    inherited<&ZKObject::getTheme, &ZKObject::setTheme, &ZKObject::getEffectiveThemeProperty>(Code::Theme),
    inherited<&ZKObject::getThemeClass, &ZKObject::setThemeClass,
        &ZKObject::getEffectiveThemeClass>(Code::ThemeClass),

    // Drawing and state
    flag<ZKObjectFlag::ShowBorder, &ZKObject::setShowBorder>(Code::ShowBorder),
    readWrite<&ZKObject::getShowFocusBorder, &ZKObject::setShowFocusBorder>(Code::ShowFocusBorder),
    readWrite<&ZKObject::getBorderWidth, &ZKObject::setBorderWidth>(Code::BorderWidth),
    readWrite<&ZKObject::getBorderWidth, &ZKObject::setBorderWidth>(Code::LineSize),
    readWrite<&ZKObject::getBorderWidth, &ZKObject::setBorderWidth>(Code::PenWidth),
    readWrite<&ZKObject::getBorderWidth, &ZKObject::setBorderWidth>(Code::PenHeight),
    flag<ZKObjectFlag::Opaque, &ZKObject::setOpaque>(Code::Opaque),
    flag<ZKObjectFlag::Opaque, &ZKObject::setOpaque>(Code::Filled),
    readWrite<&ZKObject::getShadow, &ZKObject::setShadow>(Code::Shadow),
    readWrite<&ZKObject::getShadowOffset, &ZKObject::setShadowOffset>(Code::ShadowOffset),
    flag<ZKObjectFlag::ThreeD, &ZKObject::setThreeD>(Code::ThreeD),
    inherited<&ZKObject::getVisible, &ZKObject::setVisible, &ZKObject::getEffectiveVisible>(Code::Visible),
    inherited<&ZKObject::getInvisible, &ZKObject::setInvisible,
        &ZKObject::getEffectiveInvisible>(Code::Invisible),
    readWrite<&ZKObject::getEnabled, &ZKObject::setEnabled>(Code::Enabled),
    readWrite<&ZKObject::getDisabled, &ZKObject::setDisabled>(Code::Disabled),
    readWrite<&ZKObject::getSelected, &ZKObject::setSelected>(Code::Selected),
    flag<ZKObjectFlag::TraversalOn, &ZKObject::setTraversalOn>(Code::TraversalOn),
    flag<ZKObjectFlag::LockLocation>(Code::LockLoc),
    readWrite<&ZKObject::getInk, &ZKObject::setInk>(Code::Ink),
    inherited<&ZKObject::getCantSelect, &ZKObject::setCantSelect,
        &ZKObject::getEffectiveCantSelect>(Code::CantSelect),
    readWrite<&ZKObject::getBlendLevel, &ZKObject::setBlendLevel>(Code::BlendLevel),

    // Geometry
    geometric<&ZKObject::getRect<false>, &ZKObject::setRectProperty, &ZKObject::getRect<true>,
        &ZKObject::setEffectiveRect>(Code::Rect),
    geometric<&ZKObject::getWidth<false>, &ZKObject::setWidth, &ZKObject::getWidth<true>,
        &ZKObject::setEffectiveWidth>(Code::Width),
    geometric<&ZKObject::getHeight<false>, &ZKObject::setHeight, &ZKObject::getHeight<true>,
        &ZKObject::setEffectiveHeight>(Code::Height),
    edge<ZKEdge::Left>(Code::Left),
    edge<ZKEdge::Right>(Code::Right),
    edge<ZKEdge::Top>(Code::Top),
    edge<ZKEdge::Bottom>(Code::Bottom),
    anchor<ZKAnchor::Center>(Code::Location),
    anchor<ZKAnchor::TopLeft>(Code::TopLeft),
    anchor<ZKAnchor::TopRight>(Code::TopRight),
    anchor<ZKAnchor::BottomLeft>(Code::BottomLeft),
    anchor<ZKAnchor::BottomRight>(Code::BottomRight)
    // clang-format on
);

} // namespace

constinit const ZKPropertyTable kZKObjectPropertyTable = {nullptr, kRows};

const ZKPropertyTable* ZKObject::getPropertyTable() const
{
    return &kZKObjectPropertyTable;
}
