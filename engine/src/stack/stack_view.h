// How a stack's card is fitted into its window: full screen, scaling, and the settings of the tile cache.
#pragma once

#include "graphics/geometry/geometry.h"
#include "render/tile_cache.h"
#include "stack/window_mode.h"
#include "support/geometry.h"

#include <cstdint>

struct ZKStackView {
    bool isFullscreen = false;
    ZKFullscreenMode fullscreenMode = ZKFullscreenMode::Windowed;
    // The rectangle that was asked for, and the one that the window got.
    ZKRectangle requestedRect{};
    ZKRectangle windowRect{};
    // The window rectangle waits for the screen to be unlocked.
    bool windowRectPending = false;
    float scaleFactor = 1;
    float pixelScale = 1;
    // From card coordinates to window coordinates, without the scroll.
    ZKGAffineTransform transform{};

    bool isAccelerated = false;
    ZKCompositorType compositorType = ZKCompositorType::None;
    uint32_t compositorTileSize = 32;
    uint32_t compositorCacheLimit = 32 * 1024 * 1024;
};
