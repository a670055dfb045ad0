// The graphics context that draws pixels. It has not been built yet: it draws nothing, and each call says so.
#include "render/raster_context.h"

#include "support/unavailable.h"

namespace {

constexpr const char* kWhat = "drawing";

} // namespace

ZKRasterContext::ZKRasterContext(ZKGContextRef)
{
    ZKUnavailable(kWhat);
}

ZKRasterContext::ZKRasterContext(uint32_t, uint32_t, bool)
{
    ZKUnavailable(kWhat);
}

ZKRasterContext::ZKRasterContext(uint32_t, uint32_t, uint32_t, void*, bool)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::beginLayer(bool)
{
    ZKUnavailable(kWhat);
}

bool ZKRasterContext::beginLayerWithEffects(const ZKBitmapEffects&, const ZKRectangle&)
{
    return ZKUnavailable(kWhat);
}

void ZKRasterContext::endLayer()
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::save()
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::restore()
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::clipToRect(const ZKRectangle&)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::setClip(const ZKRectangle&)
{
    ZKUnavailable(kWhat);
}

ZKRectangle ZKRasterContext::getClip() const
{
    ZKUnavailable(kWhat);
    return {};
}

void ZKRasterContext::translate(int32_t, int32_t)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::resetTransform()
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::setQuality(ZKDrawingQuality)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::setInk(ZKInk)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::setOpacity(uint8_t)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::setForeground(const ZKColor&)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::setBackground(const ZKColor&)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::setDashes(int32_t, std::span<const uint8_t>)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::setFillStyle(ZKFillStyle, ZKPattern*, int16_t, int16_t)
{
    ZKUnavailable(kWhat);
}

ZKFillAttributes ZKRasterContext::getFillStyle() const
{
    ZKUnavailable(kWhat);
    return {};
}

void ZKRasterContext::setLineAttributes(const ZKLineAttributes&)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::setMiterLimit(float)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::setGradient(const ZKGradientFill*)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::drawLine(int32_t, int32_t, int32_t, int32_t)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::drawLines(std::span<const ZKPoint>, bool)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::drawSegments(std::span<const ZKLineSegment>)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::drawText(float, int16_t, ZKStringRef, ZKFont*, bool, bool, bool)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::drawTextRange(float, int16_t, ZKStringRef, ZKRange, ZKFont*, bool, bool, bool)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::drawRect(const ZKRectangle&, bool)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::fillRect(const ZKRectangle&, bool)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::fillRects(std::span<const ZKRectangle>)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::fillPolygon(std::span<const ZKPoint>)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::drawRoundRect(const ZKRectangle&, uint16_t, bool)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::fillRoundRect(const ZKRectangle&, uint16_t, bool)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::drawArc(const ZKRectangle&, uint16_t, uint16_t, bool)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::drawSector(const ZKRectangle&, uint16_t, uint16_t, bool)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::fillArc(const ZKRectangle&, uint16_t, uint16_t, bool)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::drawPath(const ZKPath&)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::fillPath(const ZKPath&, bool)
{
    ZKUnavailable(kWhat);
}

void ZKRasterContext::drawImage(const ZKImageDescriptor&, int32_t, int32_t, uint32_t, uint32_t, int32_t, int32_t)
{
    ZKUnavailable(kWhat);
}

bool ZKRasterContext::drawTheme(ZKThemeDrawKind, const ZKThemeDrawRecord&)
{
    return ZKUnavailable(kWhat);
}

bool ZKRasterContext::lock(ZKGContextRef&)
{
    return ZKUnavailable(kWhat);
}

void ZKRasterContext::unlock(ZKGContextRef)
{
    ZKUnavailable(kWhat);
}
