// Shadows, glows and the colour overlay, all made from the alpha of a finished layer.
#include "graphics/blend/pixel.h"
#include "graphics/context/context_state.h"
#include "graphics/raster/blur.h"

namespace {

// Further than this, an effect has left any bitmap behind; the limit keeps sums of coordinates in range.
constexpr float kLongestDistance = 4 * kZKGBitmapSizeLimit;

// The outer kinds are drawn beneath the layer and the inner kinds above it. InnerFromEdge is
// strong where the blurred shape is weak, InnerFromCenter where it is strong.
enum class EffectKind { Outer, OuterWithKnockout, InnerFromCenter, InnerFromEdge };

// A shadow or a glow in device space.
struct DeviceEffect {
    EffectKind kind;
    ZKGColor color;
    ZKGBlendMode blendMode;
    ZKGSize radii;
    // A share of the radius, so it is not put through the matrix.
    float spread;
    ZKGSize offset;

    bool isOuter() const { return kind == EffectKind::Outer || kind == EffectKind::OuterWithKnockout; }

    ZKGBox grow(const ZKGBox& box) const
    {
        // Rounding up keeps the last, partly reached pixel: a radius of 2.3 grows the box by 3 on
        // each side.
        return box.grown(ZKGCeilToCoordinate(radii.width), ZKGCeilToCoordinate(radii.height));
    }

    ZKGBox move(const ZKGBox& box) const
    {
        // The casts cut towards zero, so 2.7 moves by 2 and -2.7 by -2. They stay in range because
        // toDevice has limited the offset.
        return box.moved(static_cast<int32_t>(offset.width), static_cast<int32_t>(offset.height));
    }
};

ZKGSize toDevice(float x, float y, const ZKGAffineTransform& transform)
{
    // fmin and fmax prefer a number to NaN, so NaN comes out as the longest distance and can still
    // be cast to an integer.
    auto limited = [](float value) { return std::fmax(-kLongestDistance, std::fmin(value, kLongestDistance)); };
    const ZKGSize size = ZKGSizeApplyAffineTransform({x, y}, transform);
    return {limited(size.width), limited(size.height)};
}

// In the order in which they are drawn.
std::vector<DeviceEffect> deviceEffects(const ZKGLayerEffects& effects, const ZKGAffineTransform& transform)
{
    std::vector<DeviceEffect> result;
    // Shadows and glows are unrelated types; the generic parameter relies on their sharing the
    // names size, color, blendMode and spread.
    auto add = [&](const auto& effect, EffectKind kind, float offsetX, float offsetY) {
        // A transform that mirrors makes the radii negative.
        const ZKGSize radii = toDevice(effect.size, effect.size, transform);
        result.push_back({kind,
                          effect.color,
                          effect.blendMode,
                          {std::abs(radii.width), std::abs(radii.height)},
                          effect.spread,
                          toDevice(offsetX, offsetY, transform)});
    };

    // Outer effects must be added before inner ones: composite stops its first loop at the first
    // inner effect, and an outer one after it would be drawn over the layer.
    if (const auto& shadow = effects.dropShadow)
        add(*shadow, shadow->knockout ? EffectKind::OuterWithKnockout : EffectKind::Outer, shadow->offsetX,
            shadow->offsetY);
    if (const auto& glow = effects.outerGlow)
        add(*glow, EffectKind::Outer, 0, 0);
    if (const auto& shadow = effects.innerShadow)
        add(*shadow, EffectKind::InnerFromEdge, shadow->offsetX, shadow->offsetY);
    if (const auto& glow = effects.innerGlow)
        add(*glow, glow->fromEdge ? EffectKind::InnerFromEdge : EffectKind::InnerFromCenter, 0, 0);
    return result;
}

// Weights run from 1 to 256, so that a shift divides by them.
constexpr uint32_t kFullWeight = 256;

uint8_t weigh(uint32_t value, uint32_t weight)
{
    // A weight of 256 keeps the value and a weight of 1 makes it 0, even for 255. In between, 128
    // with weight 129 gives 16512 >> 8 = 64.
    return static_cast<uint8_t>(value * weight >> 8);
}

// Replaces each pixel of `target` within the area by combine(that pixel, the pixel of `other`).
template <typename Combine>
void combineMasks(const ZKGMask& target, const ZKGMask& other, const ZKGBox& area, Combine combine)
{
    // Both masks are in the same coordinates, and only their common part is touched. Pixels of the
    // target elsewhere keep their values.
    const ZKGBox box = area.intersected(target.bounds()).intersected(other.bounds());
    // The test for emptiness is needed because edges may cross: with left beyond right, rows could
    // remain whose width is negative.
    for (int32_t y = box.top; !box.isEmpty() && y < box.bottom; ++y) {
        uint8_t* row = target.at(box.left, y);
        std::transform(row, row + box.width(), other.at(box.left, y), row, combine);
    }
}

// The mask is changed: the colour's alpha is multiplied into it.
void drawColoredMask(ZKGCanvas& canvas, const ZKGMask& mask, const ZKGBox& area, ZKGColor color, ZKGBlendMode blendMode)
{
    const ZKGBox box = area.intersected(mask.bounds()).intersected(canvas.clip().bounds());
    if (box.isEmpty())
        return;
    // Alpha 0 to 255 becomes weight 1 to 256, so an opaque colour leaves the mask as it was and a
    // transparent one empties it.
    const uint32_t weight = ZKGPixelAlpha(color) + 1;
    combineMasks(mask, mask, box, [weight](uint8_t value, uint8_t) { return weigh(value, weight); });
    // The box is in canvas coordinates and is moved back into the bitmap's own: for a mask at left
    // 10, a box starting at 14 begins at column 4. The colour is made opaque because its alpha is
    // already in the mask.
    canvas.drawMask({mask.bitmap.part(box.moved(-mask.left, -mask.top)), box.left, box.top},
                    {.color = color | kZKGAlphaMask, .blendMode = blendMode});
}

void drawEffect(ZKGCanvas& canvas, const ZKGMask& shape, const DeviceEffect& effect)
{
    // The shape itself must stay unchanged, as later effects and the overlay read it too. If no
    // blur can be made, this effect alone is skipped.
    std::optional<ZKGMask> blur = ZKGBlurMask(shape, effect.radii.width, effect.radii.height, effect.spread);
    if (!blur)
        return;
    const ZKGBox placed = effect.move(blur->bounds());
    blur->left = placed.left;
    blur->top = placed.top;

    const ZKGBox& visible = canvas.clip().bounds();
    // Where the other mask is 255 the weight is 1 and nothing is left; where it is 0 the weight is
    // 256 and the value stays.
    auto outside = [](uint8_t value, uint8_t other) { return weigh(value, kFullWeight - other); };
    auto inside = [](uint8_t value, uint8_t other) { return weigh(value, other + 1); };
    if (effect.kind == EffectKind::OuterWithKnockout) {
        // The shadow is weakened by the shape's coverage: a blur of 200 under a shape of 128
        // becomes 200 * 128 >> 8 = 100.
        combineMasks(*blur, shape, visible, outside);
    } else if (effect.kind == EffectKind::InnerFromCenter) {
        combineMasks(*blur, shape, visible, inside);
    } else if (effect.kind == EffectKind::InnerFromEdge) {
        // The roles are swapped for this kind: the shape is weakened by the blur, so its pixels
        // would be overwritten without a copy.
        const std::optional<ZKGBitmap> copy = ZKGBitmap::fromRaster(shape.bitmap.raster(), ZKGPixelOwnership::Copy);
        if (!copy)
            return;
        const ZKGMask edge = {*copy, shape.left, shape.top};
        // Parts of the shape that the moved blur does not reach are left at full strength, just as
        // a blur of 0 would leave them.
        combineMasks(edge, *blur, visible, outside);
        blur = edge;
    }
    // An outer effect fills the blur's moved bounds; an inner one never leaves the shape's.
    drawColoredMask(canvas, *blur, effect.isOuter() ? placed : shape.bounds(), effect.color, effect.blendMode);
}

void composite(ZKGCanvas& canvas, const ZKGBitmap& layer, int32_t x, int32_t y, std::span<const DeviceEffect> effects,
               const std::optional<ZKGColorOverlayEffect>& overlay)
{
    const std::optional<ZKGMask> shape = ZKGMask::allocate(layer.bounds().moved(x, y));
    // Without memory for the mask the layer is still drawn, but bare.
    if (!shape)
        return canvas.drawSprite(layer, x, y, {});
    for (int32_t row = 0; row < layer.height; ++row)
        std::transform(layer.words(row), layer.words(row) + layer.width, shape->bitmap.bytes(row), ZKGPixelAlpha);

    // One iterator serves both loops, so that the second goes on where the outer effects ended,
    // with the layer drawn in between.
    auto effect = effects.begin();
    for (; effect != effects.end() && effect->isOuter(); ++effect)
        drawEffect(canvas, *shape, *effect);
    canvas.drawSprite(layer, x, y, {});
    for (; effect != effects.end(); ++effect)
        drawEffect(canvas, *shape, *effect);
    // The overlay comes last because drawing it changes the shape mask, which the effects above
    // still need.
    if (overlay)
        drawColoredMask(canvas, *shape, shape->bounds(), overlay->color, overlay->blendMode);
}

} // namespace

ZKGBox ZKGGetAreaNeededForEffects(const ZKGCanvas& canvas, const ZKGLayerEffects& effects, const ZKGRectangle& bounds)
{
    const ZKGBox& clip = canvas.clip().bounds();
    if (clip.isEmpty())
        return {};
    const ZKGBox shape = canvas.matrix().map(ZKGExtent::from(bounds)).roundedOut();

    ZKGBox area = shape.intersected(clip);
    for (const DeviceEffect& effect : deviceEffects(effects, canvas.matrix().transform())) {
        // An outer effect can show anywhere in the clip, an inner one only on the shape.
        const ZKGBox shows = effect.isOuter() ? clip : shape.intersected(clip);
        // This works backwards from where the effect shows to what causes it. With a clip from 0
        // to 100, an offset of 20 and a radius of 5, the cause runs from -25 to 85, so a shape
        // from -30 to -10, itself out of sight, is needed from -25.
        const ZKGVector offset = {effect.offset.width, effect.offset.height};
        const ZKGBox cause = ZKGMatrix::translation(-offset.x, -offset.y).map(ZKGExtent::from(shows)).roundedOut();
        const ZKGBox needed = effect.grow(cause).intersected(shape);
        // Mapping puts crossed edges in order, so an empty `shows` can yield a `needed` that looks
        // filled. An empty area is replaced rather than united, or its stray edges would widen the
        // result.
        if (!shows.isEmpty() && !needed.isEmpty())
            area = area.isEmpty() ? needed : area.united(needed);
    }
    return area;
}

void ZKGDrawLayerWithEffects(ZKGCanvas& canvas, const ZKGBitmap& layer, int32_t x, int32_t y,
                             const ZKGLayerEffects& layerEffects, const ZKGPaint& paint)
{
    const std::vector<DeviceEffect> effects = deviceEffects(layerEffects, canvas.matrix().transform());
    const bool isSourceOver = paint.blendMode == ZKGBlendMode::SourceOver;
    if (isSourceOver && ZKGPixelAlpha(paint.color) == kZKGChannelMax)
        return composite(canvas, layer, x, y, effects, layerEffects.colorOverlay);

    // The layer and its effects are put together first, and then composited as one. Under source over, what they do
    // not reach can be left out.
    ZKGBox area = canvas.clip().bounds();
    // Other blend modes may change the canvas even where the group is transparent, so for them the
    // group covers the whole clip.
    if (isSourceOver) {
        const ZKGBox content = layer.bounds().moved(x, y);
        ZKGBox reach = content;
        for (const DeviceEffect& effect : effects)
            reach = reach.united(effect.move(effect.grow(content)));
        area = area.intersected(reach);
    }
    const std::optional<ZKGBitmap> group =
        ZKGBitmap::allocate(ZKGRasterFormat::Premultiplied, area.width(), area.height());
    if (!group)
        return;
    ZKGCanvas groupCanvas(*group);
    // Positions are shifted so that the area's corner is the group's origin: x = 50 with area.left
    // = 40 becomes 10.
    composite(groupCanvas, layer, x - area.left, y - area.top, effects, layerEffects.colorOverlay);
    // The paint is applied once, to the finished group. Applied to each part, a reduced opacity
    // would let the shadow show through the layer.
    canvas.drawSprite(*group, area.left, area.top, paint);
}
