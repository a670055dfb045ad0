// The bevels, outlines and shadows of the classic looks.
#include "foundation/text/bidi.h"
#include "object/object.h"
#include "render/appearance_globals.h"
#include "render/graphics_context.h"

#include <vector>

namespace {

using enum ZKBorderStyle;

// The bands are filled as the whole pixels that their six-point outlines cover at the natural scale, so that a
// mitred corner stays a step of whole pixels at any scale instead of a slanting edge.
void addBand(std::vector<ZKRectangle>& rects, int32_t left, int32_t top, int32_t width, int32_t height)
{
    if (width > 0 && height > 0)
        rects.push_back(ZKRectangleMake(left, top, width, height));
}

// The band along the top and the left of the area between the two corners.
void fillTopLeft(ZKGraphicsContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width)
{
    std::vector<ZKRectangle> rects;
    addBand(rects, left, top, right - left, width);
    addBand(rects, left, top, width, bottom - top);
    context.fillRects(rects);
}

// The band along the bottom and the right, with mitred ends: each row and column of it starts one pixel further in.
void fillBottomRight(ZKGraphicsContext& context, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     int32_t width)
{
    std::vector<ZKRectangle> rects;
    for (int32_t step = 1; step <= width; step++) {
        addBand(rects, left + step, bottom - step, right - left - step, 1);
        addBand(rects, right - step, top + step, 1, bottom - top - step);
    }
    context.fillRects(rects);
}

void useColor(ZKGraphicsContext& context, const ZKColor& color)
{
    context.setForeground(color);
    context.setFillStyle(ZKFillStyle::Solid);
}

bool isSunken(ZKBorderStyle style)
{
    return style == Sunken || style == SunkenButton;
}

// A border two pixels wide, in which each of the four lines has its own shade.
void drawShadedBorder(const ZKObject& object, ZKGraphicsContext& context, const ZKRectangle& rect, ZKBorderStyle style)
{
    bool sunken = isSunken(style);
    if (style == RaisedSmall && object.hasFlag(ZKObjectFlag::Opaque))
        useColor(context, context.getGray());
    else if (style == SunkenButton)
        useColor(context, context.getBlack());
    else
        object.setForegroundForDrawing(context, style == RaisedSmall ? ZKColorSlot::Background : ZKColorSlot::Top,
                                       {.hilited = sunken});
    fillTopLeft(context, rect.x + 1, rect.y + 1, rect.right(), rect.bottom(), 1);

    if (style == Sunken)
        useColor(context, context.getBlack());
    else
        object.setForegroundForDrawing(context, style == Raised ? ZKColorSlot::Background : ZKColorSlot::Top,
                                       {.hilited = sunken});
    fillTopLeft(context, rect.x + 2, rect.y + 2, rect.right() - 1, rect.bottom() - 1, 1);

    const ZKObject& surround = object.is(ZKObjectType::Field) && object.owner() ? *object.owner() : object;
    if (!sunken)
        object.setForegroundForDrawing(context, ZKColorSlot::Bottom);
    else if (style == SunkenButton || gZKAppearance.lookAndFeel == ZKLookAndFeel::Windows95)
        surround.setForegroundForDrawing(context, ZKColorSlot::Background);
    fillBottomRight(context, rect.x + 1, rect.y + 1, rect.right() - 1, rect.bottom() - 1, 1);

    if (sunken)
        object.setForegroundForDrawing(context, ZKColorSlot::Top);
    else
        useColor(context, context.getBlack());
    fillBottomRight(context, rect.x, rect.y, rect.right(), rect.bottom(), 1);
}

} // namespace

void ZKObject::drawShadow(ZKGraphicsContext& context, const ZKRectangle& rect, int16_t offset) const
{
    int32_t width = std::abs(offset);
    int32_t stripX = offset < 0 ? rect.x + offset : rect.right();
    int32_t stripY = offset < 0 ? rect.y + offset : rect.bottom();
    setForegroundForDrawing(context, ZKColorSlot::Shadow);
    context.fillRect(ZKRectangleMake(rect.x + offset, stripY, rect.width, width));
    context.fillRect(ZKRectangleMake(stripX, rect.y + offset, width, rect.height));
}

void ZKObject::drawBorder(ZKGraphicsContext& context, const ZKRectangle& rect, ZKBorderStyle style,
                          uint16_t width) const
{
    width = std::min<uint16_t>(width, rect.height / 2);
    if (width == 0)
        return;
    if (width == 2 && gZKAppearance.lookAndFeel != ZKLookAndFeel::Motif)
        return drawShadedBorder(*this, context, rect, style);

    setForegroundForDrawing(context, ZKColorSlot::Top, {.hilited = isSunken(style)});
    fillTopLeft(context, rect.x, rect.y, rect.right(), rect.bottom(), width);
    setForegroundForDrawing(context, ZKColorSlot::Bottom, {.hilited = isSunken(style)});
    fillBottomRight(context, rect.x, rect.y, rect.right(), rect.bottom(), width);
}

void ZKObject::drawBorderOutline(ZKGraphicsContext& context, const ZKRectangle& rect, uint16_t width,
                                 ZKColorSlot color) const
{
    if (width == 0)
        return;

    constexpr float kSquareCornerLimit = 2;
    ZKLineAttributes line = context.getLineAttributes();
    float miterLimit = context.getMiterLimit();
    setForegroundForDrawing(context, color);
    context.setLineAttributes({.width = width, .join = ZKJoinStyle::Miter});
    context.setMiterLimit(kSquareCornerLimit);
    context.drawRect(rect, ZKShapeInset::HalfLine);
    context.setLineAttributes(line);
    context.setMiterLimit(miterLimit);
}

// Black and white dashes in turn, which show on any background.
void ZKObject::drawMarqueeRect(ZKGraphicsContext& context, const ZKRectangle& rect)
{
    constexpr uint8_t kDashes[] = {4, 4};
    context.setLineAttributes({.style = ZKLineStyle::Dashed});
    useColor(context, context.getBlack());
    context.setDashes(0, kDashes);
    context.drawRect(rect);
    useColor(context, context.getWhite());
    context.setDashes(kDashes[0], kDashes);
    context.drawRect(rect);
    context.setLineAttributes({});
    context.setDashes(0, {});
}

void ZKObject::drawDirectionalText(ZKGraphicsContext& context, int16_t x, int16_t y, ZKStringRef text, ZKFont* font)
{
    context.drawText(x, y, text, font, {.rightToLeft = !ZKStringResolvesLeftToRight(text)});
}
