// Mouse cursors.
#pragma once

#include "graphics/graphics_ref.h"
#include "platform/core/platform_types.h"

#include <array>
#include <cstdint>

void ZKPlatformCreateStandardCursor(ZKPlatformStandardCursor, ZKPlatformCursor*& result);
// The pixels are premultiplied. A hot spot outside the image moves to its edge.
void ZKPlatformCreateCustomCursor(const ZKGRaster&, ZKPlatformPoint hotSpot, ZKPlatformCursor*& result);
ZKPlatformCursor* ZKPlatformRetainCursor(ZKPlatformCursor*);
void ZKPlatformReleaseCursor(ZKPlatformCursor*);
using ZKPlatformOwnedCursor = ZKGOwned<ZKPlatformCursor*, ZKPlatformReleaseCursor, ZKPlatformRetainCursor>;

void ZKPlatformHideCursorUntilMouseMoves();

// The busy cursor is our own 16 by 16 watch, whatever the desktop's theme: black where its image is set, white
// elsewhere inside its outline, clear outside. Its hot spot is its middle.
constexpr uint32_t kZKPlatformWatchCursorSize = 16;
using ZKPlatformWatchCursorPixels = std::array<uint32_t, kZKPlatformWatchCursorSize * kZKPlatformWatchCursorSize>;
ZKPlatformWatchCursorPixels ZKPlatformGetWatchCursorPixels();
