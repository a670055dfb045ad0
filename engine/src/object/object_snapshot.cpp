// Drawing an object into a bitmap, and the test whether the pixels of two objects meet.
#include "graphics/blend/ink.h"
#include "graphics/context/context.h"
#include "graphics/geometry/plane_geometry.h"
#include "image/bitmap.h"
#include "object/control.h"
#include "object/object_defaults.h"
#include "render/bitmap_effects.h"
#include "render/device_geometry.h"
#include "render/raster_context.h"
#include "stack/card.h"
#include "stack/stack.h"

#include <cmath>

namespace {

// Gives a closed object, and its closed owners, what they need for drawing, and a template somewhere to be.
class TemporaryOpening {
public:
    explicit TemporaryOpening(ZKObject& object) : m_object(object), m_pin(&object), m_hadOwner(object.owner())
    {
        if (!m_hadOwner)
            object.setOwner(object.getCard());
        if (object.isOpen())
            return;

        for (ZKObject* owner = object.owner(); owner && !owner->isOpen() && owner->owner(); owner = owner->owner())
            m_owners.insert(m_owners.begin(), owner);
        // Only the object's part: a stack must not show its window for this.
        for (ZKObject* owner : m_owners)
            owner->ZKObject::open();
        object.open();
        m_opened = true;
    }

    ~TemporaryOpening()
    {
        if (m_opened)
            m_object.close();
        for (ZKObject* owner : m_owners)
            owner->ZKObject::close();
        if (!m_hadOwner)
            m_object.setOwner(nullptr);
    }

private:
    ZKObject& m_object;
    ZKObjectPin m_pin;
    bool m_hadOwner;
    bool m_opened = false;
    std::vector<ZKObject*> m_owners;
};

void drawAlone(ZKControl& control, ZKGraphicsContext& context, const ZKRectangle& area, bool withEffects)
{
    context.setOpacity(control.opacity() * kZKOpacityOpaque / kZKFullOpacity);
    context.setInk(ZKInk::BlendSrcOver);
    if (!withEffects || !control.getBitmapEffects())
        context.beginLayer();
    else if (!context.beginLayerWithEffects(*control.getBitmapEffects(), control.rect()))
        return;
    control.draw(context, area, ZKControlDrawing::Isolated);
    context.endLayer();
}

// A card takes the size of its stack's window when the stack opens. One that has not been shown yet, as in a script
// that takes a snapshot as it starts, is given that size now.
void sizeUnshownCard(ZKObject& object)
{
    if (!object.is(ZKObjectType::Card) || !object.rect().isEmpty() || !object.getStack())
        return;
    const ZKRectangle card = object.getStack()->getCardRect();
    static_cast<ZKCard&>(object).setSize(card.width, card.height);
}

ZKRectangle paintedArea(const ZKObject& object, bool withEffects)
{
    if (!object.isControl())
        return object.rect();
    ZKRectangle area = ZKRectangleInset(object.rect(), -object.getFocusBorderWidth());
    return withEffects ? ZKBitmapEffectsGetReach(static_cast<const ZKControl&>(object).getBitmapEffects(), area) : area;
}

ZKRectangle boundsOf(const ZKObjectShape& shape)
{
    switch (shape.kind) {
    case ZKObjectShape::Kind::Rectangle:
        return ZKRectangleIntersect(shape.bounds, shape.rectangle);
    case ZKObjectShape::Kind::Mask:
        return ZKRectangleMake(shape.origin.x, shape.origin.y, std::ceil(shape.mask->width / shape.scale),
                               std::ceil(shape.mask->height / shape.scale));
    case ZKObjectShape::Kind::Drawn:
        return shape.bounds;
    default:
        return {};
    }
}

// Tells the alpha of an object at points of the screen.
class ShapeSampler {
public:
    explicit ShapeSampler(ZKObject& object) : m_object(object), m_hasShape(object.getShape(m_shape))
    {
        if (m_shape.scale <= 0)
            m_shape.scale = 1;
        if (!object.is(ZKObjectType::Stack))
            m_toScreen = object.getStack()->getGlobalTransform();
        m_fromScreen = ZKGAffineTransformInvert(m_toScreen);
    }

    ~ShapeSampler()
    {
        if (m_hasShape)
            m_object.releaseShape(m_shape);
    }

    ZKRectangle screenBounds() const
    {
        return m_hasShape ? ZKRectangleGetTransformedBounds(boundsOf(m_shape), m_toScreen) : ZKRectangle{};
    }

    // Draws what will be sampled, unless the shape brings its own pixels.
    void prepare(const ZKRectangle& screenArea)
    {
        if (m_shape.kind != ZKObjectShape::Kind::Drawn)
            return;
        ZKRectangle area =
            ZKRectangleIntersect(ZKRectangleGetTransformedBounds(screenArea, m_fromScreen), m_object.rect());
        m_drawing = m_object.snapshotToBitmap(&area, nullptr, ZKSnapshotEffects::Omitted);
        m_shape.mask = m_drawing.get();
        m_shape.origin = {area.x, area.y};
        m_shape.scale = 1;
    }

    uint32_t alphaAt(int32_t screenX, int32_t screenY) const
    {
        if (m_shape.kind == ZKObjectShape::Kind::Rectangle)
            return kZKOpacityOpaque;

        constexpr float kPixelCenter = 0.5f;
        ZKGPoint point = ZKGPointApplyAffineTransform({screenX + kPixelCenter, screenY + kPixelCenter}, m_fromScreen);
        float x = (point.x - m_shape.origin.x) * m_shape.scale;
        float y = (point.y - m_shape.origin.y) * m_shape.scale;
        const ZKImageBitmap* mask = m_shape.mask;
        if (!mask || x < 0 || y < 0 || x >= mask->width || y >= mask->height)
            return 0;
        return mask->row(static_cast<uint32_t>(y))[static_cast<uint32_t>(x)] >> 24;
    }

private:
    ZKObject& m_object;
    ZKObjectShape m_shape;
    bool m_hasShape;
    ZKGAffineTransform m_toScreen = ZKGAffineTransformMakeIdentity();
    ZKGAffineTransform m_fromScreen;
    std::unique_ptr<ZKImageBitmap> m_drawing;
};

ZKRectangle screenRectOf(const ZKObject& object)
{
    return object.is(ZKObjectType::Stack) ? object.rect() : object.getStack()->cardRectToGlobal(object.rect());
}

} // namespace

std::unique_ptr<ZKImageBitmap> ZKObject::snapshotToBitmap(const ZKRectangle* wanted, const ZKPoint* size,
                                                          ZKSnapshotEffects effects, float scale)
{
    bool withEffects = effects == ZKSnapshotEffects::Included;
    if (!isControl() && !is(ZKObjectType::Card))
        return nullptr;

    sizeUnshownCard(*this);
    TemporaryOpening opening(*this);
    ZKRectangle area = paintedArea(*this, withEffects);
    if (wanted)
        area = ZKRectangleIntersect(area, *wanted);
    float width = (size ? size->x : area.width) * scale;
    float height = (size ? size->y : area.height) * scale;
    std::unique_ptr<ZKImageBitmap> bitmap;
    if (area.isEmpty() || !(width > 0 && height > 0) ||
        !ZKImageBitmapCreate(std::ceil(width), std::ceil(height), bitmap))
        return nullptr;

    ZKImageBitmapClear(*bitmap);
    ZKGOwnedContext pixels;
    if (!ZKGContextCreateWithPixels(bitmap->width, bitmap->height, bitmap->stride, bitmap->row(0),
                                    ZKGContextAlpha::Transparent, pixels.out()))
        return nullptr;
    ZKGContextScaleCTM(pixels.get(), width / area.width, height / area.height);
    ZKGContextTranslateCTM(pixels.get(), -area.x, -area.y);

    ZKRasterContext context(pixels.get());
    context.setClip(area);
    if (isControl())
        drawAlone(static_cast<ZKControl&>(*this), context, area, withEffects);
    else
        static_cast<ZKCard*>(this)->draw(context, area);
    ZKImageBitmapCheckTransparency(*bitmap);
    return bitmap;
}

bool ZKObject::getShape(ZKObjectShape& shape)
{
    shape = {.kind = ZKObjectShape::Kind::Drawn, .bounds = m_rect};
    return true;
}

bool ZKObject::intersects(ZKObject& other, uint32_t threshold)
{
    if (threshold > kZKOpacityOpaque || ZKRectangleIntersect(screenRectOf(*this), screenRectOf(other)).isEmpty())
        return false;
    if (threshold == 0)
        return true;

    ShapeSampler first(*this), second(other);
    ZKRectangle overlap = ZKRectangleIntersect(first.screenBounds(), second.screenBounds());
    if (overlap.isEmpty())
        return false;

    first.prepare(overlap);
    second.prepare(overlap);
    for (int32_t y = overlap.y; y < overlap.bottom(); ++y) {
        for (int32_t x = overlap.x; x < overlap.right(); ++x) {
            if (first.alphaAt(x, y) >= threshold && second.alphaAt(x, y) >= threshold)
                return true;
        }
    }
    return false;
}
