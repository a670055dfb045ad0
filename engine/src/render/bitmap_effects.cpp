// The records of bitmap effects. Their properties, stored form and reach have not been built yet.
#include "render/bitmap_effects.h"

#include "support/unavailable.h"

ZKBitmapEffectsPtr ZKBitmapEffectsCopy(const ZKBitmapEffects* effects)
{
    return effects ? std::make_unique<ZKBitmapEffects>(*effects) : nullptr;
}

ZKRectangle ZKBitmapEffectsGetReach(const ZKBitmapEffects* effects, const ZKRectangle& shape)
{
    if (effects)
        ZKUnavailable("bitmap effects");
    return shape;
}

ZKIOStatus ZKBitmapEffectsWrite(const ZKBitmapEffects&, ZKObjectWriter&)
{
    ZKUnavailable("bitmap effects");
    return ZKIOStatus::Error;
}

ZKIOStatus ZKBitmapEffectsRead(ZKBitmapEffectsPtr&, ZKObjectReader&)
{
    ZKUnavailable("bitmap effects");
    return ZKIOStatus::Error;
}

void ZKBitmapEffectsGetProperty(ZKExecutionContext& context, const ZKBitmapEffects*, ZKNameRef, ZKPropertyCode,
                                ZKExecValue&)
{
    ZKUnavailable(context, "bitmap effects");
}

bool ZKBitmapEffectsSetProperty(ZKExecutionContext& context, ZKBitmapEffectsPtr&, ZKNameRef, ZKPropertyCode,
                                ZKExecValue&)
{
    return ZKUnavailable(context, "bitmap effects");
}
