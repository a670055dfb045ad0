// The life of a context, its state stack, transforms, clips and layers.
#include "graphics/blend/pixel.h"
#include "graphics/context/context_state.h"
#include "graphics/geometry/region.h"

namespace {

// Shared end of the three creating functions. An empty `bitmap` returns false and leaves `result`
// as it was. Otherwise the context starts with one state and one layer that holds the bitmap.
// Neither is removed later: ZKGContextRestore stops at the last state and ZKGContextEnd at the
// last layer.
bool create(std::optional<ZKGBitmap> bitmap, ZKGContextRef& result)
{
    if (!bitmap)
        return false;
    result = new __ZKGContext;
    result->states.emplace_back();
    result->layers.push_back({ZKGCanvas(std::move(*bitmap))});
    return true;
}

ZKGRasterFormat formatFor(ZKGContextAlpha alpha)
{
    return alpha == ZKGContextAlpha::Transparent ? ZKGRasterFormat::Premultiplied : ZKGRasterFormat::Opaque;
}

// The layer's own clip is only its bounds: the enclosing clip applies, once, when the layer is composited.
void beginLayer(ZKGContextRef context, const ZKGBox& bounds, const std::optional<ZKGLayerEffects>& effects)
{
    // No layer is made here, but the matching ZKGContextEnd must still be used up, so the call is
    // only counted. The count belongs to the innermost layer, which keeps counted and real layers
    // ending in the reverse order of their beginning.
    if (bounds.isEmpty()) {
        ++context->layers.back().nesting;
        return;
    }
    std::optional<ZKGBitmap> bitmap =
        ZKGBitmap::allocate(ZKGRasterFormat::Premultiplied, bounds.width(), bounds.height());
    if (!bitmap) {
        context->isValid = false;
        return;
    }

    ZKGCanvas canvas(std::move(*bitmap));
    // The shift is applied after the current transform, so drawing keeps its user coordinates.
    // With bounds starting at (10, 20), what would have landed on pixel (10, 20) of the enclosing
    // layer lands on (0, 0) here.
    canvas.setMatrix(ZKGMatrix::translation(-bounds.left, -bounds.top) * context->canvas().matrix());
    // ZKGContextRestore restores the canvas even when it leaves the layer's first state in place,
    // and this save is what it then goes back to.
    canvas.save();
    // The state count is taken before the layer's own state is pushed. With one state so far,
    // `stateBase` is 1 and the layer's first state is at index 1, so cutting back to `stateBase`
    // drops it and all that were saved after it.
    context->layers.push_back({std::move(canvas), bounds.left, bounds.top, context->states.size(), 0, effects});
    context->states.push_back(context->state());
    // The enclosing state keeps its opacity and blend mode for the compositing in ZKGContextEnd.
    // Left in the layer's state too, they would apply a second time to images drawn inside it.
    context->state().opacity = 1;
    context->state().blendMode = ZKGBlendMode::SourceOver;
}

} // namespace

ZKGPaint ZKGContextState::compositingPaint() const
{
    // Only the alpha byte is set, from the opacity with any fraction cut off; the colour channels
    // are 0. ZKGContextSetOpacity keeps the opacity between 0 and 1, so the product fits the byte.
    return {.color = static_cast<uint32_t>(opacity * kZKGChannelMax) << 24, .blendMode = blendMode};
}

bool ZKGContextCreate(int32_t width, int32_t height, ZKGContextAlpha alpha, ZKGContextRef& result)
{
    return create(ZKGBitmap::allocate(formatFor(alpha), width, height), result);
}

bool ZKGContextCreateWithRaster(const ZKGRaster& raster, ZKGContextRef& result)
{
    return create(ZKGBitmap::fromRaster(raster, ZKGPixelOwnership::Wrap), result);
}

bool ZKGContextCreateWithPixels(uint32_t width, uint32_t height, uint32_t stride, void* pixels, ZKGContextAlpha alpha,
                                ZKGContextRef& result)
{
    return ZKGContextCreateWithRaster({formatFor(alpha), width, height, stride, pixels}, result);
}

ZKGContextRef ZKGContextRetain(ZKGContextRef context)
{
    if (context)
        ++context->references;
    return context;
}

void ZKGContextRelease(ZKGContextRef context)
{
    // The count goes down before it is tested, so the release that brings it to 0 deletes the
    // context, and the pointer must not be used after that.
    if (context && --context->references == 0)
        delete context;
}

bool ZKGContextIsValid(ZKGContextRef context)
{
    return context && context->isValid;
}

// This and the two size functions read the bottom layer, which is there for the whole life of the
// context. They need a context that is not null, but still answer for one that has become invalid.
void* ZKGContextGetPixelPtr(ZKGContextRef context)
{
    return context->layers.front().canvas.bitmap().pixels;
}

uint32_t ZKGContextGetWidth(ZKGContextRef context)
{
    return static_cast<uint32_t>(context->layers.front().canvas.bitmap().width);
}

uint32_t ZKGContextGetHeight(ZKGContextRef context)
{
    return static_cast<uint32_t>(context->layers.front().canvas.bitmap().height);
}

bool ZKGContextCopyImage(ZKGContextRef context, ZKGImageRef& result)
{
    if (!ZKGContextIsValid(context))
        return false;
    result = new __ZKGImage{context->canvas().bitmap()};
    return true;
}

void ZKGContextSave(ZKGContextRef context)
{
    if (!ZKGContextIsValid(context))
        return;
    // The canvas has a stack of its own beside the context's states. Both are pushed here and must
    // stay in step, because one restore goes back in both.
    context->canvas().save();
    context->states.push_back(context->state());
}

void ZKGContextRestore(ZKGContextRef context)
{
    if (!ZKGContextIsValid(context))
        return;
    // Only the context's first state is left, so there was no matching save. An open layer always
    // adds a state, so a restore too many inside a layer does not get here; the test below keeps
    // the layer's first state instead.
    if (context->states.size() == 1) {
        context->isValid = false;
        return;
    }
    // A layer's first state stays until the layer ends.
    if (context->states.size() > context->layers.back().stateBase + 1)
        context->states.pop_back();
    context->canvas().restore();
}

void ZKGContextSetOpacity(ZKGContextRef context, float opacity)
{
    // The inner fmin turns a NaN into 1, so a NaN opacity counts as fully opaque.
    if (ZKGContextIsValid(context))
        context->state().opacity = std::fmax(0.0f, std::fmin(opacity, 1.0f));
}

void ZKGContextSetBlendMode(ZKGContextRef context, ZKGBlendMode blendMode)
{
    if (ZKGContextIsValid(context))
        context->state().blendMode = blendMode;
}

void ZKGContextSetShouldAntialias(ZKGContextRef context, bool antialias)
{
    if (ZKGContextIsValid(context))
        context->state().antialias = antialias;
}

void ZKGContextSetFlatness(ZKGContextRef context, float flatness)
{
    if (ZKGContextIsValid(context))
        context->state().flatness = flatness;
}

void ZKGContextSetFillRule(ZKGContextRef context, ZKGFillRule fillRule)
{
    if (ZKGContextIsValid(context))
        context->state().fillRule = fillRule;
}

void ZKGContextConcatCTM(ZKGContextRef context, const ZKGAffineTransform& transform)
{
    if (ZKGContextIsValid(context))
        context->canvas().concat(ZKGMatrix::from(transform));
}

void ZKGContextRotateCTM(ZKGContextRef context, float degrees)
{
    // Rotation, translation and scaling leave the test for a valid context to ZKGContextConcatCTM.
    ZKGContextConcatCTM(context, ZKGAffineTransformMakeRotation(degrees));
}

void ZKGContextTranslateCTM(ZKGContextRef context, float dx, float dy)
{
    ZKGContextConcatCTM(context, ZKGAffineTransformMakeTranslation(dx, dy));
}

void ZKGContextScaleCTM(ZKGContextRef context, float sx, float sy)
{
    ZKGContextConcatCTM(context, ZKGAffineTransformMakeScale(sx, sy));
}

void ZKGContextResetCTM(ZKGContextRef context)
{
    if (ZKGContextIsValid(context))
        context->canvas().setMatrix({});
}

ZKGAffineTransform ZKGContextGetDeviceTransform(ZKGContextRef context)
{
    return context ? context->canvas().matrix().transform() : ZKGAffineTransform{};
}

void ZKGContextSetClipToRect(ZKGContextRef context, const ZKGRectangle& rect)
{
    if (!ZKGContextIsValid(context))
        return;
    // Inside a layer this gives up only the layer's own clip. The enclosing clip belongs to
    // another canvas and still holds when the layer is composited.
    context->canvas().resetClip();
    ZKGContextClipToRect(context, rect);
}

void ZKGContextClipToRect(ZKGContextRef context, const ZKGRectangle& rect)
{
    if (ZKGContextIsValid(context))
        context->canvas().clipToRect(ZKGExtent::from(rect), context->state().antialias);
}

void ZKGContextClipToRegion(ZKGContextRef context, ZKGRegionRef region)
{
    // The region is in user space, while the canvas takes regions in device pixels. Under the
    // identity the two are the same and no mapped copy is made. If the mapping fails, the clip
    // stays as it was.
    const ZKGAffineTransform transform = ZKGContextGetDeviceTransform(context);
    if (ZKGAffineTransformIsIdentity(transform))
        return ZKGContextClipToDeviceRegion(context, region);
    ZKGOwnedRegion mapped;
    if (ZKGRegionCopyWithTransform(region, transform, mapped.out()))
        ZKGContextClipToDeviceRegion(context, mapped.get());
}

void ZKGContextSetClipToDeviceRegion(ZKGContextRef context, ZKGRegionRef region)
{
    if (!ZKGContextIsValid(context) || !region)
        return;
    context->canvas().resetClip();
    context->canvas().clipToDeviceRegion(*region);
}

void ZKGContextClipToDeviceRegion(ZKGContextRef context, ZKGRegionRef region)
{
    if (ZKGContextIsValid(context) && region)
        context->canvas().clipToDeviceRegion(*region);
}

ZKGRectangle ZKGContextGetClipBounds(ZKGContextRef context)
{
    // The clip is kept in device pixels and mapped back through the inverse: under a scale of 2,
    // device bounds from 0 to 100 become 0 to 50 in user space. A transform without an inverse
    // gives a default rectangle, as a null context does.
    const std::optional<ZKGMatrix> inverse = context ? context->canvas().matrix().inverted() : std::nullopt;
    return inverse ? inverse->map(ZKGExtent::from(context->canvas().clip().bounds())).rectangle() : ZKGRectangle{};
}

ZKGRectangle ZKGContextGetDeviceClipBounds(ZKGContextRef context)
{
    return context ? ZKGExtent::from(context->canvas().clip().bounds()).rectangle() : ZKGRectangle{};
}

void ZKGContextBegin(ZKGContextRef context, ZKGLayerMaking making)
{
    if (!ZKGContextIsValid(context))
        return;
    const ZKGContextState& state = context->state();
    // At full opacity and source over, a layer that is not asked for as Always is left out: the
    // empty box makes beginLayer count the call only, and drawing goes straight to the current
    // layer.
    const bool needed =
        making == ZKGLayerMaking::Always || state.blendMode != ZKGBlendMode::SourceOver || state.opacity != 1;
    beginLayer(context, needed ? context->canvas().clip().bounds() : ZKGBox{}, std::nullopt);
}

void ZKGContextBeginWithEffects(ZKGContextRef context, const ZKGLayerEffects& effects, const ZKGRectangle& bounds)
{
    // Opacity and blend mode are not looked at here, since the effects need the layer's pixels on
    // their own. Only an empty area leaves the layer out.
    if (ZKGContextIsValid(context))
        beginLayer(context, ZKGGetAreaNeededForEffects(context->canvas(), effects, bounds), effects);
}

void ZKGContextEnd(ZKGContextRef context)
{
    if (!ZKGContextIsValid(context))
        return;
    // This end belongs to a begin that made no layer, so there is nothing to composite.
    if (context->layers.back().nesting > 0) {
        --context->layers.back().nesting;
        return;
    }
    // An end without a begin is ignored, and unlike a restore without a save it leaves the context
    // valid.
    if (context->layers.size() == 1)
        return;

    // The layer is moved out before it is popped so that its pixels live until they are drawn. The
    // pop makes canvas() the enclosing one, and the cut to `stateBase` also drops saves left open
    // inside the layer. Both must come before the paint is made, or it would use the layer's own
    // opacity and blend mode.
    const ZKGContextLayer layer = std::move(context->layers.back());
    context->layers.pop_back();
    context->states.resize(layer.stateBase);

    const ZKGBitmap& pixels = layer.canvas.bitmap();
    const ZKGPaint paint = context->state().compositingPaint();
    if (layer.effects)
        ZKGDrawLayerWithEffects(context->canvas(), pixels, layer.originX, layer.originY, *layer.effects, paint);
    else
        context->canvas().drawSprite(pixels, layer.originX, layer.originY, paint);
}
