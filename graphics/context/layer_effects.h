// The shadows, glows and overlay that a layer can be composited with. Sizes and offsets are in user space. The size is
// the blur radius, and the spread (0 to 1) is the share of it that is a hard dilation.
#pragma once

#include "graphics/types.h"

#include <optional>

struct ZKGColorOverlayEffect {
    ZKGColor color = kZKGColorBlack;
    ZKGBlendMode blendMode = ZKGBlendMode::SourceOver;
};

struct ZKGGlowEffect {
    ZKGColor color = kZKGColorBlack;
    ZKGBlendMode blendMode = ZKGBlendMode::SourceOver;
    float size = 0;
    float spread = 0;
    bool fromEdge = false; // Inner glows only: strongest at the edges rather than in the centre.
};

struct ZKGShadowEffect {
    ZKGColor color = kZKGColorBlack;
    ZKGBlendMode blendMode = ZKGBlendMode::SourceOver;
    float size = 0;
    float spread = 0;
    float offsetX = 0;
    float offsetY = 0;
    bool knockout = false; // Drop shadows only: no shadow shows through the shape.
};

struct ZKGLayerEffects {
    std::optional<ZKGColorOverlayEffect> colorOverlay;
    std::optional<ZKGGlowEffect> innerGlow;
    std::optional<ZKGShadowEffect> innerShadow;
    std::optional<ZKGGlowEffect> outerGlow;
    std::optional<ZKGShadowEffect> dropShadow;
};
