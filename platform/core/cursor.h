// Mouse cursors.
#pragma once

#include "graphics/ref.h"
#include "platform/core/types.h"

void ZKPlatformCreateStandardCursor(ZKPlatformStandardCursor, ZKPlatformCursor*& result);
// The pixels are premultiplied. A hot spot outside the image moves to its edge.
void ZKPlatformCreateCustomCursor(const ZKGRaster&, ZKPlatformPoint hotSpot, ZKPlatformCursor*& result);
ZKPlatformCursor* ZKPlatformRetainCursor(ZKPlatformCursor*);
void ZKPlatformReleaseCursor(ZKPlatformCursor*);
using ZKPlatformOwnedCursor = ZKGOwned<ZKPlatformCursor*, ZKPlatformReleaseCursor, ZKPlatformRetainCursor>;

void ZKPlatformHideCursorUntilMouseMoves();
