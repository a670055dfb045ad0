#include "graphics/context/layer_effects.h"
#include "render/bitmap_effects.h"

#include <gtest/gtest.h>

namespace {

ZKBitmapEffects withDropShadow(uint8_t size, uint16_t distance, uint16_t angle)
{
    ZKBitmapEffects effects;
    ZKBitmapEffect shadow;
    shadow.size = size;
    shadow.distance = distance;
    shadow.angle = angle;
    effects[ZKBitmapEffectType::DropShadow] = shadow;
    return effects;
}

TEST(BitmapEffects, ADropShadowReachesAsFarAsItIsMovedAndBlurred)
{
    ZKBitmapEffects effects = withDropShadow(5, 5, 60);
    ZKRectangle reach = ZKBitmapEffectsGetReach(&effects, ZKRectangleMake(0, 0, 100, 100));
    EXPECT_EQ(reach, ZKRectangleMake(-2, -1, 110, 110));
    EXPECT_FALSE(ZKBitmapEffectsHasNoOuterEffects(&effects));
    EXPECT_TRUE(ZKBitmapEffectsHasNoOuterEffects(nullptr));
    EXPECT_EQ(ZKBitmapEffectsGetReach(nullptr, ZKRectangleMake(1, 2, 3, 4)), ZKRectangleMake(1, 2, 3, 4));
}

TEST(BitmapEffects, TheNeededAreaTakesInWhatCastsIntoTheClip)
{
    ZKBitmapEffects effects = withDropShadow(0, 10, 0);
    ZKRectangle shape = ZKRectangleMake(0, 0, 100, 100);
    // The clip lies right of the shape; only the shadow of its right-hand edge falls in it.
    ZKRectangle needed = ZKBitmapEffectsGetNeededArea(&effects, shape, ZKRectangleMake(100, 0, 5, 100));
    EXPECT_EQ(needed, ZKRectangleMake(90, 0, 5, 100));
}

TEST(BitmapEffects, ScalingLimitsSizesAndDistances)
{
    ZKBitmapEffects effects = withDropShadow(100, 20000, 0);
    ZKBitmapEffectsScale(&effects, 3);
    EXPECT_EQ(effects[ZKBitmapEffectType::DropShadow]->size, 255);
    EXPECT_EQ(effects[ZKBitmapEffectType::DropShadow]->distance, 32767);
}

TEST(BitmapEffects, LayerEffectsTakeTheBlendModeSpreadAndOffset)
{
    ZKBitmapEffects effects = withDropShadow(4, 5, 60);
    effects[ZKBitmapEffectType::DropShadow]->spread = 255;
    effects[ZKBitmapEffectType::DropShadow]->blendMode = ZKBitmapEffectBlendMode(8);
    ZKBitmapEffect glow;
    glow.blendMode = ZKBitmapEffectBlendMode::ColorDodge;
    glow.source = ZKBitmapEffectSource::Center;
    effects[ZKBitmapEffectType::InnerGlow] = glow;

    ZKGLayerEffects layer = ZKBitmapEffectsToLayerEffects(effects);
    ASSERT_TRUE(layer.dropShadow && layer.innerGlow);
    EXPECT_FALSE(layer.outerGlow || layer.innerShadow || layer.colorOverlay);
    EXPECT_EQ(layer.dropShadow->blendMode, ZKGBlendMode::HardLight);
    EXPECT_EQ(layer.dropShadow->spread, 1.0f);
    EXPECT_EQ(layer.dropShadow->offsetX, 3);
    EXPECT_EQ(layer.dropShadow->offsetY, 4);
    EXPECT_TRUE(layer.dropShadow->knockout);
    EXPECT_EQ(layer.innerGlow->blendMode, ZKGBlendMode::ColorDodge);
    EXPECT_FALSE(layer.innerGlow->fromEdge);
}

} // namespace
