// What a context paints with: colours, patterns, gradients and the geometry of strokes.
#include "graphics/blend/pixel.h"
#include "graphics/context/context_state.h"
#include "graphics/raster/image_shader.h"

namespace {

using Side = ZKGPaintSource ZKGContextState::*;
// Pointers to members let the fill and stroke setters share the helpers below, which pick the side
// at run time from whichever state is current.
constexpr Side kFill = &ZKGContextState::fill;
constexpr Side kStroke = &ZKGContextState::stroke;

// The side with its pattern and gradient removed, or null for a context that is not valid.
ZKGPaintSource* plainSource(ZKGContextRef context, Side side)
{
    // The setters rely on this null: each tests it before writing, and so does nothing on a null
    // or invalid context.
    if (!ZKGContextIsValid(context))
        return nullptr;
    // Colour and style stay as they were. The pattern and gradient are shared pointers, so the
    // reset lets go of this state's hold only, and states saved earlier keep theirs.
    ZKGPaintSource& source = context->state().*side;
    source.pattern.reset();
    source.gradient.reset();
    return &source;
}

ZKGColor makeColor(float red, float green, float blue, float alpha)
{
    // Each value is clamped to 0 to 1 and scaled with the fraction cut off. A NaN comes out of the
    // fmin as 1, a full channel.
    auto channel = [](float value) {
        return static_cast<uint32_t>(std::fmax(0.0f, std::fmin(value, 1.0f)) * kZKGChannelMax);
    };
    return ZKGPixelPack(channel(alpha), channel(red), channel(green), channel(blue));
}

void setPattern(ZKGPaintSource* source, ZKGImageRef image, ZKGImageFilter filter, const ZKGAffineTransform& transform)
{
    // plainSource has already removed the old pattern when this runs, so a null image leaves the
    // side with its plain colour. The pattern retains the image, and the caller may release its
    // own reference.
    if (source && image)
        source->pattern = std::make_shared<ZKGPattern>(ZKGPattern{ZKGOwnedImage::retain(image), transform, filter});
}

void setGradient(ZKGPaintSource* source, ZKGGradientFunction function, const float* offsets, const ZKGColor* colors,
                 uint32_t count, bool mirror, bool wrap, uint32_t repeats, const ZKGAffineTransform& transform,
                 ZKGImageFilter filter)
{
    // Null arrays leave the plain colour, since the old gradient is already gone.
    if (!source || !offsets || !colors)
        return;
    // Both arrays are copied and must hold `count` entries each; the caller may free them
    // afterwards.
    source->gradient = std::make_shared<ZKGGradient>(ZKGGradient{
        function, {colors, colors + count}, {offsets, offsets + count}, mirror, wrap, repeats, transform, filter});
}

// An 8-bit pattern is a tiled mask for the colour.
std::unique_ptr<ZKGShader> createPatternShader(const ZKGPattern& pattern, ZKGColor color)
{
    const ZKGBitmap& bitmap = pattern.image->bitmap;
    // The mask is coloured at full alpha because the colour's own alpha is still in the paint that
    // ZKGResolvedPaint makes; using it here as well would apply it twice. If the coloured copy
    // cannot be made, an empty bitmap stands in for it.
    return std::make_unique<ZKGImageShader>(
        bitmap.isMask() ? bitmap.colored(color | kZKGAlphaMask).value_or(ZKGBitmap{}) : bitmap,
        ZKGMatrix::from(pattern.transform), pattern.filter, ZKGImageEdge::Repeat);
}

} // namespace

// Turns one side of the current state into a paint for the canvas. A gradient goes before a
// pattern, though the setters leave at most one of them. The gradient's shader is also given the
// clip bounds in user space, so it fits the transform and clip of this moment and must be made
// anew for each drawing.
ZKGResolvedPaint::ZKGResolvedPaint(ZKGContextRef context, const ZKGPaintSource& source)
{
    if (source.gradient)
        m_shader = std::make_unique<ZKGGradientShader>(*source.gradient, ZKGContextGetClipBounds(context));
    else if (source.pattern)
        m_shader = createPatternShader(*source.pattern, source.color);

    const ZKGContextState& state = context->state();
    // The paint holds a bare pointer to the shader, so it and its copies are good only while this
    // object lives. Stippling applies to plain colours only. The context's opacity is left out.
    paint = {source.color, state.blendMode, state.antialias, !m_shader && source.style == ZKGPaintStyle::Stippled,
             m_shader.get()};
}

void ZKGContextSetFillRGBAColor(ZKGContextRef context, float red, float green, float blue, float alpha)
{
    ZKGContextSetFillColor(context, makeColor(red, green, blue, alpha));
}

// Colour and style have to be set before a pattern or gradient that should use them, because
// setting them later removes it.
void ZKGContextSetFillColor(ZKGContextRef context, ZKGColor color)
{
    if (ZKGPaintSource* source = plainSource(context, kFill))
        source->color = color;
}

void ZKGContextSetFillPattern(ZKGContextRef context, ZKGImageRef image, ZKGImageFilter filter,
                              const ZKGAffineTransform& transform)
{
    // On an invalid context plainSource gives null, which setPattern accepts; the gradient setters
    // rely on the same.
    setPattern(plainSource(context, kFill), image, filter, transform);
}

void ZKGContextSetFillGradient(ZKGContextRef context, ZKGGradientFunction function, const float* offsets,
                               const ZKGColor* colors, uint32_t count, bool mirror, bool wrap, uint32_t repeats,
                               const ZKGAffineTransform& transform, ZKGImageFilter filter)
{
    setGradient(plainSource(context, kFill), function, offsets, colors, count, mirror, wrap, repeats, transform,
                filter);
}

void ZKGContextSetFillPaintStyle(ZKGContextRef context, ZKGPaintStyle style)
{
    if (ZKGPaintSource* source = plainSource(context, kFill))
        source->style = style;
}

void ZKGContextSetStrokeRGBAColor(ZKGContextRef context, float red, float green, float blue, float alpha)
{
    ZKGContextSetStrokeColor(context, makeColor(red, green, blue, alpha));
}

void ZKGContextSetStrokeColor(ZKGContextRef context, ZKGColor color)
{
    if (ZKGPaintSource* source = plainSource(context, kStroke))
        source->color = color;
}

void ZKGContextSetStrokePattern(ZKGContextRef context, ZKGImageRef image, ZKGImageFilter filter,
                                const ZKGAffineTransform& transform)
{
    setPattern(plainSource(context, kStroke), image, filter, transform);
}

void ZKGContextSetStrokeGradient(ZKGContextRef context, ZKGGradientFunction function, const float* offsets,
                                 const ZKGColor* colors, uint32_t count, bool mirror, bool wrap, uint32_t repeats,
                                 const ZKGAffineTransform& transform, ZKGImageFilter filter)
{
    setGradient(plainSource(context, kStroke), function, offsets, colors, count, mirror, wrap, repeats, transform,
                filter);
}

void ZKGContextSetStrokePaintStyle(ZKGContextRef context, ZKGPaintStyle style)
{
    if (ZKGPaintSource* source = plainSource(context, kStroke))
        source->style = style;
}

void ZKGContextSetStrokeWidth(ZKGContextRef context, float width)
{
    if (ZKGContextIsValid(context))
        context->state().strokeWidth = width;
}

void ZKGContextSetStrokeMiterLimit(ZKGContextRef context, float limit)
{
    if (ZKGContextIsValid(context))
        context->state().miterLimit = limit;
}

void ZKGContextSetStrokeJoinStyle(ZKGContextRef context, ZKGJoinStyle join)
{
    if (ZKGContextIsValid(context))
        context->state().join = join;
}

void ZKGContextSetStrokeCapStyle(ZKGContextRef context, ZKGCapStyle cap)
{
    if (ZKGContextIsValid(context))
        context->state().cap = cap;
}

void ZKGContextSetStrokeDashes(ZKGContextRef context, const float* lengths, uint32_t count, float phase)
{
    if (!ZKGContextIsValid(context))
        return;
    // The old dashes go first, so null lengths end dashing just as a count of 0 does.
    context->state().dashes.reset();
    if (count == 0 || !lengths)
        return;

    // An odd list is gone through twice, so that on and off alternate.
    ZKGDashes dashes = {phase, {lengths, lengths + count}};
    // Lengths 4, 2, 1 become 4, 2, 1, 4, 2, 1: on 4, off 2, on 1, then off 4, on 2, off 1. The
    // second round is read from the caller's array, not from the vector, whose storage may move as
    // it grows.
    if (count % 2 != 0)
        dashes.lengths.insert(dashes.lengths.end(), lengths, lengths + count);
    // A new object is made each time instead of changing the old one, which states saved earlier
    // may still share.
    context->state().dashes = std::make_shared<ZKGDashes>(std::move(dashes));
}
