// How a stack's card is fitted into its window: full screen, scaling, and the settings of the tile cache.
#pragma once

#include "graphics/geometry/plane_geometry.h"
#include "graphics/graphics_ref.h"
#include "render/tile_cache.h"
#include "stack/visual_effect.h"
#include "stack/window_mode.h"
#include "support/geometry.h"

#include <bit>
#include <cstdint>
#include <optional>

// What the view calculation makes of a requested stack rectangle.
struct ZKStackViewLayout {
    ZKRectangle stackRect;
    // The window's content on the screen, and the map from card coordinates into it.
    ZKRectangle viewRect;
    ZKGAffineTransform transform;
    ZKFullscreenMode mode = ZKFullscreenMode::Windowed;
};

// What a stack has drawn and is to draw. A copy of a stack starts without any of it.
struct ZKStackDrawing {
    ZKStackDrawing() = default;
    ZKStackDrawing(const ZKStackDrawing&) {}
    ZKStackDrawing& operator=(const ZKStackDrawing&) { return *this; }

    // Window rectangles waiting to be drawn; made on first use.
    ZKGOwnedRegion updateRegion;
    bool redrawPending = false;
    // The stack's opacity when the window last took it.
    uint8_t lastOpacity = 100;
    ZKOwnedTileCache tileCache;
    // The tile cache's number for what lies behind the card.
    uint32_t backgroundLayer = 0;
    // The picture of the window that the queued visual effects start from.
    ZKGOwnedImage effectSnapshot;
    // While an effect plays, the window shows its frames instead of the card.
    const ZKEffectFrame* effectFrame = nullptr;
};

// What a windowed view's calculation depends on, so that asking again for the same view costs nothing.
struct ZKStackViewInputs {
    ZKRectangle requestedRect;
    float scaleFactor;
    uint16_t maxWidth;
    uint16_t maxHeight;
    bool resizable;

    // Every message to an unopened stack asks whether its view is current, so the rectangle is compared as one word.
    bool operator==(const ZKStackViewInputs& other) const
    {
        static_assert(sizeof(ZKRectangle) == sizeof(uint64_t));
        return std::bit_cast<uint64_t>(requestedRect) == std::bit_cast<uint64_t>(other.requestedRect) &&
               maxWidth == other.maxWidth && maxHeight == other.maxHeight && resizable == other.resizable &&
               scaleFactor == other.scaleFactor;
    }
};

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
    // What the view calculation made of the requested rectangle, and the part of the card that the window shows.
    ZKRectangle stackRect{};
    ZKRectangle visibleRect{};
    // What the view was last calculated from; empty after a full-screen calculation, which also depends on the
    // display, or once the window rectangle has been changed by other means.
    std::optional<ZKStackViewInputs> computedFrom;

    ZKStackDrawing drawing;
    bool isAccelerated = false;
    ZKCompositorType compositorType = ZKCompositorType::None;
    uint32_t compositorTileSize = 32;
    uint32_t compositorCacheLimit = 32 * 1024 * 1024;
};
