// What the property table of a class of object builds on: the two base tables, the types of the common properties, and
// the accessors that serve a whole family of them.
#pragma once

#include "lang/enum_type.h"
#include "lang/property_entry.h"
#include "object/control.h"

extern const ZKPropertyTable kZKObjectPropertyTable;
extern const ZKPropertyTable kZKControlPropertyTable;

const ZKEnumTypeInfo& ZKEnumTypeOf(ZKInk);
const ZKEnumTypeInfo& ZKEnumTypeOf(ZKLayerMode);
const ZKEnumTypeInfo& ZKEnumTypeOf(ZKObjectTheme);
const ZKEnumTypeInfo& ZKEnumTypeOf(ZKTextAlign);
const ZKEnumTypeInfo& ZKEnumTypeOf(ZKTextEncodingKind);
const ZKEnumTypeInfo& ZKEnumTypeOf(ZKThemeControlType);

bool ZKCustomParse(ZKExecutionContext&, ZKStringRef, ZKLayerNumber&);
bool ZKCustomParse(ZKExecutionContext&, ZKStringRef, ZKMargins&);
bool ZKCustomParse(ZKExecutionContext&, ZKStringRef, ZKShadow&);
bool ZKCustomParse(ZKExecutionContext&, ZKStringRef, ZKTextStyle&);
void ZKCustomFormat(ZKExecutionContext&, const ZKLayerNumber&, ZKRef<ZKStringRef>&);
void ZKCustomFormat(ZKExecutionContext&, const ZKMargins&, ZKRef<ZKStringRef>&);
void ZKCustomFormat(ZKExecutionContext&, const ZKShadow&, ZKRef<ZKStringRef>&);
void ZKCustomFormat(ZKExecutionContext&, const ZKTextStyle&, ZKRef<ZKStringRef>&);

int32_t ZKRectangleGetEdge(const ZKRectangle& rect, ZKEdge edge);
ZKPoint ZKRectangleGetAnchor(const ZKRectangle& rect, ZKAnchor anchor);

template <ZKNameForm form>
void ZKObject::getName(ZKExecutionContext&, ZKStringRef& name)
{
    name = formatName(form).release();
}

template <ZKNameForm form>
void ZKObject::getOwner(ZKExecutionContext&, ZKStringRef& name)
{
    name = m_owner ? m_owner->formatName(form).release() : nullptr;
}

template <ZKColorSlot slot, bool effective>
void ZKObject::getColor(ZKExecutionContext&, ZKNamedColor& color)
{
    color = getColorProperty(slot, effective);
}

template <ZKColorSlot slot>
void ZKObject::setColor(ZKExecutionContext& context, const ZKNamedColor& color)
{
    setColorProperty(context, slot, color);
}

template <ZKColorSlot slot, bool effective>
void ZKObject::getPixel(ZKExecutionContext&, std::optional<uint32_t>& pixel)
{
    pixel = getPixelProperty(slot, effective);
}

template <ZKColorSlot slot>
void ZKObject::setPixel(ZKExecutionContext& context, std::optional<uint32_t> pixel)
{
    setPixelProperty(context, slot, pixel);
}

template <ZKColorSlot slot, bool effective>
void ZKObject::getPattern(ZKExecutionContext&, std::optional<uint32_t>& pattern)
{
    pattern = getPatternProperty(slot, effective);
}

template <ZKColorSlot slot>
void ZKObject::setPattern(ZKExecutionContext& context, std::optional<uint32_t> pattern)
{
    setPatternProperty(context, slot, pattern);
}

template <bool effective>
void ZKObject::getRect(ZKExecutionContext&, ZKRectangle& rect)
{
    rect = getRectangle(effective);
}

template <bool effective>
void ZKObject::getWidth(ZKExecutionContext&, uint16_t& width)
{
    width = getRectangle(effective).width;
}

template <bool effective>
void ZKObject::getHeight(ZKExecutionContext&, uint16_t& height)
{
    height = getRectangle(effective).height;
}

template <ZKEdge edge, bool effective>
void ZKObject::getEdge(ZKExecutionContext&, int16_t& position)
{
    position = static_cast<int16_t>(ZKRectangleGetEdge(getRectangle(effective), edge));
}

template <ZKEdge edge, bool effective>
void ZKObject::setEdge(ZKExecutionContext&, int16_t position)
{
    constexpr bool movesAcross = edge == ZKEdge::Left || edge == ZKEdge::Right;
    ZKRectangle rect = getRectangle(effective);
    int32_t distance = position - ZKRectangleGetEdge(rect, edge);
    setRectangle(ZKRectangleOffset(rect, movesAcross ? distance : 0, movesAcross ? 0 : distance),
                 ZKPropertyFormOf(effective));
}

template <ZKAnchor anchor, bool effective>
void ZKObject::getAnchor(ZKExecutionContext&, ZKPoint& point)
{
    point = ZKRectangleGetAnchor(getRectangle(effective), anchor);
}

template <ZKAnchor anchor, bool effective>
void ZKObject::setAnchor(ZKExecutionContext&, ZKPoint point)
{
    ZKRectangle rect = getRectangle(effective);
    ZKPoint now = ZKRectangleGetAnchor(rect, anchor);
    setRectangle(ZKRectangleOffset(rect, point.x - now.x, point.y - now.y), ZKPropertyFormOf(effective));
}
