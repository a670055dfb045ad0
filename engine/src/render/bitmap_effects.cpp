// The records of bitmap effects, how far they reach, and what the graphics library is to draw of them. Their
// properties and stored form are in bitmap_effects_record.cpp.
#include "render/bitmap_effects.h"

#include "graphics/context/layer_effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr uint8_t kMaxSize = 255;
constexpr uint16_t kMaxDistance = 32767;

// The sixteen blend codes of an effect, as the graphics library names them.
constexpr ZKGBlendMode kEffectBlendModes[] = {
    ZKGBlendMode::SourceOver, ZKGBlendMode::Multiply,   ZKGBlendMode::Screen,     ZKGBlendMode::Overlay,
    ZKGBlendMode::Darken,     ZKGBlendMode::Lighten,    ZKGBlendMode::ColorDodge, ZKGBlendMode::ColorBurn,
    ZKGBlendMode::HardLight,  ZKGBlendMode::SoftLight,  ZKGBlendMode::Difference, ZKGBlendMode::Exclusion,
    ZKGBlendMode::Hue,        ZKGBlendMode::Saturation, ZKGBlendMode::Color,      ZKGBlendMode::Luminosity,
};

ZKGBlendMode blendModeOf(const ZKBitmapEffect& effect)
{
    size_t code = size_t(effect.blendMode);
    return code < std::size(kEffectBlendModes) ? kEffectBlendModes[code] : ZKGBlendMode::SourceOver;
}

struct ShadowOffset {
    int32_t x;
    int32_t y;
};

ShadowOffset shadowOffset(const ZKBitmapEffect& effect)
{
    double angle = effect.angle * std::numbers::pi / 180;
    return {int32_t(std::floor(std::cos(angle) * effect.distance + 0.5)),
            int32_t(std::floor(std::sin(angle) * effect.distance + 0.5))};
}

ZKGGlowEffect glowOf(const ZKBitmapEffect& effect)
{
    return {effect.color, blendModeOf(effect), float(effect.size), effect.spread / 255.0f,
            effect.source == ZKBitmapEffectSource::Edge};
}

ZKGShadowEffect innerShadowOf(const ZKBitmapEffect& effect)
{
    ShadowOffset offset = shadowOffset(effect);
    return {.color = effect.color,
            .blendMode = blendModeOf(effect),
            .size = float(effect.size),
            .spread = effect.spread / 255.0f,
            .offsetX = float(offset.x),
            .offsetY = float(offset.y)};
}

// Only a drop shadow can be kept from showing through the shape.
ZKGShadowEffect dropShadowOf(const ZKBitmapEffect& effect)
{
    ZKGShadowEffect shadow = innerShadowOf(effect);
    shadow.knockout = effect.knockout;
    return shadow;
}

} // namespace

ZKBitmapEffectsPtr ZKBitmapEffectsCopy(const ZKBitmapEffects* effects)
{
    return effects ? std::make_unique<ZKBitmapEffects>(*effects) : nullptr;
}

bool ZKBitmapEffectsHasNoOuterEffects(const ZKBitmapEffects* effects)
{
    return !effects || (!(*effects)[ZKBitmapEffectType::DropShadow] && !(*effects)[ZKBitmapEffectType::OuterGlow]);
}

void ZKBitmapEffectsScale(ZKBitmapEffects* effects, uint32_t factor)
{
    if (!effects)
        return;
    for (size_t index = 0; index < kZKBitmapEffectTypeCount; index++) {
        std::optional<ZKBitmapEffect>& effect = effects->effects[index];
        if (!effect)
            continue;
        effect->size = uint8_t(std::min<uint64_t>(uint64_t(effect->size) * factor, kMaxSize));
        auto type = ZKBitmapEffectType(index);
        if (type == ZKBitmapEffectType::DropShadow || type == ZKBitmapEffectType::InnerShadow)
            effect->distance = uint16_t(std::min<uint64_t>(uint64_t(effect->distance) * factor, kMaxDistance));
    }
}

ZKRectangle ZKBitmapEffectsGetReach(const ZKBitmapEffects* effects, const ZKRectangle& shape)
{
    ZKRectangle reach = shape;
    if (!effects)
        return reach;
    if (const auto& shadow = (*effects)[ZKBitmapEffectType::DropShadow]) {
        ShadowOffset offset = shadowOffset(*shadow);
        reach = ZKRectangleUnion(reach, ZKRectangleInset(ZKRectangleOffset(shape, offset.x, offset.y), -shadow->size));
    }
    if (const auto& glow = (*effects)[ZKBitmapEffectType::OuterGlow])
        reach = ZKRectangleUnion(reach, ZKRectangleInset(shape, -glow->size));
    return reach;
}

ZKRectangle ZKBitmapEffectsGetNeededArea(const ZKBitmapEffects* effects, const ZKRectangle& shape,
                                         const ZKRectangle& clip)
{
    ZKRectangle visible = ZKRectangleIntersect(shape, clip);
    if (!effects)
        return visible;
    ZKRectangle needed = visible;
    for (ZKBitmapEffectType type : {ZKBitmapEffectType::DropShadow, ZKBitmapEffectType::InnerShadow}) {
        if (const auto& shadow = (*effects)[type]) {
            ShadowOffset offset = shadowOffset(*shadow);
            ZKRectangle source = ZKRectangleIntersect(ZKRectangleOffset(clip, -offset.x, -offset.y), shape);
            needed = ZKRectangleUnion(needed, ZKRectangleInset(source, -shadow->size));
        }
    }
    for (ZKBitmapEffectType type : {ZKBitmapEffectType::OuterGlow, ZKBitmapEffectType::InnerGlow}) {
        if (const auto& glow = (*effects)[type])
            needed = ZKRectangleUnion(needed, ZKRectangleInset(visible, -glow->size));
    }
    return ZKRectangleIntersect(needed, shape);
}

ZKGLayerEffects ZKBitmapEffectsToLayerEffects(const ZKBitmapEffects& effects)
{
    ZKGLayerEffects layer;
    if (const auto& overlay = effects[ZKBitmapEffectType::ColorOverlay])
        layer.colorOverlay = ZKGColorOverlayEffect{overlay->color, blendModeOf(*overlay)};
    if (const auto& glow = effects[ZKBitmapEffectType::InnerGlow])
        layer.innerGlow = glowOf(*glow);
    if (const auto& glow = effects[ZKBitmapEffectType::OuterGlow])
        layer.outerGlow = glowOf(*glow);
    if (const auto& shadow = effects[ZKBitmapEffectType::InnerShadow])
        layer.innerShadow = innerShadowOf(*shadow);
    if (const auto& shadow = effects[ZKBitmapEffectType::DropShadow])
        layer.dropShadow = dropShadowOf(*shadow);
    return layer;
}
